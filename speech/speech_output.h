#pragma once
// The speech engine's audio device: mono samples at espeak-ng's rate, queued as they are
// synthesised, and faded out rather than cut off when the engine stops a text.
//
// Not locked itself: the engine calls queue() and fadeOut() under one mutex of its own, from
// its worker and the GUI thread; sounding() may be asked from any thread.
#include <SDL.h>

#include <atomic>
#include <vector>

class SpeechOutput {
public:
    SpeechOutput() = default;
    ~SpeechOutput();

    // Without an audio device nothing is heard, and every call below still works.
    void open(int sampleRate);
    void queue(const short* samples, int count);
    // Replaces what is still queued by its next few milliseconds, ramped down to silence.
    void fadeOut();
    bool sounding() const;

    SpeechOutput(const SpeechOutput&) = delete;
    SpeechOutput& operator=(const SpeechOutput&) = delete;

private:
    bool audioStarted = false;
    std::atomic<SDL_AudioDeviceID> device{0};
    // What was queued since the device was last cleared, so that fadeOut() knows what would
    // have played next. Played samples are dropped now and then.
    std::vector<short> queued;
    int fadeSamples = 1;
};
