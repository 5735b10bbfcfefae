#pragma once
// Docking one child window at a time into the main window's work area, and the way into
// and out of the four modes.
class QWidget;
class QLabel;
class QAbstractButton;
class QPushButton;

enum class 子窗口 { 欢迎, 学知识, 选国旗, 选国名, 填国名 };

void 子程序_转移模式按钮事件();
// The one mode handler: the click handler of 按钮学习, reached by all four mode buttons.
void 模式按钮_被单击(QPushButton* source);
void 子程序_停靠子窗口(QWidget* window, QLabel* titleLabel);
void 子程序_切换子窗口(子窗口 which);
void 子程序_返回主界面(QWidget* window, QAbstractButton* stateButton);
void 子程序_禁用模式按钮();
void 子程序_启用模式按钮();
// The welcome window at start-up, loaded directly rather than through 子程序_切换子窗口.
void 载入欢迎窗口();
// The child window docked now, or nullptr.
QWidget* 当前子窗口();
