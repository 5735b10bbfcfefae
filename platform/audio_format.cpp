#include "platform/audio_format.h"

#include <climits>
#include <cstring>

namespace platform {
namespace {

// A MIDI file: its header chunk ("MThd", a length of at least 6) followed by a track chunk.
// FluidSynth handed anything else may take a while to give up; nothing would sound anyway.
bool looksLikeMidi(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const quint32 headerLength = quint32(b[4]) << 24 | quint32(b[5]) << 16 | quint32(b[6]) << 8 | b[7];
    if (headerLength < 6 || headerLength > quint32(bytes.size()))
        return false;
    const qsizetype track = 8 + qsizetype(headerLength);
    return track + 8 <= bytes.size() && std::memcmp(b + track, "MTrk", 4) == 0;
}

} // namespace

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
        return looksLikeMidi(bytes) ? Format::Midi : Format::None;
    if (starts("OggS") || starts("fLaC") || starts("ID3") || (b[0] == 0xFF && (b[1] & 0xE0) == 0xE0))
        return Format::Compressed;
    return Format::None;
}

} // namespace platform
