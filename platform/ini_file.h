#pragma once
// USER.ini: reading a key, and saving keys so that every other section, key and comment
// stays as it was; the file and the section are created when missing. One model of the file
// serves both, so a save changes the very line a read finds.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace platform {

// The file as read at one moment, for settings read together (start-up's, a window's): one
// read of the file serves them all, however long it is. Keys are found as readIniKey finds
// them.
class IniSnapshot {
public:
    // Empty when the file is missing or cannot be read: every key then reads as its default.
    static IniSnapshot read(const QString& file);

    QString value(const QString& section, const QString& key, const QString& defaultText) const;
    // As readIniSection gives it.
    QList<std::pair<QString, QString>> section(const QString& section) const;

private:
    struct Section {
        QList<std::pair<QString, QString>> keys; // in the order of the file, the first of each name
        QHash<QString, qsizetype> byName;        // a key's name, ASCII letters lower case: its place
    };
    QHash<QString, Section> sections_; // by name, ASCII letters lower case
};

// A value may stand in double quotes, as hand-edited files sometimes have it.
QString readIniKey(const QString& file, const QString& section, const QString& key, const QString& defaultText);
// Sets all the keys given in one replacement of the file. Returns false when the file could
// not be written completely, or when it is a link (never written through); the old file is
// then left as it was, byte for byte.
bool writeIniKeys(const QString& file, const QString& section, const QList<std::pair<QString, QString>>& keysAndValues);
bool writeIniKey(const QString& file, const QString& section, const QString& key, const QString& value);

// Every key of a section with its value, in the order of the file; a key given twice counts
// once, as readIniKey finds it. Empty when the file or the section is missing.
QList<std::pair<QString, QString>> readIniSection(const QString& file, const QString& section);
// Takes the sections out, with their keys and the blank line a save put before them; comments
// and undecodable lines in them stay. One replacement of the file, as writeIniKeys; true
// without writing when there is nothing to remove.
bool removeIniSections(const QString& file, const QStringList& sections);

} // namespace platform
