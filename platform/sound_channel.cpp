#include "platform/sound_channel.h"

#include "platform/channel_fade.h"
#include "platform/audio_format.h"
#include "platform/midi_render.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <QHash>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {
namespace {

// The sound playback owns channels 0 .. kSoundVoices-1; reserving them keeps
// Mix_PlayChannel(-1) off them. One sounds; the others let replaced sounds fade out.
constexpr int kSoundVoices = 3;
// The program plays two answer sounds; a few more slots cost nothing and bound the memory.
constexpr int kCachedSounds = 8;

// FluidSynth's default gain of 0.2 leaves the anthems far quieter than the rest; at 1.5 they
// come to about -20 dBFS gated RMS (peaks near -5 dBFS), as loud as the tune, speech and the
// answer sounds.
constexpr double kMidiGain = 1.5;
// A new sound, stop() or close() ramps what was sounding down over this long instead of
// cutting it off mid-wave.
constexpr int kFadeMilliseconds = 5;
// A faded channel is halted this long after its fade began: the ramp has long run by then,
// even when the mixer is late, and the channel is free for later sounds.
constexpr int kFadedHaltMs = 250;
// A single hearing halts its silent carrier by itself some time after its last sample, even
// when nobody asks. Late rather than early: a device may consume slower than the clock runs.
constexpr int kExpiryMarginMs = 1000;

SDL_RWops* readerOf(const QByteArray& bytes)
{
    return SDL_RWFromConstMem(bytes.constData(), int(bytes.size()));
}

// The channel plays this silence over and over while a stream's effect writes the music into
// it. Its length is a whole number of frames for every channel count SDL may open.
Uint8 carrierSilence[48 * 256];

// One of the mixer channels the sound playback uses. The latest sound plays on one voice; the
// sounds it replaced fade out on the others meanwhile.
struct Voice {
    int channel = 0;
    Mix_Chunk* chunk = nullptr; // started on the channel, until released
    bool owned = false;         // decoded for that one play (not from the cache)
    std::shared_ptr<MidiStream> stream; // MIDI on the channel, until released
    ChannelFade fade;

    bool busy() const { return chunk || stream; }
};

} // namespace

struct SoundChannel::Impl {
    // What open() got from the mixer; fixed while it is open.
    const char* soundFont = nullptr;
    int frequency = 0;
    int channels = 0;
    bool samplesAreS16 = false;
    Mix_Chunk* carrier = nullptr;

    std::mutex mutex;
    std::condition_variable wake;
    // Bumped (under the mutex) by every play() and stop(): older decodes are dropped. The
    // decoder reads it between rendered blocks without the mutex, to give up at once.
    std::atomic<quint64> generation{0};
    bool pending = false;   // a decode for the latest play() is under way
    Voice voices[kSoundVoices];
    int active = 0; // the voice of the latest play()
    int fadeFrames = 1;
    QHash<QByteArray, Mix_Chunk*> cache; // decoded WAV sounds, keyed by their bytes
    // The last MIDI rendered to its end: the child often asks for the same anthem twice.
    QByteArray lastMidiBytes;
    std::shared_ptr<const RenderedMidi> lastMidi;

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

    // ---- sound voices (callers hold the mutex) ----

    Voice& current() { return voices[active]; }

    // Halting also unregisters the channel's effects, so the audio thread lets go of them.
    void release(Voice& voice)
    {
        if (!voice.busy())
            return;
        Mix_HaltChannel(voice.channel);
        voice.stream.reset();
        if (voice.chunk && voice.owned)
            Mix_FreeChunk(voice.chunk);
        voice.chunk = nullptr;
    }

    // What has run out, or faded and been halted, no longer sounds, so it can go.
    void reapFinished()
    {
        for (Voice& voice : voices) {
            const bool drained = voice.stream && voice.stream->drained.load(std::memory_order_relaxed);
            if (voice.busy() && (drained || !Mix_Playing(voice.channel)))
                release(voice);
        }
    }

    // The latest sound ramps down on its channel and the next play() gets a free voice. When
    // sounds come faster than they fade, the oldest fading one is cut.
    void fadeOutCurrent()
    {
        reapFinished();
        Voice& fading = current();
        if (fading.busy()) {
            fading.fade.start();
            Mix_ExpireChannel(fading.channel, kFadedHaltMs);
        }
        const int next = (active + 1) % kSoundVoices;
        release(voices[next]);
        active = next;
    }

    void releaseAll()
    {
        for (Voice& voice : voices)
            release(voice);
    }

    bool startOnCurrent(Mix_Chunk* chunk, int loops)
    {
        Voice& voice = current();
        voice.fade.reset(fadeFrames, channels);
        if (Mix_PlayChannel(voice.channel, chunk, loops) < 0)
            return false;
        Mix_RegisterEffect(voice.channel, ChannelFade::effect, nullptr, &voice.fade);
        return true;
    }

    void start(Mix_Chunk* chunk, bool owned, bool repeat)
    {
        if (!startOnCurrent(chunk, repeat ? -1 : 0)) {
            if (owned)
                Mix_FreeChunk(chunk);
            return;
        }
        current().chunk = chunk;
        current().owned = owned;
    }

    // Called with the current voice free. The music may still be rendering.
    void startStream(std::shared_ptr<const RenderedMidi> midi, bool repeat)
    {
        auto next = std::make_shared<MidiStream>(std::move(midi), repeat);
        Voice& voice = current();
        voice.fade.reset(fadeFrames, channels);
        if (!carrier || Mix_PlayChannel(voice.channel, carrier, -1) < 0)
            return;
        // SDL_mixer drops a channel's effects when it stops, so each hearing registers anew.
        // The music is written first, then faded.
        if (!Mix_RegisterEffect(voice.channel, MidiStream::effect, nullptr, next.get())
            || !Mix_RegisterEffect(voice.channel, ChannelFade::effect, nullptr, &voice.fade)) {
            Mix_HaltChannel(voice.channel);
            return;
        }
        voice.stream = std::move(next);
        expireAtEnd();
    }

    // The carrier loops until halted. playing(), play(), stop() and close() halt it once the
    // music has drained; as a backstop, a single hearing whose length is known also expires.
    void expireAtEnd()
    {
        const Voice& voice = current();
        if (!voice.stream || voice.stream->repeat || !voice.stream->midi->complete.load(std::memory_order_acquire))
            return;
        const Uint32 total = voice.stream->midi->frames.load(std::memory_order_acquire);
        const Uint32 heard = voice.stream->position.load(std::memory_order_relaxed);
        const Uint64 leftMs = Uint64(total > heard ? total - heard : 0) * 1000 / Uint32(frequency);
        Mix_ExpireChannel(voice.channel, int(leftMs * 3 / 2) + kExpiryMarginMs);
    }

    Mix_Chunk* cachedSound(const QByteArray& bytes)
    {
        if (Mix_Chunk* chunk = cache.value(bytes))
            return chunk;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(readerOf(bytes), 1);
        if (!chunk)
            return nullptr;
        if (cache.size() >= kCachedSounds)
            clearCache();
        cache.insert(bytes, chunk);
        return chunk;
    }

    // Cached chunks may still be fading out on other voices: those go first.
    void clearCache()
    {
        for (Voice& voice : voices) {
            if (voice.chunk && !voice.owned)
                release(voice);
        }
        for (Mix_Chunk* chunk : std::as_const(cache))
            Mix_FreeChunk(chunk);
        cache.clear();
    }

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
        decoder = SDL_CreateThread(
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
            SDL_WaitThread(decoder, nullptr);
        decoder = nullptr;
        quitting = false;
    }

    // Decoding holds no lock of ours, so play() and stop() go on meanwhile; a result that a
    // later play() or stop() has made stale is thrown away.
    void decodeLoop()
    {
        renderer = std::make_unique<MidiRenderer>(samplesAreS16 ? soundFont : nullptr, frequency, kMidiGain);
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quitting || job.has_value(); });
            if (quitting)
                break;
            Job task = std::move(*job);
            job.reset();
            lock.unlock();
            if (task.format == Format::Midi)
                renderMidi(task);
            else
                decodeWhole(task);
            lock.lock();
        }
        lock.unlock();
        renderer.reset();
    }

    void decodeWhole(const Job& task)
    {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(readerOf(task.bytes), 1);
        std::lock_guard lock(mutex);
        if (task.generation != generation || quitting) {
            Mix_FreeChunk(chunk);
            return;
        }
        pending = false;
        if (chunk && chunk->alen > 0)
            start(chunk, true, task.repeat);
        else
            Mix_FreeChunk(chunk);
    }

    // Renders with FluidSynth on this thread, never inside SDL_mixer, so the mixer goes on
    // mixing meanwhile. The music starts once a short lead is rendered and is fed to the
    // channel as the render goes on; stop() or a newer play() ends the render within a block.
    void renderMidi(const Job& task)
    {
        const auto stale = [&] { return generation.load(std::memory_order_relaxed) != task.generation; };
        auto midi = std::make_shared<RenderedMidi>(channels, midiCapacity(frequency));
        bool started = false;
        const auto startAhead = [&] {
            std::lock_guard lock(mutex);
            if (stale())
                return false;
            started = true;
            pending = false;
            startStream(midi, task.repeat);
            return true;
        };
        if (!renderer->render(task.bytes, *midi, stale, startAhead))
            return;
        midi->finish();
        std::lock_guard lock(mutex);
        if (midi->frames > 0) {
            lastMidiBytes = task.bytes;
            lastMidi = midi;
        }
        if (task.generation != generation || quitting)
            return;
        pending = false;
        if (!started && midi->frames > 0)
            startStream(midi, task.repeat); // shorter than the lead: rendered whole already
        else if (started && current().stream && current().stream->midi == midi)
            expireAtEnd();
    }
};

SoundChannel::SoundChannel()
    : d(std::make_unique<Impl>())
{
    for (int i = 0; i < kSoundVoices; ++i)
        d->voices[i].channel = i;
}

SoundChannel::~SoundChannel()
{
    close();
}

void SoundChannel::open(const char* soundFont)
{
    Mix_ReserveChannels(kSoundVoices);
    Uint16 format = 0;
    d->soundFont = soundFont;
    d->samplesAreS16 = Mix_QuerySpec(&d->frequency, &format, &d->channels) && format == AUDIO_S16SYS
        && d->frequency > 0 && d->channels > 0;
    d->fadeFrames = std::max(1, d->frequency * kFadeMilliseconds / 1000);
    d->carrier = Mix_QuickLoad_RAW(carrierSilence, sizeof carrierSilence);
    d->startDecoder();
}

void SoundChannel::close()
{
    d->stopDecoder(); // the decoder needs the open device, so it goes first
    {
        std::lock_guard lock(d->mutex);
        d->releaseAll();
        d->clearCache();
        d->lastMidi.reset();
        d->lastMidiBytes.clear();
    }
    if (d->carrier)
        Mix_FreeChunk(d->carrier);
    d->carrier = nullptr;
}

void SoundChannel::play(const QByteArray& bytes, bool repeat)
{
    const Format format = formatOf(bytes);
    std::lock_guard lock(d->mutex);
    ++d->generation;
    d->job.reset();
    d->pending = false;
    d->fadeOutCurrent();
    switch (format) {
    case Format::None:
        break;
    case Format::Sampled:
        if (Mix_Chunk* chunk = d->cachedSound(bytes))
            d->start(chunk, false, repeat);
        break;
    case Format::Midi:
        if (d->lastMidi && d->lastMidiBytes == bytes) {
            d->startStream(d->lastMidi, repeat);
            break;
        }
        d->queueDecode(Impl::Job{bytes, format, repeat, d->generation});
        break;
    case Format::Compressed:
        // Mix_Music belongs to the tune, so these are decoded whole into a chunk.
        d->queueDecode(Impl::Job{bytes, format, repeat, d->generation});
        break;
    }
}

void SoundChannel::stop()
{
    std::lock_guard lock(d->mutex);
    ++d->generation;
    d->job.reset();
    d->pending = false;
    d->fadeOutCurrent();
}

bool SoundChannel::playing()
{
    std::lock_guard lock(d->mutex);
    d->reapFinished();
    return d->pending || d->current().busy();
}

} // namespace platform
