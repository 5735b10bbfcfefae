#include "platform/shell.h"

#include "platform/outside.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform {
bool openWithDesktop(const QString& path)
{
    if (const auto open = outside().openFile)
        return open(path);
    if (!QFileInfo(path).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace platform
