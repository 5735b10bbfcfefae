#pragma once
// A short ramp down to silence on one mixer channel, as an SDL_mixer effect.
//
// Cutting a sound off mid-wave drops the speaker from a loud sample to zero at once, which is
// heard as a click. Instead the channel is asked to fade: from the next sample the mixer takes,
// the effect scales the channel down to silence over `length` frames and keeps it silent after,
// until the channel is halted. The GUI thread starts the ramp; the audio thread runs it.
#include <SDL.h>

#include <algorithm>
#include <atomic>

namespace platform {

class ChannelFade {
public:
    // Before each new sound on the channel: not fading.
    void reset(int frames, int channelCount)
    {
        length = std::max(1, frames);
        channels = std::max(1, channelCount);
        left.store(kNotFading, std::memory_order_relaxed);
    }

    void start()
    {
        int expected = kNotFading;
        left.compare_exchange_strong(expected, length, std::memory_order_relaxed);
    }

    static void SDLCALL effect(int, void* stream, int len, void* self)
    {
        static_cast<ChannelFade*>(self)->apply(static_cast<Sint16*>(stream), len / int(sizeof(Sint16)));
    }

private:
    static constexpr int kNotFading = -1;

    void apply(Sint16* samples, int count)
    {
        int frames = left.load(std::memory_order_relaxed);
        if (frames == kNotFading)
            return;
        for (int i = 0; i + channels <= count; i += channels) {
            for (int c = 0; c < channels; ++c)
                samples[i + c] = Sint16(samples[i + c] * frames / length);
            frames = std::max(0, frames - 1);
        }
        left.store(frames, std::memory_order_relaxed);
    }

    int length = 1;
    int channels = 2;
    std::atomic<int> left{kNotFading};
};

} // namespace platform
