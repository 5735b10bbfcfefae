#include "platform/sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <QHash>
#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>
#include <unistd.h>

namespace platform {
namespace {

// 512 frames at 44.1 kHz is about 12 ms: the sound of a click starts within one buffer.
constexpr int kFrequency = 44100;
constexpr int kBufferFrames = 512;
constexpr int kMixChannels = 8;
// The sound playback owns this channel; reserving it keeps Mix_PlayChannel(-1) off it.
constexpr int kSoundChannel = 0;
// The program plays two answer sounds; a few more slots cost nothing and bound the memory.
constexpr int kCachedSounds = 8;

// FluidSynth's default gain of 0.2 leaves the anthems quiet; at 0.6 they peak near a quarter
// of full scale, with room for the background tune and the answer sounds.
constexpr double kMidiGain = 0.6;
// Frames FluidSynth renders between two looks at whether the render is still wanted.
constexpr int kRenderFrames = 1024;
// Rendered MIDI is kept in blocks that never move, so the mixer reads them while the decoder
// appends more.
constexpr Uint32 kBlockFrames = 32768;
// An anthem lasts about a minute; a MIDI file that would run longer is cut here.
constexpr Uint32 kMaxMidiSeconds = 600;
// Playback starts once this much is rendered; the render runs many times faster than it plays.
constexpr Uint32 kLeadMilliseconds = 400;
// Notes still ringing when the song ends are let fade for up to this long.
constexpr Uint32 kReleaseMilliseconds = 2000;
// A single hearing halts its silent carrier by itself some time after its last sample, even
// when nobody asks. Late rather than early: a device may consume slower than the clock runs.
constexpr int kExpiryMarginMs = 1000;
// Samples at most this far from zero (out of 32767) are FluidSynth's dither and dying tails.
constexpr int kInaudible = 8;

// Named explicitly so we never depend on SDL_SOUNDFONTS or FluidSynth's compiled-in default.
const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

const char* installedSoundFont()
{
    for (const char* path : kSoundFonts) {
        if (access(path, R_OK) == 0)
            return path;
    }
    return nullptr;
}

enum class Format {
    None,       // not audio we play
    Sampled,    // WAV (or AIFF, VOC): small, decoded at once
    Midi,       // rendered by FluidSynth on the worker, heard while it renders
    Compressed, // OGG, MP3, FLAC: may be long, decoded on the worker
};

Format formatOf(const QByteArray& bytes)
{
    if (bytes.size() < 12 || bytes.size() > INT_MAX)
        return Format::None;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto starts = [&](const char* magic, int at = 0) {
        return std::memcmp(b + at, magic, std::strlen(magic)) == 0;
    };
    if ((starts("RIFF") && starts("WAVE", 8)) || starts("FORM") || starts("Crea"))
        return Format::Sampled;
    if (starts("MThd"))
        return Format::Midi;
    if (starts("OggS") || starts("fLaC") || starts("ID3") || (b[0] == 0xFF && (b[1] & 0xE0) == 0xE0))
        return Format::Compressed;
    return Format::None;
}

SDL_RWops* readerOf(const QByteArray& bytes)
{
    return SDL_RWFromConstMem(bytes.constData(), int(bytes.size()));
}

// The channel plays this silence over and over while a stream's effect writes the music into
// it. Its length is a whole number of frames for every channel count SDL may open.
Uint8 carrierSilence[48 * 256];

// A MIDI file rendered to samples in the mixer's format. The decoder appends and publishes;
// the mixer reads, on the audio thread, only what has been published.
struct RenderedMidi {
    RenderedMidi(int channels, Uint32 capacity)
        : channels(channels)
        , capacity(capacity)
        , blocks((capacity + kBlockFrames - 1) / kBlockFrames)
    {
    }

    const int channels;
    const Uint32 capacity; // frames
    std::vector<std::unique_ptr<Sint16[]>> blocks; // sized once: never moves under a reader
    std::atomic<Uint32> frames{0};     // frames below this are final
    std::atomic<bool> complete{false}; // `frames` is the whole song

    Sint16* frameAt(Uint32 frame) const
    {
        return blocks[frame / kBlockFrames].get() + (frame % kBlockFrames) * Uint32(channels);
    }

    // Decoder only: adds FluidSynth's interleaved stereo in the mixer's channel layout.
    void append(const Sint16* stereo, Uint32 count)
    {
        const Uint32 first = frames.load(std::memory_order_relaxed);
        for (Uint32 i = 0; i < count; ++i) {
            const Uint32 frame = first + i;
            std::unique_ptr<Sint16[]>& block = blocks[frame / kBlockFrames];
            if (!block) // zeroed, so channels beyond the front pair stay silent
                block = std::make_unique<Sint16[]>(size_t(kBlockFrames) * Uint32(channels));
            Sint16* out = frameAt(frame);
            const Sint16 left = stereo[2 * i];
            const Sint16 right = stereo[2 * i + 1];
            if (channels == 1) {
                out[0] = Sint16((int(left) + int(right)) / 2);
            } else {
                out[0] = left;
                out[1] = right;
            }
        }
        frames.store(first + count, std::memory_order_release);
    }

    // Decoder only: FluidSynth renders a little past the last audible sample; cut what is
    // inaudible, so a repeated anthem starts again without a pause.
    void finish()
    {
        Uint32 end = frames.load(std::memory_order_relaxed);
        while (end > 0) {
            const Sint16* frame = frameAt(end - 1);
            const bool silent = std::all_of(frame, frame + channels,
                [](Sint16 sample) { return std::abs(int(sample)) <= kInaudible; });
            if (!silent)
                break;
            --end;
        }
        frames.store(end, std::memory_order_release);
        complete.store(true, std::memory_order_release);
    }
};

// One hearing of a rendered MIDI on the sound channel.
struct MidiStream {
    MidiStream(std::shared_ptr<const RenderedMidi> midi, bool repeat)
        : midi(std::move(midi))
        , repeat(repeat)
    {
    }

    const std::shared_ptr<const RenderedMidi> midi;
    const bool repeat;
    std::atomic<Uint32> position{0}; // written by the audio thread only
    std::atomic<bool> drained{false};

    // Audio thread, with SDL's audio lock held: replaces the carrier's silence with music.
    // When the decoder falls behind, the music waits in silence rather than skipping.
    void fill(Sint16* out, int samples)
    {
        const Uint32 channels = Uint32(midi->channels);
        Uint32 wanted = Uint32(samples) / channels;
        Uint32 at = position.load(std::memory_order_relaxed);
        while (wanted > 0) {
            const bool complete = midi->complete.load(std::memory_order_acquire);
            const Uint32 ready = midi->frames.load(std::memory_order_acquire);
            if (at >= ready) {
                if (!complete)
                    break;
                if (repeat && ready > 0) {
                    at = 0;
                    continue;
                }
                drained.store(true, std::memory_order_relaxed);
                break;
            }
            const Uint32 count = std::min({wanted, ready - at, kBlockFrames - at % kBlockFrames});
            std::memcpy(out, midi->frameAt(at), size_t(count) * channels * sizeof(Sint16));
            out += count * channels;
            wanted -= count;
            at += count;
        }
        std::memset(out, 0, (size_t(wanted) * channels + Uint32(samples) % channels) * sizeof(Sint16));
        position.store(at, std::memory_order_relaxed);
    }

    static void SDLCALL effect(int, void* stream, int len, void* self)
    {
        static_cast<MidiStream*>(self)->fill(static_cast<Sint16*>(stream), len / int(sizeof(Sint16)));
    }
};

} // namespace

struct SoundPlayer::Impl {
    bool open = false;
    std::function<void(const SoundEvent&)> observer;

    // What open() chose and got; fixed while the device is open.
    const char* soundFont = nullptr;
    int frequency = 0;
    int channels = 0;
    bool samplesAreS16 = false;
    Mix_Chunk* carrier = nullptr;

    // The background tune: only ever touched on the GUI thread.
    QByteArray tuneBytes; // the music streams from these bytes, so they live as long as it
    Mix_Music* music = nullptr;
    TuneMode mode = TuneMode::DoNotPlay;
    // Started and not halted since. Knowing it spares calls that take SDL's audio lock.
    bool tuneStarted = false;

    // The sound channel, shared with the decoder thread. Lock order: this mutex, then SDL's
    // audio lock; the audio thread never takes this mutex.
    std::mutex mutex;
    std::condition_variable wake;
    // Bumped (under the mutex) by every play() and stop(): older decodes are dropped. The
    // decoder reads it between rendered blocks without the mutex, to give up at once.
    std::atomic<quint64> generation{0};
    bool pending = false;   // a decode for the latest play() is under way
    Mix_Chunk* current = nullptr; // last chunk started on the channel, until released
    bool currentOwned = false;    // decoded for that one play (not from the cache)
    std::shared_ptr<MidiStream> stream; // MIDI on the channel, until released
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
    // The decoder's own synthesiser, with the soundfont loaded once. Decoder thread only.
    fluid_settings_t* fluidSettings = nullptr;
    fluid_synth_t* synth = nullptr;

    void notify(const SoundEvent& event)
    {
        if (observer)
            observer(event);
    }

    // ---- tune ----

    void loadTune()
    {
        if (tuneBytes.isEmpty())
            return;
        music = Mix_LoadMUS_RW(readerOf(tuneBytes), 1);
    }

    void freeTune()
    {
        if (!music)
            return;
        haltTune();
        Mix_FreeMusic(music);
        music = nullptr;
    }

    void startTune(int loops)
    {
        tuneStarted = Mix_PlayMusic(music, loops) == 0;
    }

    void haltTune()
    {
        if (tuneStarted)
            Mix_HaltMusic();
        tuneStarted = false;
    }

    bool tuneSounding() const
    {
        // A looping tune never ends by itself; a single pass does.
        return tuneStarted && (mode == TuneMode::Loop || Mix_PlayingMusic());
    }

    void applyTuneMode(TuneMode previous)
    {
        if (!music)
            return;
        switch (mode) {
        case TuneMode::DoNotPlay:
            haltTune();
            break;
        case TuneMode::Loop:
            if (previous != TuneMode::Loop || !tuneStarted)
                startTune(-1);
            break;
        case TuneMode::Once:
            if (previous != TuneMode::Once || !tuneSounding())
                startTune(0);
            break;
        }
    }

    // ---- sound channel (callers hold the mutex) ----

    // What has run out no longer sounds on the channel, so it can go.
    void reapFinished()
    {
        if (stream && (stream->drained.load(std::memory_order_relaxed) || !Mix_Playing(kSoundChannel))) {
            Mix_HaltChannel(kSoundChannel); // the silent carrier, if still going
            stream.reset();
        }
        if (current && !Mix_Playing(kSoundChannel)) {
            if (currentOwned)
                Mix_FreeChunk(current);
            current = nullptr;
        }
    }

    void releaseCurrent()
    {
        reapFinished();
        if (!current && !stream)
            return;
        // Halting also unregisters a stream's effect, so the audio thread lets go of it.
        Mix_HaltChannel(kSoundChannel);
        stream.reset();
        if (current && currentOwned)
            Mix_FreeChunk(current);
        current = nullptr;
    }

    void start(Mix_Chunk* chunk, bool owned, bool repeat)
    {
        if (Mix_PlayChannel(kSoundChannel, chunk, repeat ? -1 : 0) < 0) {
            if (owned)
                Mix_FreeChunk(chunk);
            return;
        }
        current = chunk;
        currentOwned = owned;
    }

    // Called with the channel released. The music may still be rendering.
    void startStream(std::shared_ptr<const RenderedMidi> midi, bool repeat)
    {
        auto next = std::make_shared<MidiStream>(std::move(midi), repeat);
        if (!carrier || Mix_PlayChannel(kSoundChannel, carrier, -1) < 0)
            return;
        // SDL_mixer drops a channel's effects when it stops, so each hearing registers anew.
        if (!Mix_RegisterEffect(kSoundChannel, MidiStream::effect, nullptr, next.get())) {
            Mix_HaltChannel(kSoundChannel);
            return;
        }
        stream = std::move(next);
        expireAtEnd();
    }

    // The carrier loops until halted. playing(), play(), stop() and close() halt it once the
    // music has drained; as a backstop, a single hearing whose length is known also expires.
    void expireAtEnd()
    {
        if (!stream || stream->repeat || !stream->midi->complete.load(std::memory_order_acquire))
            return;
        const Uint32 total = stream->midi->frames.load(std::memory_order_acquire);
        const Uint32 heard = stream->position.load(std::memory_order_relaxed);
        const Uint64 leftMs = Uint64(total > heard ? total - heard : 0) * 1000 / Uint32(frequency);
        Mix_ExpireChannel(kSoundChannel, int(leftMs * 3 / 2) + kExpiryMarginMs);
    }

    // Called with the channel released, so no cached chunk is playing.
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

    void clearCache()
    {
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

    // The synthesiser is made when the thread starts, so the first anthem does not wait for
    // the soundfont to load. It renders at the device's rate, so the mixer need not convert.
    void createSynth()
    {
        if (!samplesAreS16 || !soundFont)
            return;
        fluidSettings = new_fluid_settings();
        if (!fluidSettings)
            return;
        fluid_settings_setint(fluidSettings, "synth.threadsafe-api", 0); // this thread only
        if (fluid_settings_setnum(fluidSettings, "synth.sample-rate", frequency) == FLUID_OK
            && fluid_settings_setnum(fluidSettings, "synth.gain", kMidiGain) == FLUID_OK) {
            synth = new_fluid_synth(fluidSettings);
        }
        if (synth && fluid_synth_sfload(synth, soundFont, 1) == FLUID_FAILED) {
            delete_fluid_synth(synth);
            synth = nullptr;
        }
    }

    void deleteSynth()
    {
        if (synth)
            delete_fluid_synth(synth);
        if (fluidSettings)
            delete_fluid_settings(fluidSettings);
        synth = nullptr;
        fluidSettings = nullptr;
    }

    // Decoding holds no lock of ours, so play() and stop() go on meanwhile; a result that a
    // later play() or stop() has made stale is thrown away.
    void decodeLoop()
    {
        createSynth();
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
        deleteSynth();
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
        auto midi = std::make_shared<RenderedMidi>(channels, Uint32(frequency) * kMaxMidiSeconds);
        bool started = false;
        bool cancelled = false;
        if (synth) {
            fluid_synth_system_reset(synth); // nothing left over from a render given up
            fluid_player_t* player = new_fluid_player(synth);
            if (player && fluid_player_add_mem(player, task.bytes.constData(), size_t(task.bytes.size())) == FLUID_OK
                && fluid_player_play(player) == FLUID_OK) {
                const Uint32 lead = Uint32(frequency) * kLeadMilliseconds / 1000;
                Uint32 release = Uint32(frequency) * kReleaseMilliseconds / 1000;
                Sint16 stereo[2 * kRenderFrames];
                for (;;) {
                    if (stale()) {
                        cancelled = true;
                        break;
                    }
                    if (fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) {
                        if (release == 0 || fluid_synth_get_active_voice_count(synth) == 0)
                            break;
                        release -= std::min(release, Uint32(kRenderFrames));
                    }
                    const Uint32 count = std::min(Uint32(kRenderFrames), midi->capacity - midi->frames);
                    if (count == 0)
                        break;
                    fluid_synth_write_s16(synth, int(count), stereo, 0, 2, stereo, 1, 2);
                    midi->append(stereo, count);
                    if (!started && midi->frames >= lead) {
                        std::lock_guard lock(mutex);
                        if (stale()) {
                            cancelled = true;
                            break;
                        }
                        started = true;
                        pending = false;
                        startStream(midi, task.repeat);
                    }
                }
            }
            if (player)
                delete_fluid_player(player);
        }
        if (cancelled)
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
        else if (started && stream && stream->midi == midi)
            expireAtEnd();
    }
};

SoundPlayer& SoundPlayer::instance()
{
    static SoundPlayer player;
    return player;
}

SoundPlayer::SoundPlayer()
    : d(new Impl)
{
}

SoundPlayer::~SoundPlayer()
{
    close();
    delete d;
}

bool SoundPlayer::open()
{
    if (d->open)
        return true;
    const char* soundFont = installedSoundFont();
    if (!soundFont)
        return false;
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Orvanta");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        return false;
    // Whatever of these the library offers; WAV needs no flag.
    Mix_Init(MIX_INIT_MID | MIX_INIT_OGG | MIX_INIT_MP3);
    Mix_SetSoundFonts(soundFont);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kBufferFrames) < 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kMixChannels);
    Mix_ReserveChannels(kSoundChannel + 1);
    Uint16 format = 0;
    d->soundFont = soundFont;
    d->samplesAreS16 = Mix_QuerySpec(&d->frequency, &format, &d->channels) && format == AUDIO_S16SYS
        && d->frequency > 0 && d->channels > 0;
    d->carrier = Mix_QuickLoad_RAW(carrierSilence, sizeof carrierSilence);
    d->startDecoder();
    d->open = true;
    // A tune and mode set before the device opened take effect now.
    d->loadTune();
    d->applyTuneMode(TuneMode::DoNotPlay);
    return true;
}

void SoundPlayer::close()
{
    d->stopDecoder(); // the decoder needs the open device, so it goes first
    if (!d->open)
        return;
    {
        std::lock_guard lock(d->mutex);
        d->releaseCurrent();
        d->clearCache();
        d->lastMidi.reset();
        d->lastMidiBytes.clear();
    }
    if (d->carrier)
        Mix_FreeChunk(d->carrier);
    d->carrier = nullptr;
    d->freeTune();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d->open = false;
}

bool SoundPlayer::isOpen() const
{
    return d->open;
}

void SoundPlayer::setTune(const QByteArray& midi)
{
    if (midi == d->tuneBytes && (d->music || !d->open))
        return;
    d->freeTune();
    d->tuneBytes = midi;
    if (!d->open)
        return;
    d->loadTune();
    d->applyTuneMode(TuneMode::DoNotPlay);
}

void SoundPlayer::setTuneMode(TuneMode mode)
{
    d->notify(SoundEvent{SoundEvent::TuneModeSet, {}, false, mode});
    const TuneMode previous = d->mode;
    d->mode = mode;
    if (d->open)
        d->applyTuneMode(previous);
}

TuneMode SoundPlayer::tuneMode() const
{
    return d->mode;
}

bool SoundPlayer::tuneSounding() const
{
    return d->open && d->music && d->tuneSounding();
}

void SoundPlayer::play(const QByteArray& bytes, bool repeat)
{
    d->notify(SoundEvent{SoundEvent::Play, bytes, repeat, TuneMode::DoNotPlay});
    if (!d->open)
        return;
    const Format format = formatOf(bytes);
    std::lock_guard lock(d->mutex);
    ++d->generation;
    d->job.reset();
    d->pending = false;
    d->releaseCurrent();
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

void SoundPlayer::stop()
{
    d->notify(SoundEvent{SoundEvent::Stop, {}, false, TuneMode::DoNotPlay});
    if (!d->open)
        return;
    std::lock_guard lock(d->mutex);
    ++d->generation;
    d->job.reset();
    d->pending = false;
    d->releaseCurrent();
}

bool SoundPlayer::playing() const
{
    if (!d->open)
        return false;
    std::lock_guard lock(d->mutex);
    d->reapFinished();
    return d->pending || d->current || d->stream;
}

void SoundPlayer::setObserver(std::function<void(const SoundEvent&)> observer)
{
    d->observer = std::move(observer);
}

} // namespace platform
