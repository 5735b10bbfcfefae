#pragma once
// The program's embedded pictures, tune and sounds (Qt resources made at build time from
// the text sources in assets/).
#include <QByteArray>
#include <QString>

namespace assets {
inline const QString kBackground = QStringLiteral(":/assets/background.jpg"); // 602 x 602 sky
inline const QString kWorkArea = QStringLiteral(":/assets/workarea.jpg");     // 440 x 480, cut at (120, 40)
inline const QString kTitleBar = QStringLiteral(":/assets/titlebar.jpg");     // 250 x 50, light blue
inline const QString kShape = QStringLiteral(":/assets/shape.png");           // 478 x 432, white = transparent
inline const QString kCyanTile = QStringLiteral(":/assets/cyan_tile.jpg");    // 275 x 40
inline const QString kIconPrefix = QStringLiteral(":/assets/icon_");          // icon_<size>.png: 16 24 32 48 64 128 256
inline const QString kMinimise = QStringLiteral(":/assets/minimise_"); // <state>.png: normal hover pressed, 16 x 16
inline const QString kExit = QStringLiteral(":/assets/exit_");
inline const QString kMusic = QStringLiteral(":/assets/music_");
inline const QString kTune = QStringLiteral(":/assets/tune.mid");        // format 1 MIDI, loops seamlessly
inline const QString kRightSound = QStringLiteral(":/assets/right.wav"); // 8-bit mono 22050 Hz, ~0.72 s
inline const QString kWrongSound = QStringLiteral(":/assets/wrong.wav"); // 8-bit mono 22050 Hz, ~0.52 s

QByteArray bytes(const QString& resourcePath);
} // namespace assets
