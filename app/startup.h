#pragma once
// Process start and exit.
class QApplication;

// Process-wide set-up done before any window: fonts and the style's pixmap cache. The sound
// device opens once the splash is painted (窗口_主界面::创建完毕).
void 准备平台();
// Makes the program's engines, loads the main window and runs the event loop until the main
// window is gone; the exit step runs on every path. The result is always 0.
int 运行程序(QApplication& app);
