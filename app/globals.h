#pragma once
// The running program's parts by the names the game's routines use, for the tests that
// look at them. No window reaches for these: each is handed what it needs.
#include <QString>

class CountryDatabase;
class Program;
class SpeechEngine;
class QWidget;
class 窗口_主界面;

CountryDatabase& 国家数据库();     // the country database "data" of the running program
SpeechEngine* 朗读对象();          // the speech engine, nullptr when no program runs
QString 配置文件名();              // full path of USER.ini
int 限时秒数();                    // seconds left in a timed quiz run
窗口_主界面* 主窗口();             // the main window while it exists, else nullptr
QWidget* 当前子窗口();             // the window docked now, or nullptr

// The main window's routines by their names.
void 子程序_应用限时();
void 子程序_显示当前时间();
void 子程序_重置计分();
// +1 for a right answer; anything else counts as wrong.
void 子程序_判定答案(int value);
void 子程序_成绩报告();

// Set by the program and the main window as they come and go.
void setCurrentProgram(Program* program);
void 设置主窗口(窗口_主界面* window);
