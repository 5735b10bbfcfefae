#include "assets/assets.h"

#include <QFile>

namespace assets {
QByteArray bytes(const QString& resourcePath)
{
    QFile file(resourcePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace assets
