#include "platform/display_scale.h"

#include "platform/outside.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/private/qhighdpiscaling_p.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
// The factor Qt was started with (QT_SCALE_FACTOR): the part of the screen's ratio that the
// global factor replaces. The rest comes from the screen's own DPI.
double startingGlobalFactor()
{
    bool ok = false;
    const double fromEnvironment = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && fromEnvironment > 0 ? fromEnvironment : 1.0;
}

// The primary screen's ratio as the desktop set it, taken before the game first changes it.
double desktopRatio()
{
    static double ratio = 0;
    if (ratio == 0)
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            ratio = screen->devicePixelRatio();
    return ratio;
}
} // namespace

double gameScale(QSizeF workAreaPixels, double desktopScale, int playerPercent)
{
    const double fit = std::min(workAreaPixels.width(), workAreaPixels.height()) / kDesignSide;
    const double wanted = desktopScale * playerPercent / 100.0;
    return std::max(1.0, std::floor(std::min(wanted, fit) * 100.0 + 1e-9) / 100.0);
}

bool sizeFits(QSizeF workAreaPixels, double desktopScale, int playerPercent)
{
    const auto* offered = std::find(std::begin(kScalePercents), std::end(kScalePercents), playerPercent);
    if (offered == std::end(kScalePercents))
        return false;
    if (offered == std::begin(kScalePercents))
        return true;
    const double fit = std::min(workAreaPixels.width(), workAreaPixels.height()) / kDesignSide;
    const double wanted = desktopScale * playerPercent / 100.0;
    return wanted <= fit + 1e-9
           && gameScale(workAreaPixels, desktopScale, playerPercent)
                  > gameScale(workAreaPixels, desktopScale, *(offered - 1));
}

int designHeight(QSizeF workAreaPixels, double scale)
{
    const int held = int(std::floor(workAreaPixels.height() / scale + 1e-9));
    return std::clamp(held, kShortestDesignHeight, kDesignSide);
}

double desktopScale()
{
    return desktopRatio() > 0 ? desktopRatio() : 1.0;
}

QRect workArea(const QScreen* screen)
{
    return outside().workArea ? outside().workArea(screen) : screen->availableGeometry();
}

QSizeF workAreaPixels()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QSizeF(kDesignSide, kDesignSide);
    return QSizeF(workArea(screen).size()) * screen->devicePixelRatio();
}

void applyScale(double scale)
{
    if (desktopRatio() <= 0 || scale <= 0)
        return;
    // The screen's ratio is its own part times the global factor; only the latter is ours to set.
    QHighDpiScaling::setGlobalFactor(scale * startingGlobalFactor() / desktopRatio());
}

QRect placedInside(const QRect& workArea, QSize size)
{
    QRect placed(QPoint(), size);
    placed.moveCenter(workArea.center());
    placed.moveLeft(std::max(workArea.left(), std::min(placed.left(), workArea.right() - size.width() + 1)));
    placed.moveTop(std::max(workArea.top(), std::min(placed.top(), workArea.bottom() - size.height() + 1)));
    return placed;
}

void placeInWorkArea(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(placedInside(workArea(screen), window->size()).topLeft());
}

} // namespace platform
