#include "platform/audio_format.h"

#include <climits>
#include <cstring>

namespace platform {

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

} // namespace platform
