// Makes a MIDI file loop without a gap: abc2midi ends every track a few ticks after the last
// note, and a looping player waits for those ticks at each pass. This moves each track's
// End-of-Track event onto the tick of the file's last note event, and changes nothing else.
//
//   close_loop <in.mid> <out.mid>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t be32(const Bytes& b, std::size_t at)
{
    if (at + 4 > b.size())
        throw std::runtime_error("truncated file");
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

std::uint32_t readVarLen(const Bytes& b, std::size_t& at, std::size_t end)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end)
            throw std::runtime_error("truncated event");
        const std::uint8_t byte = b[at++];
        value = value << 7 | (byte & 0x7f);
        if (!(byte & 0x80))
            return value;
    }
    throw std::runtime_error("bad variable-length number");
}

void writeVarLen(Bytes& out, std::uint32_t value)
{
    std::uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = value & 0x7f;
        value >>= 7;
    } while (value);
    while (n--)
        out.push_back(groups[n] | (n ? 0x80 : 0));
}

struct Track {
    Bytes body;                 // events before End-of-Track, as read
    std::uint32_t lastTick = 0; // tick of the last of those events
};

// Splits a track into its events before End-of-Track and that event's position.
Track readTrack(const Bytes& b, std::size_t begin, std::size_t end)
{
    Track track;
    std::size_t at = begin;
    std::uint32_t tick = 0;
    std::uint8_t running = 0;
    while (at < end) {
        const std::size_t eventStart = at;
        const std::uint32_t delta = readVarLen(b, at, end);
        if (at >= end)
            throw std::runtime_error("truncated event");
        const std::uint8_t status = b[at];
        if (status == 0xff) {
            if (at + 1 >= end)
                throw std::runtime_error("truncated meta event");
            const std::uint8_t type = b[at + 1];
            at += 2;
            const std::uint32_t length = readVarLen(b, at, end);
            at += length;
            if (type == 0x2f) {
                track.body.assign(b.begin() + begin, b.begin() + eventStart);
                return track;
            }
        } else if (status == 0xf0 || status == 0xf7) {
            ++at;
            at += readVarLen(b, at, end);
        } else {
            if (status & 0x80) {
                running = status;
                ++at;
            } else if (!running) {
                throw std::runtime_error("data byte without a status");
            }
            const int kind = running & 0xf0;
            at += (kind == 0xc0 || kind == 0xd0) ? 1 : 2;
        }
        if (at > end)
            throw std::runtime_error("event runs past its track");
        tick += delta;
        track.lastTick = tick;
    }
    throw std::runtime_error("track without End-of-Track");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: close_loop <in.mid> <out.mid>\n");
        return 1;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (file.size() < 14 || std::string(file.begin(), file.begin() + 4) != "MThd" || be32(file, 4) != 6)
            throw std::runtime_error("not a Standard MIDI File");

        std::vector<Track> tracks;
        std::size_t at = 14;
        while (at + 8 <= file.size()) {
            const std::uint32_t length = be32(file, at + 4);
            if (at + 8 + length > file.size())
                throw std::runtime_error("truncated track");
            if (std::string(file.begin() + at, file.begin() + at + 4) == "MTrk")
                tracks.push_back(readTrack(file, at + 8, at + 8 + length));
            at += 8 + length;
        }
        std::uint32_t end = 0;
        for (const Track& t : tracks)
            end = std::max(end, t.lastTick);

        Bytes out(file.begin(), file.begin() + 14);
        for (const Track& t : tracks) {
            Bytes chunk = t.body;
            writeVarLen(chunk, end - t.lastTick);
            chunk.insert(chunk.end(), {0xff, 0x2f, 0x00});
            out.insert(out.end(), {'M', 'T', 'r', 'k'});
            const auto n = static_cast<std::uint32_t>(chunk.size());
            out.insert(out.end(),
                       {std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
            out.insert(out.end(), chunk.begin(), chunk.end());
        }
        std::ofstream o(argv[2], std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        if (!o)
            throw std::runtime_error("cannot write the output");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "close_loop: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
