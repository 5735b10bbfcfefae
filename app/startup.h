#pragma once
// Process start and exit.
#include "platform/outside.h"

class QApplication;

// Process-wide set-up done before any window: fonts, Qt's Chinese texts and the style's pixmap cache. The sound
// device opens once the splash is painted (窗口_主界面::创建完毕).
void preparePlatform();
// Makes the program's engines, loads the main window and runs the event loop until the main
// window is gone; the exit step runs on every path. outside is in force meanwhile. The result
// is always 0.
int runProgram(QApplication& app, platform::Outside outside);
