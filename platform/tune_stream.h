#pragma once
// The main window's tune, rendered by a FluidSynth of its own while it plays, on one mixer
// channel: the mixer plays a silent carrier there and the tune's effect writes the music into
// it, as SDL_mixer's own MIDI music would, but with a synthesiser set up for a small tune.
//
// The synthesiser loads from the soundfont only the instruments the tune selects, and keeps 64
// voices: the tune never needs more, and the whole soundfont and 256 voices would cost about
// 8 MiB more memory for the whole time the program runs.
//
// Threads: load() runs on any thread. start(), halt() and sounding() are called from one
// thread (the GUI's); while the channel plays, the synthesiser is touched by the audio thread
// only, and start() changes it only with the channel halted.
#include <SDL.h>

#include <QByteArray>
#include <atomic>
#include <memory>

namespace platform {

class TuneStream {
public:
    // Null when the soundfont or the bytes cannot be loaded.
    static std::unique_ptr<TuneStream> load(const QByteArray& midi, const char* soundFont, int frequency, int channels);
    ~TuneStream();

    // Plays from the beginning on `channel`, over and over or once.
    bool start(int channel, bool loop);
    // Fades out; the channel halts itself soon after.
    void halt();
    // Looping: started and not halted. Once: until the last note has rung out.
    bool sounding() const;

    TuneStream(const TuneStream&) = delete;
    TuneStream& operator=(const TuneStream&) = delete;

private:
    TuneStream();
    void fill(Sint16* out, int samples);
    static void SDLCALL effect(int channel, void* stream, int len, void* self);

    struct Synth;
    std::unique_ptr<Synth> synth;
    QByteArray bytes; // the player reads from these
    int channels = 2;
    int fadeFrames = 1;
    int playingOn = -1;   // the channel, while started and not halted
    int channelUsed = -1; // the channel it was last started on, halted or not
    bool looping = false;
    std::atomic<bool> ended{false}; // a single pass has rung out
};

} // namespace platform
