#pragma once
// How large the whole game is drawn: every window is laid out on a fixed design of pixels
// (the main window is 602 × 602), and one scale factor, the device pixel ratio Qt draws
// with, makes all of it larger or smaller together.
#include <QRect>
#include <QSizeF>

class QScreen;
class QWidget;

namespace platform {

constexpr int kDesignSide = 602;                       // the main window, the largest of the game's windows
constexpr int kScalePercents[] = {100, 125, 150, 200}; // the sizes a player may choose
// A work area shorter than the design (a 1024 × 600 netbook, with or without a panel) gets a
// main window cut short at the foot of its hills, down to this height, since Qt draws widgets
// wrongly at scales below 1 and the game is never drawn smaller than its design.
constexpr int kShortestDesignHeight = 570;

// The scale to draw at: what the desktop asks, times the player's choice, but never more than
// lets the design fit the work area (the screen less its panels), in device pixels, and never
// below 1. Rounded down to a hundredth, so the fit stays a fit.
double gameScale(QSizeF workAreaPixels, double desktopScale, int playerPercent);
// Whether the player's size makes a difference on this work area, so the menu offers it: 100 %
// always (the game fits itself to the work area); a larger size only when the design drawn at
// that size fits the work area and comes out larger than the next smaller size.
bool sizeFits(QSizeF workAreaPixels, double desktopScale, int playerPercent);
// The main window's height at the scale: the design's, or what the work area holds where that
// is less, but not below kShortestDesignHeight.
int designHeight(QSizeF workAreaPixels, double scale);

// The primary screen's scale and work area in device pixels, as the desktop set them.
double desktopScale();
QSizeF workAreaPixels();
// The part of the screen the desktop's panels leave free, in window pixels.
QRect workArea(const QScreen* screen);

// Draws every window from now on at the scale. Called before any window is shown.
void applyScale(double scale);

// Where a window of the size goes: centred in the work area, moved inside it where it would
// stick out.
QRect placedInside(const QRect& workArea, QSize size);
// Moves a top-level window to where placedInside puts it on the primary screen.
void placeInWorkArea(QWidget* window);

} // namespace platform
