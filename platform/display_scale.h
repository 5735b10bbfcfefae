#pragma once
// How large the whole game is drawn: every window is laid out on a fixed design of pixels
// (the main window is 602 × 602), and one scale factor, the device pixel ratio Qt draws
// with, makes all of it larger or smaller together.
#include <QRect>
#include <QSizeF>

class QWidget;

namespace platform {

constexpr int kDesignSide = 602;                       // the main window, the largest of the game's windows
constexpr int kScalePercents[] = {100, 125, 150, 200}; // the sizes a player may choose

// The scale to draw at: what the desktop asks, times the player's choice, but never more than
// lets the design fit the work area (the screen less its panels), in device pixels. Rounded
// down to a hundredth, so the fit stays a fit.
double gameScale(QSizeF workAreaPixels, double desktopScale, int playerPercent);

// The primary screen's scale and work area in device pixels, as the desktop set them.
double desktopScale();
QSizeF workAreaPixels();

// Draws every window from now on at the scale. Called before any window is shown.
void applyScale(double scale);

// Where a window of the size goes: centred in the work area, moved inside it where it would
// stick out.
QRect placedInside(const QRect& workArea, QSize size);
// Moves a top-level window to where placedInside puts it on the primary screen.
void placeInWorkArea(QWidget* window);

} // namespace platform
