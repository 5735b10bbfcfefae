#pragma once
// The mixer channels SoundChannel plays on: the latest sound sounds on one of them while the
// sounds it replaced fade out on the others, decoded WAV sounds are kept for the next time, and
// MIDI is fed to a channel as it renders. Kept apart from sound_channel.cpp, which holds the
// decoder thread and the public calls, because this half speaks only to SDL_mixer.
//
// Not locked: SoundChannel calls everything here under its own mutex, from the GUI thread and
// from its decoder thread.
#include "platform/channel_fade.h"
#include "platform/midi_render.h"

#include <SDL_mixer.h>

#include <QByteArray>
#include <QHash>

#include <memory>

namespace platform {

class SoundVoices {
public:
    SoundVoices();

    // With the mixer open: reserves the channels and reads the mixer's format.
    void open();
    // Ends everything sounding and lets go of the kept sounds; the mixer is still open.
    void close();
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // FluidSynth renders 16-bit samples only: without them MIDI stays silent.
    bool samplesAreS16() const { return samplesAreS16_; }

    // What has run out, or faded and been halted, no longer sounds, so it can go.
    void reapFinished();
    // The latest sound ramps down on its channel and the next start gets a free voice.
    void fadeOutCurrent();
    // The latest sound is sounding.
    bool currentBusy() const { return voices_[active_].busy(); }

    // A short sound, decoded once and kept.
    void startSound(const QByteArray& bytes, bool repeat);
    // Called with the current voice free. The music may still be rendering.
    void startStream(std::shared_ptr<const RenderedMidi> midi, bool repeat);
    // The latest sound is this music.
    bool currentPlays(const std::shared_ptr<const RenderedMidi>& midi) const;
    // A single hearing of music whose length is now known halts itself after its end.
    void expireAtEnd();

    SoundVoices(const SoundVoices&) = delete;
    SoundVoices& operator=(const SoundVoices&) = delete;

    // The sound playback owns channels 0 .. kCount-1; reserving them keeps Mix_PlayChannel(-1)
    // off them. One sounds; the others let replaced sounds fade out.
    static constexpr int kCount = 3;

private:
    // One of the mixer channels the sound playback uses.
    struct Voice {
        int channel = 0;
        Mix_Chunk* chunk = nullptr;         // from the cache, started on the channel, until released
        std::shared_ptr<MidiStream> stream; // MIDI on the channel, until released
        ChannelFade fade;

        bool busy() const { return chunk || stream; }
    };

    Voice& current() { return voices_[active_]; }
    void release(Voice& voice);
    void releaseAll();
    bool startOnCurrent(Mix_Chunk* chunk, int loops);
    Mix_Chunk* cachedSound(const QByteArray& bytes);
    void clearCache();

    // What open() got from the mixer; fixed while it is open.
    int frequency_ = 0;
    int channels_ = 0;
    bool samplesAreS16_ = false;
    int fadeFrames_ = 1;
    Mix_Chunk* carrier_ = nullptr;

    Voice voices_[kCount];
    int active_ = 0;                      // the voice of the latest start
    QHash<QByteArray, Mix_Chunk*> cache_; // decoded WAV sounds, keyed by their bytes
};

} // namespace platform
