#include "help/help_pages.h"

#include <QFile>
#include <QRegularExpression>

namespace help {

QList<Page> contents()
{
    QFile file(QStringLiteral(":/help/help.hhc"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    // Each entry is a sitemap object: its name, then the page it leads to.
    static const QRegularExpression entry(
        QStringLiteral(R"re(<param name="Name" value="([^"]*)">\s*<param name="Local" value="([^"]*)">)re"));
    QList<Page> pages;
    for (const QRegularExpressionMatch& m : entry.globalMatch(text))
        pages.append({m.captured(1), m.captured(2)});
    return pages;
}

QUrl pageUrl(const QString& file)
{
    return QUrl(QStringLiteral("qrc:/help/") + file);
}

} // namespace help
