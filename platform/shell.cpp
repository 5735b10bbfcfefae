#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform {
namespace {
std::function<bool(const QString&)>& opener()
{
    static std::function<bool(const QString&)> o;
    return o;
}
} // namespace

bool openWithDesktop(const QString& path)
{
    if (opener())
        return opener()(path);
    if (!QFileInfo(path).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void setDesktopOpener(std::function<bool(const QString&)> o)
{
    opener() = std::move(o);
}

} // namespace platform
