#pragma once
// Opening a local file with the desktop's default action, without waiting; a test records the
// request through Outside::openFile.
#include <QString>

namespace platform {

// Returns false when the file does not exist or nothing could open it. The path is
// handed over as a file URL, so it can never turn into a command line.
bool openWithDesktop(const QString& path);

} // namespace platform
