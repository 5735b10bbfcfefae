#pragma once
// Opening a local file with the desktop's default action, without waiting.
#include <QString>
#include <functional>

namespace platform {

// Returns false when the file does not exist or nothing could open it. The path is
// handed over as a file URL, so it can never turn into a command line.
bool openWithDesktop(const QString& path);
// Tests record the request instead; an empty opener restores the desktop.
void setDesktopOpener(std::function<bool(const QString&)> opener);

} // namespace platform
