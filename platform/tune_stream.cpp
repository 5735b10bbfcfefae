#include "platform/tune_stream.h"

#include "platform/audio_library.h"
#include "platform/channel_fade.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// As loud as SDL_mixer's MIDI music at full volume, which the tune's channel volumes are set for.
constexpr double kTuneGain = 1.2;
constexpr int kTunePolyphony = 64;
constexpr int kRenderFrames = 512;
// The fade when the tune is switched off, and when the channel is halted after it.
constexpr int kFadeMilliseconds = 20;
constexpr int kFadedHaltMs = 250;

// The channel plays this silence over and over while the effect writes the tune into it.
Uint8 tuneCarrierSilence[48 * 256];

} // namespace

struct TuneStream::Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    Mix_Chunk* carrier = nullptr;
    ChannelFade fade;

    ~Synth()
    {
        if (player)
            audio().delete_fluid_player(player);
        if (synth)
            audio().delete_fluid_synth(synth);
        if (settings)
            audio().delete_fluid_settings(settings);
        if (carrier)
            audio().Mix_FreeChunk(carrier);
    }
};

TuneStream::TuneStream() = default;

// A halted tune goes on fading, and then silent, on its channel for a while: halting the
// channel takes the effects off it before the synthesiser goes.
TuneStream::~TuneStream()
{
    if (channelUsed >= 0)
        audio().Mix_HaltChannel(channelUsed);
}

std::unique_ptr<TuneStream> TuneStream::load(const QByteArray& midi, const char* soundFont, int frequency, int channels)
{
    if (!soundFont || !midi.startsWith("MThd") || frequency <= 0 || channels <= 0)
        return nullptr;
    std::unique_ptr<TuneStream> tune(new TuneStream);
    tune->bytes = midi;
    tune->channels = channels;
    tune->fadeFrames = std::max(1, frequency * kFadeMilliseconds / 1000);
    tune->synth = std::make_unique<Synth>();
    Synth& s = *tune->synth;
    s.settings = audio().new_fluid_settings();
    if (!s.settings)
        return nullptr;
    audio().fluid_settings_setint(s.settings, "synth.dynamic-sample-loading", 1);
    audio().fluid_settings_setint(s.settings, "synth.polyphony", kTunePolyphony);
    audio().fluid_settings_setnum(s.settings, "synth.sample-rate", frequency);
    audio().fluid_settings_setnum(s.settings, "synth.gain", kTuneGain);
    s.synth = audio().new_fluid_synth(s.settings);
    if (!s.synth || audio().fluid_synth_sfload(s.synth, soundFont, 1) == FLUID_FAILED)
        return nullptr;
    s.player = audio().new_fluid_player(s.synth);
    if (!s.player
        || audio().fluid_player_add_mem(s.player, tune->bytes.constData(), size_t(tune->bytes.size())) != FLUID_OK)
        return nullptr;
    s.carrier = audio().Mix_QuickLoad_RAW(tuneCarrierSilence, sizeof tuneCarrierSilence);
    if (!s.carrier)
        return nullptr;
    // One frame rendered here selects the tune's instruments, so their samples load on this
    // thread rather than on the audio thread at the first note.
    if (audio().fluid_player_play(s.player) != FLUID_OK)
        return nullptr;
    Sint16 frame[2];
    audio().fluid_synth_write_s16(s.synth, 1, frame, 0, 2, frame, 1, 2);
    audio().fluid_player_stop(s.player);
    return tune;
}

bool TuneStream::start(int channel, bool loop)
{
    if (playingOn >= 0 || audio().Mix_Playing(channel))
        audio().Mix_HaltChannel(channel); // a fade still under way; the effect is gone after this
    playingOn = -1;
    Synth& s = *synth;
    audio().fluid_player_stop(s.player);
    audio().fluid_synth_all_sounds_off(s.synth, -1);
    audio().fluid_player_seek(s.player, 0);
    audio().fluid_player_set_loop(s.player, loop ? -1 : 1);
    looping = loop;
    ended = false;
    if (audio().fluid_player_play(s.player) != FLUID_OK)
        return false;
    s.fade.reset(fadeFrames, channels);
    if (audio().Mix_PlayChannel(channel, s.carrier, -1) < 0)
        return false;
    channelUsed = channel;
    if (!audio().Mix_RegisterEffect(channel, &TuneStream::effect, nullptr, this)
        || !audio().Mix_RegisterEffect(channel, ChannelFade::effect, nullptr, &s.fade)) {
        audio().Mix_HaltChannel(channel);
        return false;
    }
    playingOn = channel;
    channelUsed = channel;
    return true;
}

void TuneStream::halt()
{
    if (playingOn < 0)
        return;
    synth->fade.start();
    audio().Mix_ExpireChannel(playingOn, kFadedHaltMs);
    playingOn = -1;
}

bool TuneStream::sounding() const
{
    return playingOn >= 0 && (looping || !ended.load(std::memory_order_relaxed));
}

// Audio thread: replaces the carrier's silence with the tune.
void TuneStream::fill(Sint16* out, int samples)
{
    Synth& s = *synth;
    Sint16 stereo[2 * kRenderFrames];
    int frames = samples / channels;
    while (frames > 0) {
        const int count = std::min(frames, kRenderFrames);
        const bool over = audio().fluid_player_get_status(s.player) != FLUID_PLAYER_PLAYING
                          && audio().fluid_synth_get_active_voice_count(s.synth) == 0;
        if (over) {
            ended.store(true, std::memory_order_relaxed);
            std::memset(out, 0, size_t(frames) * size_t(channels) * sizeof(Sint16));
            return;
        }
        audio().fluid_synth_write_s16(s.synth, count, stereo, 0, 2, stereo, 1, 2);
        for (int i = 0; i < count; ++i, out += channels) {
            if (channels == 1) {
                out[0] = Sint16((int(stereo[2 * i]) + int(stereo[2 * i + 1])) / 2);
                continue;
            }
            out[0] = stereo[2 * i];
            out[1] = stereo[2 * i + 1];
            std::fill(out + 2, out + channels, Sint16(0));
        }
        frames -= count;
    }
}

void SDLCALL TuneStream::effect(int, void* stream, int len, void* self)
{
    static_cast<TuneStream*>(self)->fill(static_cast<Sint16*>(stream), len / int(sizeof(Sint16)));
}

} // namespace platform
