#include "platform/sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <QHash>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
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
    Midi,       // rendered by FluidSynth: slow, decoded on the worker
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

// FluidSynth keeps rendering about two seconds after the last note so that releases can ring
// out. Cut what is inaudible, so a repeated anthem starts again without a pause.
void trimTrailingSilence(Mix_Chunk* chunk)
{
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS || channels <= 0)
        return;
    constexpr int kInaudible = 8; // out of 32767; FluidSynth's dither stays below it
    const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
    Uint32 count = chunk->alen / sizeof(Sint16);
    while (count > 0 && std::abs(int(samples[count - 1])) <= kInaudible)
        --count;
    const Uint32 frame = Uint32(channels);
    chunk->alen = Uint32((count + frame - 1) / frame * frame * sizeof(Sint16));
}

} // namespace

struct SoundPlayer::Impl {
    bool open = false;
    std::function<void(const SoundEvent&)> observer;

    // The background tune: only ever touched on the GUI thread.
    QByteArray tuneBytes; // the music streams from these bytes, so they live as long as it
    Mix_Music* music = nullptr;
    TuneMode mode = TuneMode::DoNotPlay;
    // Started and not halted since. Knowing it spares most calls that take SDL's audio lock,
    // which a MIDI decode holds for a while (see decodeLoop).
    bool tuneStarted = false;

    // The sound channel, shared with the decoder thread. Lock order: this mutex, then SDL's
    // audio lock; the audio thread never takes this mutex.
    std::mutex mutex;
    std::condition_variable wake;
    quint64 generation = 0; // bumped by every play() and stop(): older decodes are dropped
    bool pending = false;   // a decode for the latest play() is under way
    Mix_Chunk* current = nullptr; // last chunk started on the channel, until released
    bool currentOwned = false;    // decoded for that one play (not from the cache)
    QHash<QByteArray, Mix_Chunk*> cache; // decoded WAV sounds, keyed by their bytes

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

    // A one-shot that has run out no longer sounds on the channel, so its chunk can go.
    void reapFinished()
    {
        if (current && !Mix_Playing(kSoundChannel)) {
            if (currentOwned)
                Mix_FreeChunk(current);
            current = nullptr;
        }
    }

    void releaseCurrent()
    {
        reapFinished();
        if (!current)
            return;
        Mix_HaltChannel(kSoundChannel);
        if (currentOwned)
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
        pending = true;
        if (!decoder) {
            decoder = SDL_CreateThread(
                [](void* impl) {
                    static_cast<Impl*>(impl)->decodeLoop();
                    return 0;
                },
                "sound decoder", this);
        }
        if (!decoder) { // no thread to be had: the sound stays silent
            job.reset();
            pending = false;
        }
        wake.notify_one();
    }

    // Decoding holds no lock of ours, so play() and stop() go on meanwhile; a result that a
    // later play() or stop() has made stale is thrown away. SDL_mixer does hold its audio
    // lock while it renders MIDI (about half a second for a minute of anthem on an idle
    // machine): the mixer pauses, and a mixer call made meanwhile waits for the render.
    void decodeLoop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quitting || job.has_value(); });
            if (quitting)
                return;
            Job task = std::move(*job);
            job.reset();
            lock.unlock();
            Mix_Chunk* chunk = Mix_LoadWAV_RW(readerOf(task.bytes), 1);
            if (chunk && task.format == Format::Midi)
                trimTrailingSilence(chunk);
            lock.lock();
            if (task.generation != generation || quitting) {
                Mix_FreeChunk(chunk);
                continue;
            }
            pending = false;
            if (chunk && chunk->alen > 0)
                start(chunk, true, task.repeat);
            else
                Mix_FreeChunk(chunk);
        }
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
    }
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
    return d->pending || d->current;
}

void SoundPlayer::setObserver(std::function<void(const SoundEvent&)> observer)
{
    d->observer = std::move(observer);
}

} // namespace platform
