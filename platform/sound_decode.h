#pragma once
// Compressed anthems (OGG Vorbis or Opus, MP3, FLAC) decoded by libsndfile a piece at a time
// into the buffers MIDI renders into (midi_render.h), at the mixer's rate, so they play while
// the decode goes on. Decoding stops at an anthem's length: a few megabytes of compressed
// silence may hold hours, and decoding them whole took gigabytes.
//
// Threads: runs on the sound player's decoder thread, the only writer of `into`.
#include "platform/midi_render.h"

#include <QByteArray>
#include <functional>

namespace platform {

// Decodes `bytes` into `into`, converted to `frequency`, until the sound ends, `into` is full,
// or `stale` says the decode is no longer wanted (checked between small pieces). `onLead` is
// called once, when enough is decoded for playback to start; returning false gives up. Returns
// false when given up; bytes libsndfile cannot read leave `into` empty.
bool decodeCompressed(const QByteArray& bytes, int frequency, RenderedMidi& into, const std::function<bool()>& stale,
                      const std::function<bool()>& onLead);

} // namespace platform
