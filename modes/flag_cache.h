#pragma once
// Flags drawn ahead of time for the flag boxes of the learn and quiz windows. A few flags
// carry a coat of arms that takes tens of milliseconds to draw from its SVG (the Dominican
// Republic's about 90 ms), too long between a press and the next question or a selection
// and its flag. While such a window is open, a worker thread draws every country's flag for
// the window's box size; the box then gets a finished picture. A flag not drawn yet is
// shown from its stored SVG, as before.
#include <QByteArray>
#include <QSize>

namespace modes {

// Starts drawing the flags of the current database for boxes of this inner pixel size.
// Flags already drawn from the same stored bytes are kept. GUI thread.
void prepareFlags(const QSize& pixelSize);
// True once every flag asked for by the last prepareFlags is drawn.
bool flagsPrepared();
// Stops the drawing, waiting for the flag in hand; what is drawn stays.
void stopPreparingFlags();
// Goes to the record and returns its flag as picture bytes for a box of that inner pixel
// size: the finished picture when there is one, else the stored SVG. GUI thread.
QByteArray flagFor(int record, const QSize& pixelSize);

} // namespace modes
