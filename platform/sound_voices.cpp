#include "platform/sound_voices.h"

#include "platform/audio_library.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// The program plays two answer sounds; a few more slots cost nothing and bound the memory.
constexpr int kCachedSounds = 8;
// A new sound, stop() or close() ramps what was sounding down over this long instead of
// cutting it off mid-wave.
constexpr int kFadeMilliseconds = 5;
// A faded channel is halted this long after its fade began: the ramp has long run by then,
// even when the mixer is late, and the channel is free for later sounds.
constexpr int kFadedHaltMs = 250;
// A single hearing halts its silent carrier by itself some time after its last sample, even
// when nobody asks. Late rather than early: a device may consume slower than the clock runs.
constexpr int kExpiryMarginMs = 1000;

// The channel plays this silence over and over while a stream's effect writes the music into
// it. Its length is a whole number of frames for every channel count SDL may open.
Uint8 carrierSilence[48 * 256];

} // namespace

SoundVoices::SoundVoices()
{
    for (int i = 0; i < kCount; ++i)
        voices_[i].channel = i;
}

void SoundVoices::open()
{
    audio().Mix_ReserveChannels(kCount);
    Uint16 format = 0;
    samplesAreS16_ = audio().Mix_QuerySpec(&frequency_, &format, &channels_) && format == AUDIO_S16SYS && frequency_ > 0
                     && channels_ > 0;
    fadeFrames_ = std::max(1, frequency_ * kFadeMilliseconds / 1000);
    carrier_ = audio().Mix_QuickLoad_RAW(carrierSilence, sizeof carrierSilence);
}

void SoundVoices::close()
{
    releaseAll();
    clearCache();
    if (carrier_)
        audio().Mix_FreeChunk(carrier_);
    carrier_ = nullptr;
}

// Halting also unregisters the channel's effects, so the audio thread lets go of them.
void SoundVoices::release(Voice& voice)
{
    if (!voice.busy())
        return;
    audio().Mix_HaltChannel(voice.channel);
    voice.stream.reset();
    voice.chunk = nullptr;
}

void SoundVoices::reapFinished()
{
    for (Voice& voice : voices_) {
        const bool drained = voice.stream && voice.stream->drained.load(std::memory_order_relaxed);
        if (voice.busy() && (drained || !audio().Mix_Playing(voice.channel)))
            release(voice);
    }
}

// When sounds come faster than they fade, the oldest fading one is cut.
void SoundVoices::fadeOutCurrent()
{
    reapFinished();
    Voice& fading = current();
    if (fading.busy()) {
        fading.fade.start();
        audio().Mix_ExpireChannel(fading.channel, kFadedHaltMs);
    }
    const int next = (active_ + 1) % kCount;
    release(voices_[next]);
    active_ = next;
}

void SoundVoices::releaseAll()
{
    for (Voice& voice : voices_)
        release(voice);
}

bool SoundVoices::startOnCurrent(Mix_Chunk* chunk, int loops)
{
    Voice& voice = current();
    voice.fade.reset(fadeFrames_, channels_);
    if (audio().Mix_PlayChannel(voice.channel, chunk, loops) < 0)
        return false;
    audio().Mix_RegisterEffect(voice.channel, ChannelFade::effect, nullptr, &voice.fade);
    return true;
}

void SoundVoices::startSound(const QByteArray& bytes, bool repeat)
{
    Mix_Chunk* chunk = cachedSound(bytes);
    if (chunk && startOnCurrent(chunk, repeat ? -1 : 0))
        current().chunk = chunk;
}

void SoundVoices::startStream(std::shared_ptr<const RenderedMidi> midi, bool repeat)
{
    auto next = std::make_shared<MidiStream>(std::move(midi), repeat);
    Voice& voice = current();
    voice.fade.reset(fadeFrames_, channels_);
    if (!carrier_ || audio().Mix_PlayChannel(voice.channel, carrier_, -1) < 0)
        return;
    // SDL_mixer drops a channel's effects when it stops, so each hearing registers anew.
    // The music is written first, then faded.
    if (!audio().Mix_RegisterEffect(voice.channel, MidiStream::effect, nullptr, next.get())
        || !audio().Mix_RegisterEffect(voice.channel, ChannelFade::effect, nullptr, &voice.fade)) {
        audio().Mix_HaltChannel(voice.channel);
        return;
    }
    voice.stream = std::move(next);
    expireAtEnd();
}

bool SoundVoices::currentPlays(const std::shared_ptr<const RenderedMidi>& midi) const
{
    const Voice& voice = voices_[active_];
    return voice.stream && voice.stream->midi == midi;
}

// The carrier loops until halted. playing(), play(), stop() and close() halt it once the
// music has drained; as a backstop, a single hearing whose length is known also expires.
void SoundVoices::expireAtEnd()
{
    const Voice& voice = current();
    if (!voice.stream || voice.stream->repeat || !voice.stream->midi->complete.load(std::memory_order_acquire))
        return;
    const Uint32 total = voice.stream->midi->frames.load(std::memory_order_acquire);
    const Uint32 heard = voice.stream->position.load(std::memory_order_relaxed);
    const Uint64 leftMs = Uint64(total > heard ? total - heard : 0) * 1000 / Uint32(frequency_);
    audio().Mix_ExpireChannel(voice.channel, int(leftMs * 3 / 2) + kExpiryMarginMs);
}

Mix_Chunk* SoundVoices::cachedSound(const QByteArray& bytes)
{
    if (Mix_Chunk* chunk = cache_.value(bytes))
        return chunk;
    // Only WAV (AIFF, VOC) comes here: small, so decoded whole.
    Mix_Chunk* chunk = audio().Mix_LoadWAV_RW(audio().SDL_RWFromConstMem(bytes.constData(), int(bytes.size())), 1);
    if (!chunk)
        return nullptr;
    if (cache_.size() >= kCachedSounds)
        clearCache();
    cache_.insert(bytes, chunk);
    return chunk;
}

// Cached chunks may still be fading out on other voices: those go first.
void SoundVoices::clearCache()
{
    for (Voice& voice : voices_) {
        if (voice.chunk)
            release(voice);
    }
    for (Mix_Chunk* chunk : std::as_const(cache_))
        audio().Mix_FreeChunk(chunk);
    cache_.clear();
}

} // namespace platform
