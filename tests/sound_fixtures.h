#pragma once
// Small sounds made in memory for the sound playback tests and benchmark.
#include <QByteArray>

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
    appendLe(out, 1, 2);    // PCM
    appendLe(out, 1, 2);    // mono
    appendLe(out, rate, 4);
    appendLe(out, rate, 4); // bytes per second
    appendLe(out, 1, 2);    // block align
    appendLe(out, 8, 2);    // bits per sample
    out.append("data");
    appendLe(out, quint32(samples.size()), 4);
    return out + samples;
}

// One square-lead note of 1/8 s then 1/8 s of rest: a quarter of a second in all. Reverb and
// chorus sends are off, so once the note has rung out the synthesiser is silent.
inline QByteArray tinyMidi()
{
    static const unsigned char bytes[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, // format 0, one track, 96 ticks a beat
        'M', 'T', 'r', 'k', 0, 0, 0, 23,
        0, 0xB0, 91, 0,       // reverb send 0
        0, 0xB0, 93, 0,       // chorus send 0
        0, 0xC0, 80,          // Lead 1 (square)
        0, 0x90, 72, 100,     // note on C5
        24, 0x80, 72, 64,     // note off after 1/8 s (120 beats a minute)
        24, 0xFF, 0x2F, 0,    // end of track 1/8 s later
    };
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace sound_fixtures
