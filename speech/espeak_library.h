#pragma once
// espeak-ng, opened with dlopen when the speech engine starts rather than linked: it and the
// sound server libraries it brings (pcaudio, pulse, ALSA) are not needed before the splash is
// painted, and loading them at process start slowed it down.
//
// Call through espeak() only once espeakLibrary() has returned the library.
#include <espeak-ng/espeak_ng.h>

// Every function of espeak-ng the engine calls, by its own name.
// clang-format off
#define ORVANTA_ESPEAK_FUNCTIONS(X)                                                              \
    X(espeak_ListVoices) X(espeak_SetParameter) X(espeak_SetSynthCallback)                       \
    X(espeak_TextToPhonemes) X(espeak_ng_ClearErrorContext) X(espeak_ng_GetSampleRate)           \
    X(espeak_ng_Initialize) X(espeak_ng_InitializeOutput) X(espeak_ng_InitializePath)            \
    X(espeak_ng_SetVoiceByName) X(espeak_ng_Synthesize) X(espeak_ng_Terminate)
// clang-format on

struct EspeakLibrary {
// The argument is the member's name, which cannot stand in parentheses.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define ORVANTA_ESPEAK_POINTER(name) decltype(&::name) name = nullptr;
    ORVANTA_ESPEAK_FUNCTIONS(ORVANTA_ESPEAK_POINTER)
#undef ORVANTA_ESPEAK_POINTER
};

// Opens espeak-ng on the first call (thread-safe); null when it or one of its functions is
// missing, and then every later call too.
const EspeakLibrary* espeakLibrary();

inline const EspeakLibrary& espeak()
{
    return *espeakLibrary();
}
