#pragma once
// Borderless top-level windows: no frame, dragged by any point, optionally cut to the shape of
// their picture (the splash and About windows, and the main window).
#include <QImage>
#include <QSize>

class QWidget;

namespace platform {

// Makes a top-level window borderless and lets the player drag it by any point.
void makeBorderlessDraggable(QWidget* window);
// A borderless window of its own in the taskbar (not a dialog tied to another window),
// of a fixed size, centred in the screen's work area and dragged by any point.
void setUpBorderlessWindow(QWidget* window, const QSize& size);
// Cuts the window to the picture: pure white pixels are removed (they neither show nor
// take clicks), everything else stays. A picture with a device pixel ratio (see sharpImage)
// cuts the outline on screen at that resolution.
void shapeToPicture(QWidget* window, const QImage& picture);

} // namespace platform
