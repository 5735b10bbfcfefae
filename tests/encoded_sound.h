#pragma once
// Compressed sounds encoded in memory by libsndfile, for the tests that play them (those
// link PkgConfig::SNDFILE).
#include <sndfile.h>

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace sound_fixtures {

// The bytes libsndfile writes, seeks in and reads back while it encodes.
struct EncodedBytes {
    QByteArray bytes;
    sf_count_t at = 0;

    static sf_count_t length(void* self) { return static_cast<EncodedBytes*>(self)->bytes.size(); }

    static sf_count_t seek(sf_count_t offset, int whence, void* self)
    {
        auto* e = static_cast<EncodedBytes*>(self);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? e->at : e->bytes.size();
        if (base + offset < 0)
            return -1;
        e->at = base + offset;
        return e->at;
    }

    static sf_count_t read(void* out, sf_count_t count, void* self)
    {
        auto* e = static_cast<EncodedBytes*>(self);
        count = std::clamp<sf_count_t>(count, 0, std::max<sf_count_t>(0, e->bytes.size() - e->at));
        std::memcpy(out, e->bytes.constData() + e->at, size_t(count));
        e->at += count;
        return count;
    }

    static sf_count_t write(const void* in, sf_count_t count, void* self)
    {
        auto* e = static_cast<EncodedBytes*>(self);
        if (e->at + count > e->bytes.size())
            e->bytes.resize(qsizetype(e->at + count));
        std::memcpy(e->bytes.data() + e->at, in, size_t(count));
        e->at += count;
        return count;
    }

    static sf_count_t tell(void* self) { return static_cast<EncodedBytes*>(self)->at; }
};

// A 441 Hz tone at half scale for `toneMs`, then silence to `totalMs`, mono, encoded as
// libsndfile's `format` (SF_FORMAT_OGG | SF_FORMAT_VORBIS, say); empty if it cannot.
inline QByteArray encodedTone(int format, int rate, int toneMs, int totalMs)
{
    EncodedBytes out;
    SF_VIRTUAL_IO io{EncodedBytes::length, EncodedBytes::seek, EncodedBytes::read, EncodedBytes::write,
                     EncodedBytes::tell};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &out);
    if (!file)
        return {};
    std::vector<float> samples(size_t(qint64(rate) * totalMs / 1000));
    for (size_t i = 0; i < samples.size() && qint64(i) * 1000 < qint64(rate) * toneMs; ++i)
        samples[i] = 0.5f * float(std::sin(2 * M_PI * 441 * double(i) / rate));
    sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    return out.bytes;
}

} // namespace sound_fixtures
