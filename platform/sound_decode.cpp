#include "platform/sound_decode.h"

#include "platform/audio_library.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {
namespace {

// Frames converted between two looks at whether the decode is still wanted.
constexpr int kPieceFrames = 4096;
// SDL converts to at most eight channels.
constexpr int kMaxChannels = 8;

// libsndfile reads the bytes in place through these.
struct Source {
    const QByteArray& bytes;
    sf_count_t at = 0;
};

sf_count_t sourceLength(void* source)
{
    return static_cast<Source*>(source)->bytes.size();
}

sf_count_t sourceSeek(sf_count_t offset, int whence, void* source)
{
    auto* s = static_cast<Source*>(source);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->at : s->bytes.size();
    if (offset < -base || offset > s->bytes.size() - base)
        return -1;
    s->at = base + offset;
    return s->at;
}

sf_count_t sourceRead(void* out, sf_count_t count, void* source)
{
    auto* s = static_cast<Source*>(source);
    count = std::clamp<sf_count_t>(count, 0, s->bytes.size() - s->at);
    std::memcpy(out, s->bytes.constData() + s->at, size_t(count));
    s->at += count;
    return count;
}

sf_count_t sourceWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t sourceTell(void* source)
{
    return static_cast<Source*>(source)->at;
}

struct Closer {
    void operator()(SNDFILE* file) const { audio().sf_close(file); }
    void operator()(SDL_AudioStream* stream) const { audio().SDL_FreeAudioStream(stream); }
};

} // namespace

bool decodeCompressed(const QByteArray& bytes, int frequency, RenderedMidi& into, const std::function<bool()>& stale,
                      const std::function<bool()>& onLead)
{
    Source source{bytes};
    SF_VIRTUAL_IO io{sourceLength, sourceSeek, sourceRead, sourceWrite, sourceTell};
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, Closer> file(audio().sf_open_virtual(&io, SFM_READ, &info, &source));
    if (!file || info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1 || frequency < 1)
        return !stale();
    // Converted to what FluidSynth hands RenderedMidi: 16-bit stereo at the mixer's rate.
    const std::unique_ptr<SDL_AudioStream, Closer> convert(
        audio().SDL_NewAudioStream(AUDIO_F32SYS, Uint8(info.channels), info.samplerate, AUDIO_S16SYS, 2, frequency));
    if (!convert)
        return !stale();
    // Pieces of about kPieceFrames once converted, so a file of a very low rate cannot fill
    // the converter with seconds at a time. The file is read no further than a second past an
    // anthem's length, whatever rate it claims; `into` fills up before that.
    const sf_count_t pieceIn =
        std::clamp<sf_count_t>(sf_count_t(kPieceFrames) * info.samplerate / frequency, 1, kPieceFrames);
    sf_count_t leftIn = sf_count_t(info.samplerate) * (kMaxAnthemSeconds + 1);
    std::vector<float> in(size_t(pieceIn) * size_t(info.channels));
    Sint16 out[2 * kPieceFrames];
    const Uint32 lead = Uint32(frequency) * kLeadMilliseconds / 1000;
    bool started = false;
    for (;;) {
        if (stale())
            return false;
        const sf_count_t read =
            leftIn > 0 ? audio().sf_readf_float(file.get(), in.data(), std::min(pieceIn, leftIn)) : 0;
        leftIn -= std::max<sf_count_t>(read, 0);
        const bool ended =
            read <= 0
            || audio().SDL_AudioStreamPut(convert.get(), in.data(), int(read) * info.channels * int(sizeof(float)))
                   != 0;
        if (ended)
            audio().SDL_AudioStreamFlush(convert.get());
        int got = 0;
        while ((got = audio().SDL_AudioStreamGet(convert.get(), out, int(sizeof out))) > 0) {
            const Uint32 count = std::min(Uint32(got) / Uint32(2 * sizeof(Sint16)), into.capacity - into.frames);
            into.append(out, count);
            if (!started && into.frames >= lead) {
                started = true;
                if (!onLead())
                    return false;
            }
            if (into.frames == into.capacity)
                return true;
        }
        if (ended || got < 0)
            break;
    }
    return true;
}

} // namespace platform
