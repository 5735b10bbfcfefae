#pragma once
// The program's global state, shared by its windows.
#include <QString>

class SpeechEngine;
class CountryDatabase;
class 窗口_主界面;

extern int 限时秒数;              // seconds left in a timed quiz run
extern SpeechEngine* 朗读对象;     // the one speech engine, for the whole process
extern QString 配置文件名;         // full path of USER.ini

CountryDatabase& 国家数据库();     // the country database "data"
窗口_主界面* 主窗口();             // the main window while it exists, else nullptr
void 设置主窗口(窗口_主界面* window);
