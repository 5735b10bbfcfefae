#pragma once
// Sound playback over SDL2_mixer with FluidSynth for MIDI (see sound_channel.h, midi_render.h
// and tune_stream.h for the parts).
//
// Two independent parts:
//  - the main window's background tune: MIDI bytes with a play mode; it sounds exactly while
//    the mode is Loop (or Once, until it ends);
//  - the sound playback: music bytes (MIDI, WAV, OGG, MP3) played once or repeating until
//    stopped; a new play, or stop(), fades what was playing out within a few milliseconds
//    rather than cutting it mid-wave, which would click.
// Setting the tune to DoNotPlay never silences the sound playback, and stop() never touches
// the tune. Without an audio device or soundfont, or for bytes that are no audio, nothing
// sounds and nothing fails: the program runs on.
#include <QByteArray>
#include <functional>
#include <memory>

namespace platform {

enum class TuneMode { Loop, Once, DoNotPlay };

struct SoundEvent {
    enum Kind { Play, Stop, TuneModeSet };
    Kind kind;
    QByteArray bytes;                    // Play: what was asked to play
    bool repeat = false;                 // Play: repeating until stopped
    TuneMode mode = TuneMode::DoNotPlay; // TuneModeSet
};

class SoundPlayer {
public:
    static SoundPlayer& instance();

    // Opens the audio device once, with a small buffer so a click's sound starts at once.
    // Returns false when there is no device; every call below still works (silently).
    bool open();
    void close();
    bool isOpen() const;

    void setTune(const QByteArray& midi);
    void setTuneMode(TuneMode mode);
    TuneMode tuneMode() const;
    bool tuneSounding() const;

    void play(const QByteArray& bytes, bool repeat);
    void stop();
    // True while the sound playback channel is sounding (or about to, while bytes decode).
    bool playing() const;
    // The latest MIDI or compressed sound's length in the mixer's frames, once decoded to its
    // end or cut at an anthem's length (kMaxAnthemSeconds); -1 before that, for other sounds
    // and without a device.
    qint64 decodedFrames() const;
    // Once the anthems are no longer wanted (a mode left): lets go of the one kept for a second
    // hearing, up to an anthem's length of samples. Decoded on another thread, its memory
    // stays resident until returnFreeMemory() (free_memory.h) hands it back.
    void forgetKeptAnthem();

    // Tests and tools see every request, whether or not a device is open.
    void setObserver(std::function<void(const SoundEvent&)> observer);

    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

private:
    SoundPlayer();
    ~SoundPlayer();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
