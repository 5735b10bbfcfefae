#include "platform/midi_render.h"

#include "platform/audio_library.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Frames FluidSynth renders between two looks at whether the render is still wanted.
constexpr int kRenderFrames = 1024;
// Notes still ringing when the song ends are let fade for up to this long.
constexpr Uint32 kReleaseMilliseconds = 2000;
// Samples at most this far from zero (out of 32767) are FluidSynth's dither and dying tails.
constexpr int kInaudible = 8;

} // namespace

Uint32 anthemCapacity(int frequency)
{
    return Uint32(frequency) * kMaxAnthemSeconds;
}

RenderedMidi::RenderedMidi(int channels, Uint32 capacity)
    : channels(channels), capacity(capacity), blocks((capacity + kMidiBlockFrames - 1) / kMidiBlockFrames)
{}

void RenderedMidi::append(const Sint16* stereo, Uint32 count)
{
    const Uint32 first = frames.load(std::memory_order_relaxed);
    for (Uint32 i = 0; i < count; ++i) {
        const Uint32 frame = first + i;
        std::unique_ptr<Sint16[]>& block = blocks[frame / kMidiBlockFrames];
        if (!block) // zeroed, so channels beyond the front pair stay silent
            block = std::make_unique<Sint16[]>(size_t(kMidiBlockFrames) * Uint32(channels));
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

void RenderedMidi::finish(bool cutSilentTail)
{
    Uint32 end = frames.load(std::memory_order_relaxed);
    while (cutSilentTail && end > 0) {
        const Sint16* frame = frameAt(end - 1);
        const bool silent =
            std::all_of(frame, frame + channels, [](Sint16 sample) { return std::abs(int(sample)) <= kInaudible; });
        if (!silent)
            break;
        --end;
    }
    frames.store(end, std::memory_order_release);
    complete.store(true, std::memory_order_release);
}

MidiStream::MidiStream(std::shared_ptr<const RenderedMidi> midi, bool repeat) : midi(std::move(midi)), repeat(repeat) {}

void MidiStream::fill(Sint16* out, int samples)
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
        const Uint32 count = std::min({wanted, ready - at, kMidiBlockFrames - at % kMidiBlockFrames});
        std::memcpy(out, midi->frameAt(at), size_t(count) * channels * sizeof(Sint16));
        out += count * channels;
        wanted -= count;
        at += count;
    }
    std::memset(out, 0, (size_t(wanted) * channels + Uint32(samples) % channels) * sizeof(Sint16));
    position.store(at, std::memory_order_relaxed);
}

void SDLCALL MidiStream::effect(int, void* stream, int len, void* self)
{
    static_cast<MidiStream*>(self)->fill(static_cast<Sint16*>(stream), len / int(sizeof(Sint16)));
}

struct MidiRenderer::Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;

    ~Synth()
    {
        if (synth)
            audio().delete_fluid_synth(synth);
        if (settings)
            audio().delete_fluid_settings(settings);
    }
};

MidiRenderer::MidiRenderer(const char* soundFont, int frequency, double gain)
    : soundFont(soundFont), frequency(frequency), gain(gain)
{}

MidiRenderer::~MidiRenderer() = default;

// It renders at the device's rate, so the mixer need not convert. One attempt only: a
// soundfont that failed to load will not load on the next anthem either.
bool MidiRenderer::ensureSynth()
{
    if (tried)
        return synth != nullptr;
    tried = true;
    if (!soundFont)
        return false;
    auto made = std::make_unique<Synth>();
    made->settings = audio().new_fluid_settings();
    if (!made->settings)
        return false;
    audio().fluid_settings_setint(made->settings, "synth.threadsafe-api", 0); // one thread only
    // Only the instruments an anthem selects are read from the soundfont, as it selects them.
    audio().fluid_settings_setint(made->settings, "synth.dynamic-sample-loading", 1);
    if (audio().fluid_settings_setnum(made->settings, "synth.sample-rate", frequency) != FLUID_OK
        || audio().fluid_settings_setnum(made->settings, "synth.gain", gain) != FLUID_OK)
        return false;
    made->synth = audio().new_fluid_synth(made->settings);
    if (!made->synth || audio().fluid_synth_sfload(made->synth, soundFont, 1) == FLUID_FAILED)
        return false;
    synth = std::move(made);
    return true;
}

bool MidiRenderer::render(const QByteArray& bytes, RenderedMidi& midi, const std::function<bool()>& stale,
                          const std::function<bool()>& onLead)
{
    if (!ensureSynth())
        return !stale();
    fluid_synth_t* fs = synth->synth;
    audio().fluid_synth_system_reset(fs); // nothing left over from a render given up
    fluid_player_t* player = audio().new_fluid_player(fs);
    bool cancelled = false;
    if (player && audio().fluid_player_add_mem(player, bytes.constData(), size_t(bytes.size())) == FLUID_OK
        && audio().fluid_player_play(player) == FLUID_OK) {
        const Uint32 lead = Uint32(frequency) * kLeadMilliseconds / 1000;
        Uint32 release = Uint32(frequency) * kReleaseMilliseconds / 1000;
        bool started = false;
        Sint16 stereo[2 * kRenderFrames];
        for (;;) {
            if (stale()) {
                cancelled = true;
                break;
            }
            if (audio().fluid_player_get_status(player) != FLUID_PLAYER_PLAYING) {
                if (release == 0 || audio().fluid_synth_get_active_voice_count(fs) == 0)
                    break;
                release -= std::min(release, Uint32(kRenderFrames));
            }
            const Uint32 count = std::min(Uint32(kRenderFrames), midi.capacity - midi.frames);
            if (count == 0)
                break;
            audio().fluid_synth_write_s16(fs, int(count), stereo, 0, 2, stereo, 1, 2);
            midi.append(stereo, count);
            if (!started && midi.frames >= lead) {
                started = true;
                if (!onLead()) {
                    cancelled = true;
                    break;
                }
            }
        }
    }
    if (player)
        audio().delete_fluid_player(player);
    return !cancelled;
}

} // namespace platform
