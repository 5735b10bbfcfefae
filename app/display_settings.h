#pragma once
// The game's size on screen: the player's choice of 100 / 125 / 150 / 200 %, kept in USER.ini
// ([显示设置] 窗口大小), and a small menu on the main window's title area to change it.
#include <QString>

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
// Sets the scale every window is drawn at from the desktop, the work area and the saved choice.
// Called before the first window is shown.
void applyDisplaySize(const platform::IniSnapshot& settings);

// A menu 窗口大小 with one checkable entry per size (菜单项_100 …), the saved one checked.
// Picking one saves it; the game is drawn at that size, clamped to what fits, from the next start.
QMenu* makeSizeMenu(QWidget* window, const QString& settingsPath, int savedPercent);
