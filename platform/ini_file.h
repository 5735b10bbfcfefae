#pragma once
// USER.ini: reading a key, and saving keys so that every other section, key and comment
// stays as it was; the file and the section are created when missing. One model of the file
// serves both, so a save changes the very line a read finds.
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace platform {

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
