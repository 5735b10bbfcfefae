// SoundChannel's calls and its decoder thread. The mixer channels the sounds play on, with
// their fades and the kept sounds, live in sound_voices.cpp.
#include "platform/sound_channel.h"

#include "platform/audio_format.h"
#include "platform/audio_library.h"
#include "platform/midi_render.h"
#include "platform/sound_decode.h"
#include "platform/sound_voices.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {
namespace {

// FluidSynth's default gain of 0.2 leaves the anthems far quieter than the rest; at 1.5 they
// come to about -20 dBFS gated RMS (peaks near -5 dBFS), as loud as the tune, speech and the
// answer sounds.
constexpr double kMidiGain = 1.5;

} // namespace

struct SoundChannel::Impl {
    const char* soundFont = nullptr; // what open() got; fixed while it is open

    std::mutex mutex;
    std::condition_variable wake;
    // Bumped (under the mutex) by every play() and stop(): older decodes are dropped. The
    // decoder reads it between rendered blocks without the mutex, to give up at once.
    std::atomic<quint64> generation{0};
    bool pending = false; // a decode for the latest play() is under way
    SoundVoices voices;   // under the mutex
    // The last anthem (MIDI or compressed) decoded to its end: the child often asks for the
    // same anthem twice. A different one lets it go, so at most one is kept, and leaving the
    // mode lets it go too (forgetKeptAnthem).
    QByteArray lastAnthemBytes;
    std::shared_ptr<const RenderedMidi> lastAnthem;
    // The latest play()'s anthem once decoded to its end, in frames; -1 before, or for others.
    qint64 latestFrames = -1;

    struct Job {
        QByteArray bytes;
        Format format;
        bool repeat;
        quint64 generation;
    };
    std::optional<Job> job;
    bool quitting = false;
    // An SDL thread rather than std::thread: SDL frees the per-thread error text it keeps
    // only when one of its own threads ends.
    SDL_Thread* decoder = nullptr;
    // The decoder's synthesiser, made on the first render. Decoder thread only.
    std::unique_ptr<MidiRenderer> renderer;

    // A play() or stop(): whatever was decoding or sounding for the previous one is dropped.
    // Caller holds the mutex.
    void dropLatest()
    {
        ++generation;
        job.reset();
        pending = false;
        latestFrames = -1;
        voices.fadeOutCurrent();
    }

    // Caller holds the mutex.
    void queueDecode(Job next)
    {
        job = std::move(next);
        pending = decoder != nullptr; // no thread to be had: the sound stays silent
        if (!pending)
            job.reset();
        wake.notify_one();
    }

    // ---- decoder thread ----

    void startDecoder()
    {
        decoder = audio().SDL_CreateThread(
            [](void* impl) {
                static_cast<Impl*>(impl)->decodeLoop();
                return 0;
            },
            "sound decoder", this);
    }

    void stopDecoder()
    {
        {
            std::lock_guard lock(mutex);
            quitting = true;
            ++generation;
            job.reset();
            pending = false;
        }
        wake.notify_all();
        if (decoder)
            audio().SDL_WaitThread(decoder, nullptr);
        decoder = nullptr;
        quitting = false;
    }

    // Decoding holds no lock of ours, so play() and stop() go on meanwhile; a result that a
    // later play() or stop() has made stale is thrown away.
    void decodeLoop()
    {
        renderer =
            std::make_unique<MidiRenderer>(voices.samplesAreS16() ? soundFont : nullptr, voices.frequency(), kMidiGain);
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quitting || job.has_value(); });
            if (quitting)
                break;
            Job task = std::move(*job);
            job.reset();
            lock.unlock();
            renderAnthem(task);
            lock.lock();
        }
        lock.unlock();
        renderer.reset();
    }

    // Renders MIDI with FluidSynth, or decodes compressed audio, on this thread, never inside
    // SDL_mixer, so the mixer goes on mixing meanwhile. The music starts once a short lead is
    // ready and is fed to the channel as the render goes on; stop() or a newer play() ends the
    // render within a block. Either stops at an anthem's length, which bounds its memory.
    void renderAnthem(const Job& task)
    {
        const auto stale = [&] { return generation.load(std::memory_order_relaxed) != task.generation; };
        auto midi = std::make_shared<RenderedMidi>(voices.channels(), anthemCapacity(voices.frequency()));
        bool started = false;
        const auto startAhead = [&] {
            std::lock_guard lock(mutex);
            if (stale())
                return false;
            started = true;
            pending = false;
            voices.startStream(midi, task.repeat);
            return true;
        };
        const bool compressed = task.format == Format::Compressed;
        const bool whole = compressed ? decodeCompressed(task.bytes, voices.frequency(), *midi, stale, startAhead)
                                      : renderer->render(task.bytes, *midi, stale, startAhead);
        if (!whole)
            return;
        midi->finish(!compressed);
        std::lock_guard lock(mutex);
        if (midi->frames > 0) {
            lastAnthemBytes = task.bytes;
            lastAnthem = midi;
        }
        if (task.generation != generation || quitting)
            return;
        pending = false;
        latestFrames = midi->frames;
        if (!started && midi->frames > 0)
            voices.startStream(midi, task.repeat); // shorter than the lead: rendered whole already
        else if (started && voices.currentPlays(midi))
            voices.expireAtEnd();
    }
};

SoundChannel::SoundChannel() : d(std::make_unique<Impl>()) {}

SoundChannel::~SoundChannel()
{
    close();
}

void SoundChannel::open(const char* soundFont)
{
    d->soundFont = soundFont;
    d->voices.open();
    d->startDecoder();
}

void SoundChannel::close()
{
    d->stopDecoder(); // the decoder needs the open device, so it goes first
    std::lock_guard lock(d->mutex);
    d->voices.close();
    d->lastAnthem.reset();
    d->lastAnthemBytes.clear();
}

void SoundChannel::play(const QByteArray& bytes, bool repeat)
{
    const Format format = formatOf(bytes);
    std::lock_guard lock(d->mutex);
    d->dropLatest();
    switch (format) {
    case Format::None: break;
    case Format::Sampled: d->voices.startSound(bytes, repeat); break;
    case Format::Midi:
    case Format::Compressed:
        if (d->lastAnthem && d->lastAnthemBytes == bytes) {
            d->voices.startStream(d->lastAnthem, repeat);
            d->latestFrames = d->lastAnthem->frames;
            break;
        }
        // Up to an anthem's length each: two kept at once would double the memory.
        d->lastAnthem.reset();
        d->lastAnthemBytes.clear();
        d->queueDecode(Impl::Job{bytes, format, repeat, d->generation});
        break;
    }
}

void SoundChannel::stop()
{
    std::lock_guard lock(d->mutex);
    d->dropLatest();
}

qint64 SoundChannel::decodedFrames()
{
    std::lock_guard lock(d->mutex);
    return d->latestFrames;
}

void SoundChannel::forgetKeptAnthem()
{
    std::lock_guard lock(d->mutex);
    d->voices.reapFinished();
    d->lastAnthem.reset();
    d->lastAnthemBytes.clear();
}

bool SoundChannel::playing()
{
    std::lock_guard lock(d->mutex);
    d->voices.reapFinished();
    return d->pending || d->voices.currentBusy();
}

} // namespace platform
