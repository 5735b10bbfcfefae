#pragma once
// MIDI rendered by FluidSynth into samples that the mixer plays while the render goes on.
// Compressed anthems are decoded into the same buffers and played the same way (sound_decode.h).
//
// Threads and ownership, in one place:
//  - MidiRenderer and its synthesiser belong to the sound player's decoder thread. The
//    synthesiser and its soundfont are made on the first render, not before: a program that
//    plays no anthem never loads them.
//  - RenderedMidi is written by that thread only (append, finish) and read by the audio thread
//    only below `frames`, which the writer publishes with release order after the samples.
//    Its blocks are allocated once each and never move, so a reader never sees memory go.
//  - MidiStream is one hearing of a RenderedMidi on a mixer channel. Its effect runs on the
//    audio thread under SDL's audio lock; `position` is written there only. The stream must
//    outlive its registration as an effect: SDL_mixer drops it when the channel halts.
#include <SDL.h>

#include <QByteArray>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Rendered MIDI is kept in blocks of this many frames.
constexpr Uint32 kMidiBlockFrames = 32768;

// An anthem lasts about a minute; MIDI that would run longer, or compressed audio that would
// decode longer, is cut here. It bounds an anthem's memory too: at 44.1 kHz, 16-bit stereo,
// 600 s take about 101 MiB, however few bytes the file had.
constexpr Uint32 kMaxAnthemSeconds = 600;
// Playback starts once this much is rendered or decoded; both run many times faster than it plays.
constexpr Uint32 kLeadMilliseconds = 400;

struct RenderedMidi {
    RenderedMidi(int channels, Uint32 capacity);

    const int channels;
    const Uint32 capacity;                         // frames
    std::vector<std::unique_ptr<Sint16[]>> blocks; // sized once: never moves under a reader
    std::atomic<Uint32> frames{0};                 // frames below this are final
    std::atomic<bool> complete{false};             // `frames` is the whole song

    Sint16* frameAt(Uint32 frame) const
    {
        return blocks[frame / kMidiBlockFrames].get() + (frame % kMidiBlockFrames) * Uint32(channels);
    }

    // Writer only: adds FluidSynth's interleaved stereo in the mixer's channel layout.
    void append(const Sint16* stereo, Uint32 count);
    // Writer only: marks the song complete. For MIDI, first cuts the inaudible tail FluidSynth
    // renders past the last note, so a repeated anthem starts again without a pause; decoded
    // audio keeps the silence its file holds.
    void finish(bool cutSilentTail = true);
};

struct MidiStream {
    MidiStream(std::shared_ptr<const RenderedMidi> midi, bool repeat);

    const std::shared_ptr<const RenderedMidi> midi;
    const bool repeat;
    std::atomic<Uint32> position{0}; // written by the audio thread only
    std::atomic<bool> drained{false};

    // Audio thread: replaces the carrier channel's silence with music. When the render falls
    // behind, the music waits in silence rather than skipping.
    void fill(Sint16* out, int samples);
    static void SDLCALL effect(int channel, void* stream, int len, void* self);
};

class MidiRenderer {
public:
    MidiRenderer(const char* soundFont, int frequency, double gain);
    ~MidiRenderer();

    // Renders `bytes` into `midi` until the song and its ring-out end or `stale` says the
    // render is no longer wanted (checked between small blocks). `onLead` is called once, when
    // enough is rendered for playback to start ahead of the render; returning false gives up.
    // Returns false when given up.
    bool render(const QByteArray& bytes, RenderedMidi& midi, const std::function<bool()>& stale,
                const std::function<bool()>& onLead);

    MidiRenderer(const MidiRenderer&) = delete;
    MidiRenderer& operator=(const MidiRenderer&) = delete;

private:
    bool ensureSynth();

    const char* soundFont;
    int frequency;
    double gain;
    bool tried = false;
    struct Synth;
    std::unique_ptr<Synth> synth;
};

// The frames an anthem may last at `frequency`.
Uint32 anthemCapacity(int frequency);

} // namespace platform
