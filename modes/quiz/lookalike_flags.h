#pragma once
// LookalikeFlags: the groups of flags children mix up (countries/lookalike_flags.tsv), each with
// a short line on how to tell them apart, shown on the answer screen after such a mix-up.
#include <QList>
#include <QString>
#include <QStringList>

namespace modes {

class LookalikeFlags {
public:
    struct Group {
        QStringList codes; // two or more country codes
        QString line;      // how to tell them apart, for a young child
    };

    // Reads the table: a header line, then one group a line, "codes<TAB>line", the codes
    // separated by spaces. A line that is not a group of two or more distinct codes with its
    // text goes into *problems, with its line number, and is left out.
    static LookalikeFlags parse(const QByteArray& tsv, QStringList* problems = nullptr);
    // The table built into the program; read once.
    static const LookalikeFlags& builtIn();

    const QList<Group>& groups() const { return groups_; }
    // The line of a group that holds both codes, or empty: the codes differ and are mixed up.
    QString tellApart(const QString& code, const QString& otherCode) const;

private:
    QList<Group> groups_;
};

} // namespace modes
