#include "modes/quiz/lookalike_flags.h"

#include <QFile>
#include <QRegularExpression>

namespace modes {
namespace {

bool isCode(const QString& text)
{
    static const QRegularExpression code(QStringLiteral("^[a-z]{2}$"));
    return code.match(text).hasMatch();
}

// Why a group cannot be used, or empty.
QString faultOf(const LookalikeFlags::Group& group)
{
    if (group.codes.size() < 2)
        return QStringLiteral("fewer than two codes");
    for (const QString& code : group.codes)
        if (!isCode(code))
            return QStringLiteral("\"%1\" is not a lower-case two-letter code").arg(code);
    if (QStringList(group.codes).removeDuplicates() != 0)
        return QStringLiteral("a code twice");
    if (group.line.isEmpty())
        return QStringLiteral("no line to tell them apart");
    return {};
}

} // namespace

LookalikeFlags LookalikeFlags::parse(const QByteArray& tsv, QStringList* problems)
{
    LookalikeFlags table;
    const QList<QByteArray> lines = tsv.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) { // the first is the header
        const QString text = QString::fromUtf8(lines[i]).trimmed();
        if (text.isEmpty())
            continue;
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        Group group;
        group.codes = text.left(tab).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        group.line = tab < 0 ? QString() : text.mid(tab + 1).trimmed();
        if (const QString fault = faultOf(group); !fault.isEmpty()) {
            if (problems)
                *problems << QStringLiteral("line %1: %2").arg(i + 1).arg(fault);
            continue;
        }
        table.groups_.append(group);
    }
    return table;
}

const LookalikeFlags& LookalikeFlags::builtIn()
{
    static const LookalikeFlags table = [] {
        QFile file(QStringLiteral(":/quiz/lookalike_flags.tsv"));
        return file.open(QIODevice::ReadOnly) ? parse(file.readAll()) : LookalikeFlags();
    }();
    return table;
}

QString LookalikeFlags::tellApart(const QString& code, const QString& otherCode) const
{
    if (code == otherCode)
        return {};
    for (const Group& group : groups_)
        if (group.codes.contains(code) && group.codes.contains(otherCode))
            return group.line;
    return {};
}

} // namespace modes
