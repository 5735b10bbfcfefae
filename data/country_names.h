#pragma once
// Comparing a typed country name with the stored one: the fill-in quiz and the builder's
// check that no other name of a country could mean another must agree on what is equal.
#include <QString>
#include <QStringList>

namespace country_names {

// Half-width brackets as the full-width ones the names use: 刚果(金) is 刚果（金）.
inline QString foldBrackets(QString name)
{
    return name.replace(QLatin1Char('('), QChar(0xFF08)).replace(QLatin1Char(')'), QChar(0xFF09));
}

// Half- and full-width spaces (U+0020, U+3000) before and after the typed name: an input
// method commits them easily, and no name begins or ends with one.
inline QString trimSpaces(const QString& typed)
{
    const auto isSpace = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000); };
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && isSpace(typed[begin]))
        ++begin;
    while (end > begin && isSpace(typed[end - 1]))
        --end;
    return typed.mid(begin, end - begin);
}

// True when typed is the name or one of its other forms, exactly but for the brackets' width
// and spaces before and after it. Nothing else is forgiven: a space inside, another kind of
// blank, or a partial name stays wrong.
inline bool matches(const QString& typed, const QString& name, const QStringList& otherNames)
{
    const QString folded = foldBrackets(trimSpaces(typed));
    if (folded == foldBrackets(name))
        return true;
    for (const QString& other : otherNames)
        if (folded == foldBrackets(other))
            return true;
    return false;
}

} // namespace country_names
