#include "app/startup.h"
#include "platform/sound_player.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvanta"));
    // No display name: Qt would append it to every window title ("Orvanta Ver:1.0 — Orvanta").
    QApplication::setDesktopFileName(QStringLiteral("org.orvanta.Orvanta"));
    preparePlatform();
    runProgram(app, platform::Outside{}); // the real clock, boxes, desktop and disk
    // Its threads end here, while QApplication still exists.
    platform::SoundPlayer::instance().close();
    return 0;
}
