#include "speech/speech_output.h"

#include "platform/audio_library.h"

#include <algorithm>

using platform::audio;

namespace {

// A stop, or a new text over an old one, ramps the old one down over this long instead of
// cutting it: a cut from a loud sample to nothing is heard as a click.
constexpr int kFadeMilliseconds = 6;
// Short device buffers keep the start of speech and a stop quick (about 12 ms at 22050 Hz).
constexpr int kBufferSamples = 256;

} // namespace

SpeechOutput::~SpeechOutput()
{
    if (const SDL_AudioDeviceID dev = device)
        audio().SDL_CloseAudioDevice(dev);
    if (audioStarted)
        audio().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeechOutput::open(int sampleRate)
{
    if (!platform::audioLibrary() || audio().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return; // no audio: texts are still synthesised, just not heard
    audioStarted = true;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID dev = audio().SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (dev == 0)
        return;
    fadeSamples = std::max(1, obtained.freq * kFadeMilliseconds / 1000);
    audio().SDL_PauseAudioDevice(dev, 0);
    device = dev;
}

void SpeechOutput::queue(const short* samples, int count)
{
    const SDL_AudioDeviceID dev = device;
    if (!dev)
        return;
    const size_t waiting = audio().SDL_GetQueuedAudioSize(dev) / sizeof(short);
    if (queued.size() > waiting + size_t(fadeSamples) * 100)
        queued.erase(queued.begin(), queued.end() - long(std::min(waiting, queued.size())));
    queued.insert(queued.end(), samples, samples + count);
    audio().SDL_QueueAudio(dev, samples, Uint32(count) * sizeof(short));
}

// The device lock keeps the audio thread from taking samples between the look and the swap.
void SpeechOutput::fadeOut()
{
    const SDL_AudioDeviceID dev = device;
    if (!dev)
        return;
    audio().SDL_LockAudioDevice(dev);
    const size_t waiting = std::min<size_t>(audio().SDL_GetQueuedAudioSize(dev) / sizeof(short), queued.size());
    const auto next = queued.end() - long(waiting);
    std::vector<short> tail(next, next + long(std::min(waiting, size_t(fadeSamples))));
    for (size_t i = 0; i < tail.size(); ++i)
        tail[i] = short(tail[i] * long(fadeSamples - long(i)) / fadeSamples);
    audio().SDL_ClearQueuedAudio(dev);
    if (!tail.empty())
        audio().SDL_QueueAudio(dev, tail.data(), Uint32(tail.size() * sizeof(short)));
    queued = std::move(tail);
    audio().SDL_UnlockAudioDevice(dev);
}

bool SpeechOutput::sounding() const
{
    const SDL_AudioDeviceID dev = device;
    return dev != 0 && audio().SDL_GetQueuedAudioSize(dev) > 0;
}
