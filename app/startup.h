#pragma once
// Process start and exit.
#include "platform/outside.h"

class QApplication;

// Process-wide set-up done before any window: SDL hints, fonts, the style's pixmap cache,
// the sound device.
void preparePlatform();
// Makes the program's engines, loads the main window and runs the event loop until the main
// window is gone; the exit step runs on every path. outside is in force meanwhile. The result
// is always 0.
int runProgram(QApplication& app, platform::Outside outside);
