#pragma once
// The game's size on screen: the player's choice of 100 / 125 / 150 / 200 %, kept in USER.ini
// ([显示设置] 窗口大小), and a small menu on the main window's title area to change it.
#include <QSize>
#include <QString>

#include <functional>

class QMenu;
class QWidget;
namespace platform {
class IniSnapshot;
}

// The percent saved in the file; 100 when it is missing or not one of the sizes offered.
int readSizePercent(const platform::IniSnapshot& settings);
int readSizePercent(const QString& settingsPath);
// Saves the percent with the all-or-nothing save of USER.ini; false when it could not be saved.
bool saveSizePercent(const QString& settingsPath, int percent);
// The scale the game is drawn at with the player's size on the primary screen as it is now.
double scaleForSize(int percent);
// Sets the scale every window is drawn at from the desktop, the work area and the player's size,
// and returns the main window's size at that scale. Called while no window is shown.
QSize applyDisplaySize(int percent);

// A menu under the heading 窗口大小 with one checkable entry per size (菜单项_100 …), the saved
// one (savedPercent) checked. Each time it opens, the sizes that make no difference on this screen (see
// platform::sizeFits) are greyed and say so. Picking one saves it and hands it to picked.
QMenu* makeSizeMenu(QWidget* window, const QString& settingsPath, int savedPercent,
                    const std::function<void(int percent)>& picked);
