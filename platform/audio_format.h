#pragma once
// What kind of audio a play() was handed, from the first bytes alone.
#include <QByteArray>

namespace platform {

enum class Format {
    None,       // not audio we play
    Sampled,    // WAV (or AIFF, VOC): small, decoded at once
    Midi,       // rendered by FluidSynth on the worker, heard while it renders
    Compressed, // OGG, MP3, FLAC: may be long, decoded on the worker
};

Format formatOf(const QByteArray& bytes);

} // namespace platform
