#pragma once
// Process start and the exit step.
class QApplication;

// Creates the speech engine, loads the main window and runs the event loop until the main
// window is gone. The exit step runs on every path; the result is always 0.
int 运行程序(QApplication& app);
// Destroys the speech engine and forgets the settings path.
void 退出步骤();
// Process-wide set-up done before any window: fonts, icon, sound device.
void 准备平台();
