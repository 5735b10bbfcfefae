#pragma once
// Small sounds made in memory for the sound playback tests and benchmark.
#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <initializer_list>

namespace sound_fixtures {

inline void appendLe(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A loud 441 Hz square wave, 8-bit mono at 22050 Hz like the answer sounds; `pitch` changes
// the bytes (and the tone) so two calls can stand for two different sounds.
inline QByteArray wav(int milliseconds, int pitch = 25)
{
    const int rate = 22050;
    QByteArray samples(rate * milliseconds / 1000, '\0');
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = char((i / pitch) % 2 ? 228 : 28);
    QByteArray out("RIFF");
    appendLe(out, quint32(36 + samples.size()), 4);
    out.append("WAVEfmt ");
    appendLe(out, 16, 4);
    appendLe(out, 1, 2); // PCM
    appendLe(out, 1, 2); // mono
    appendLe(out, rate, 4);
    appendLe(out, rate, 4); // bytes per second
    appendLe(out, 1, 2);    // block align
    appendLe(out, 8, 2);    // bits per sample
    out.append("data");
    appendLe(out, quint32(samples.size()), 4);
    return out + samples;
}

// One square-lead note of 1/8 s then 1/8 s of rest: a quarter of a second in all. Reverb and
// chorus sends are off, so once the note has rung out the synthesiser is silent. `note`
// changes the bytes (and the pitch) so two calls can stand for two different tunes.
inline QByteArray tinyMidi(int note = 72)
{
    const auto key = static_cast<unsigned char>(note);
    const unsigned char bytes[] = {
        'M', 'T',  'h',  'd', 0, 0, 0, 6,  0, 0,    0,  1, 0, 96, // format 0, one track, 96 ticks a beat
        'M', 'T',  'r',  'k', 0, 0, 0, 23, 0, 0xB0, 91, 0,        // reverb send 0
        0,   0xB0, 93,   0,                                       // chorus send 0
        0,   0xC0, 80,                                            // Lead 1 (square)
        0,   0x90, key,  100,                                     // note on
        24,  0x80, key,  64,                                      // note off after 1/8 s (120 beats a minute)
        24,  0xFF, 0x2F, 0,                                       // end of track 1/8 s later
    };
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// About `seconds` of dense music: chords, a melody and a bass at 120 beats a minute, with
// reverb, some dozens of voices at once, as heavy for FluidSynth as an anthem. `transpose`
// changes the bytes, so two calls can stand for two different anthems.
inline QByteArray longMidi(int seconds, int transpose = 0)
{
    QByteArray track;
    const auto event = [&track](int delta, std::initializer_list<int> bytes) {
        // A delta time as a MIDI variable-length quantity, most significant group first.
        QByteArray groups(1, char(delta & 0x7F));
        for (delta >>= 7; delta > 0; delta >>= 7)
            groups.prepend(char(0x80 | (delta & 0x7F)));
        track += groups;
        for (int b : bytes)
            track.append(char(b));
    };
    event(0, {0xC0, 0});  // piano
    event(0, {0xC1, 56}); // trumpet
    event(0, {0xC2, 32}); // acoustic bass
    static const int roots[] = {60, 65, 67, 62};
    for (int beat = 0; beat < seconds * 2; ++beat) {
        const int root = roots[beat / 4 % 4] + transpose;
        const int melody = root + 12 + (beat % 3) * 2;
        const int chord[] = {root, root + 4, root + 7, root + 12};
        for (int note : chord)
            event(0, {0x90, note, 70});
        event(0, {0x92, root - 24, 90});
        event(0, {0x91, melody, 100});
        event(48, {0x81, melody, 64});
        event(0, {0x91, melody + 2, 100});
        event(44, {0x81, melody + 2, 64});
        for (int note : chord)
            event(0, {0x80, note, 64});
        event(0, {0x82, root - 24, 64});
        event(4, {0xB0, 7, 100}); // a no-op that carries the last ticks of the beat
    }
    event(0, {0xFF, 0x2F, 0});
    QByteArray out("MThd");
    out.append("\0\0\0\6\0\0\0\1\0\x60", 10); // format 0, one track, 96 ticks a beat
    out.append("MTrk");
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((track.size() >> shift) & 0xFF));
    return out + track;
}

// `seconds` of silence as MP3: MPEG 2.5 layer III frames, 8 kHz mono at 8 kbit/s, with nothing
// coded in them. 72 bytes hold 576 samples, so three hours take about 11 MB.
inline QByteArray silentMp3(int seconds)
{
    constexpr int kFrameBytes = 72;
    const qsizetype frames = qsizetype(seconds) * 8000 / 576;
    QByteArray out(frames * kFrameBytes, '\0');
    for (qsizetype i = 0; i < frames; ++i)
        out.replace(i * kFrameBytes, 4, "\xFF\xE3\x18\xC0", 4); // sync, 2.5 layer III, 8 kbit/s 8 kHz, mono
    return out;
}

// The CRC of an Ogg page (polynomial 0x04C11DB7, most significant bit first, from zero).
inline quint32 oggCrc(const char* bytes, qsizetype size)
{
    quint32 crc = 0;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= quint32(quint8(bytes[i])) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// An Ogg Vorbis file with its audio pages played `times` over: the pages after the headers are
// copied with their granule positions carried on, renumbered and checksummed again, and only
// the last one ends the stream. `times` as long for `times` as many audio bytes.
inline QByteArray repeatedOgg(const QByteArray& ogg, int times)
{
    struct Page {
        qsizetype at, size;
        qint64 granule;
    };
    QList<Page> pages;
    for (qsizetype at = 0; at + 27 <= ogg.size() && ogg.mid(at, 4) == "OggS";) {
        const auto* b = reinterpret_cast<const uchar*>(ogg.constData() + at);
        qsizetype size = 27 + b[26];
        for (int i = 0; i < b[26]; ++i)
            size += b[27 + i];
        pages.append({at, size, qFromLittleEndian<qint64>(b + 6)});
        at += size;
    }
    qsizetype audio = 0; // the headers end with granule position 0
    while (audio < pages.size() && pages[audio].granule == 0)
        ++audio;
    if (audio == pages.size())
        return ogg;
    const qint64 period = pages.last().granule;
    QByteArray out = ogg.left(pages[audio].at);
    quint32 sequence = quint32(audio);
    for (int copy = 0; copy < times; ++copy) {
        for (qsizetype i = audio; i < pages.size(); ++i) {
            QByteArray page = ogg.mid(pages[i].at, pages[i].size);
            auto* b = reinterpret_cast<uchar*>(page.data());
            const bool last = copy == times - 1 && i == pages.size() - 1;
            b[5] = last ? b[5] | 0x04 : b[5] & ~0x04; // end of stream
            if (pages[i].granule != -1)
                qToLittleEndian<qint64>(pages[i].granule + copy * period, b + 6);
            qToLittleEndian<quint32>(sequence++, b + 18);
            qToLittleEndian<quint32>(0, b + 22);
            qToLittleEndian<quint32>(oggCrc(page.constData(), page.size()), b + 22);
            out += page;
        }
    }
    return out;
}

} // namespace sound_fixtures
