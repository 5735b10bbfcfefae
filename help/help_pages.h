#pragma once
// The help pages as the program shows them: compiled in as Qt resources under :/help/, so the
// help window always has them, whatever is or is not beside the program. Every page links
// help.css with type="text/css": Qt's text browser reads a linked style sheet only then.
#include <QList>
#include <QString>
#include <QUrl>

namespace help {

struct Page {
    QString title; // as the contents list shows it
    QString file;  // the page's file name, e.g. "learn.html"
};

// The pages in the order of the contents file (help.hhc), the one list of them that the
// Windows help file is made from too.
QList<Page> contents();

// Where a page of the help is read from, for a QTextBrowser.
QUrl pageUrl(const QString& file);

// The page the help opens on.
inline const QString kHomePage = QStringLiteral("index.html");

} // namespace help
