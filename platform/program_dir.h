#pragma once
// The program directory and the paths built from it.
#include <QString>

namespace platform {

// Directory of the executable with links resolved, without a trailing separator; a test
// points the program at a fixture directory through Outside::programDirectory.
QString programDirectory();
// Program directory joined with a file name using the platform's separator.
QString programPath(const QString& fileName);
bool fileExists(const QString& path);
// Where USER.ini lives: the program directory when it is writable, else the user's
// configuration directory, so a saved setting is never silently lost.
QString settingsFilePath(const QString& fileName);

} // namespace platform
