#pragma once
// The sound playback of SoundPlayer: one sound at a time on the mixer, which a new play()
// replaces and stop() ends, each by fading out what sounded. Short WAV sounds are decoded once
// and kept; MIDI is rendered (see midi_render.h) and compressed audio decoded (sound_decode.h)
// on a worker thread of its own, so play() never waits for either, and neither outgrows an
// anthem's length.
//
// Threads: play(), stop() and playing() are called from one thread (the GUI's); the decoder
// thread starts results under the same mutex, and a result that a later play() or stop() has
// made stale is thrown away. Lock order: this mutex, then SDL's audio lock; the audio thread
// never takes this mutex.
#include <QByteArray>
#include <memory>

namespace platform {

class SoundChannel {
public:
    SoundChannel();
    ~SoundChannel();

    // With the mixer open: takes its channels and starts the decoder. soundFont may be null.
    void open(const char* soundFont);
    // Ends the decoder and everything sounding; the mixer is still open.
    void close();

    void play(const QByteArray& bytes, bool repeat);
    void stop();
    // True while the latest sound is sounding (or about to, while its bytes decode).
    bool playing();
    // The latest MIDI or compressed sound's length in the mixer's frames once decoded to its
    // end or cut at an anthem's length; -1 before that, and for other sounds.
    qint64 decodedFrames();
    // Lets go of the anthem kept for a second hearing, up to an anthem's length of samples
    // (about 101 MiB), and of the sounds that have ended; a sound still sounding keeps its own.
    void forgetKeptAnthem();

    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
