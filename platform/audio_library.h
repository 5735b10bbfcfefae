#pragma once
// SDL2, SDL2_mixer, FluidSynth and libsndfile, opened with dlopen when sound is first wanted rather than
// linked. Between them they pull in about fifty more shared libraries (the sound servers,
// glib, Wayland, the decoders); loading those before the splash is painted made the start
// several times slower than an empty window. The program opens them once the splash is up.
//
// Call through audio() only where the library is known to be there: after SoundPlayer::open()
// or SpeechOutput::open() succeeded, which ask audioLibrary() first.
#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>
#include <sndfile.h>

namespace platform {

// Every function of the four libraries the program calls, by its own name.
// clang-format off
#define ORVANTA_AUDIO_FUNCTIONS(X)                                                              \
    X(SDL_ClearQueuedAudio) X(SDL_CloseAudioDevice) X(SDL_CreateThread)                           \
    X(SDL_NewAudioStream) X(SDL_AudioStreamPut) X(SDL_AudioStreamGet) X(SDL_AudioStreamFlush)      \
    X(SDL_FreeAudioStream)                                                                      \
    X(SDL_GetQueuedAudioSize) X(SDL_InitSubSystem) X(SDL_LockAudioDevice) X(SDL_OpenAudioDevice) \
    X(SDL_PauseAudioDevice) X(SDL_QueueAudio) X(SDL_QuitSubSystem) X(SDL_RWFromConstMem)        \
    X(SDL_SetHint) X(SDL_UnlockAudioDevice) X(SDL_WaitThread)                                    \
    X(Mix_AllocateChannels) X(Mix_CloseAudio) X(Mix_ExpireChannel) X(Mix_FreeChunk)             \
    X(Mix_HaltChannel) X(Mix_Init) X(Mix_LoadWAV_RW) X(Mix_OpenAudio) X(Mix_PlayChannel)        \
    X(Mix_Playing) X(Mix_QuerySpec) X(Mix_QuickLoad_RAW) X(Mix_Quit) X(Mix_RegisterEffect)      \
    X(Mix_ReserveChannels)                                                                      \
    X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setint)                     \
    X(fluid_settings_setnum) X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_sfload)     \
    X(fluid_synth_system_reset) X(fluid_synth_all_sounds_off) X(fluid_synth_write_s16)          \
    X(fluid_synth_get_active_voice_count) X(new_fluid_player) X(delete_fluid_player)            \
    X(fluid_player_add_mem) X(fluid_player_play) X(fluid_player_stop) X(fluid_player_seek)      \
    X(fluid_player_set_loop) X(fluid_player_get_status)                                         \
    X(sf_open_virtual) X(sf_readf_float) X(sf_close)
// clang-format on

struct AudioLibrary {
// The argument is the member's name, which cannot stand in parentheses.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define ORVANTA_AUDIO_POINTER(name) decltype(&::name) name = nullptr;
    ORVANTA_AUDIO_FUNCTIONS(ORVANTA_AUDIO_POINTER)
#undef ORVANTA_AUDIO_POINTER
};

// Opens the libraries on the first call (thread-safe) and sets the program's SDL hints; null
// when one of them or one of its functions is missing, and then every later call too.
const AudioLibrary* audioLibrary();

// The library once audioLibrary() has returned it.
inline const AudioLibrary& audio()
{
    return *audioLibrary();
}

} // namespace platform
