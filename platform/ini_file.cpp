#include "platform/ini_file.h"

#include "platform/ini_lines.h"
#include "platform/safe_save.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// The structure of the file: a line is blank, a comment (';' or '#' first), a section
// header ("[name]", anything after the ']' ignored) or a key ("name=value"); names and
// values lose the spaces and tabs around them, and names compare with ASCII letters in
// either case. Keys before the first header, or after a '[' line without its ']', belong to
// no section a caller can name.

namespace platform {
namespace {

using ini::Line;
using ini::Lines;

// Far beyond any settings file: something that big is not ours to read or rewrite.
constexpr qint64 maxFileSize = 4 * 1024 * 1024;

enum class Read { Missing, Ok, Failed };

// One open, then everything is asked of the open file: between separate looks at the path,
// another process replacing the file (a rename) made a read fail now and then.
Read readOpenFile(int fd, Lines* ini)
{
    struct stat info {};
    // Only a regular file: a pipe or a device in its place would block the read or never end.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxFileSize)
        return Read::Failed;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return Read::Failed;
    // Asked for the size it has, not the most it may have: a read sets aside all it asks for.
    const QByteArray bytes = file.read(qint64(info.st_size) + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxFileSize)
        return Read::Failed;
    *ini = ini::split(bytes);
    return Read::Ok;
}

Read readLines(const QString& path, Lines* ini)
{
    const QByteArray name = QFile::encodeName(path);
    // A file missing at the first try may have been between a writer's steps: look once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Non-blocking, so that a FIFO in the file's place cannot hold up the open itself.
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                continue;
            return Read::Failed;
        }
        const Read result = readOpenFile(fd, ini);
        ::close(fd);
        return result;
    }
    return Read::Missing;
}

bool isIniSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimmedIni(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isIniSpace(text[begin]))
        ++begin;
    while (end > begin && isIniSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

bool sameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a[i].unicode()) != lower(b[i].unicode()))
            return false;
    }
    return true;
}

// The form in which two names compare equal exactly when sameName says so.
QString foldedName(QString name)
{
    for (QChar& c : name) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return name;
}

bool isQuoted(const QString& value)
{
    return value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
}

// A value that would not read back as it stands (spaces at its ends, quotes around it) is
// written in quotes.
QString storedForm(const QString& value)
{
    return trimmedIni(value) != value || isQuoted(value) ? u'"' + value + u'"' : value;
}

// Unclosed: a '[' line without its ']'. It ends the section before it.
enum class Kind { Blank, Comment, Section, Unclosed, Key, Other };

struct Entry {
    Kind kind = Kind::Other;
    QString name;  // of a section or key
    QString value; // of a key
};

Entry parse(const Line& line)
{
    Entry entry;
    if (!line.text)
        return entry; // junk is kept but says nothing
    const QString t = trimmedIni(line.decoded);
    if (t.isEmpty()) {
        entry.kind = Kind::Blank;
    } else if (t.front() == u';' || t.front() == u'#') {
        entry.kind = Kind::Comment;
    } else if (t.front() == u'[') {
        const qsizetype close = t.indexOf(u']');
        entry.kind = close < 0 ? Kind::Unclosed : Kind::Section;
        if (close >= 0)
            entry.name = trimmedIni(QStringView(t).mid(1, close - 1));
    } else if (const qsizetype equals = t.indexOf(u'='); equals > 0) {
        entry.kind = Kind::Key;
        entry.name = trimmedIni(QStringView(t).left(equals));
        const QString value = trimmedIni(QStringView(t).mid(equals + 1));
        entry.value = isQuoted(value) ? value.mid(1, value.size() - 2) : value;
    }
    return entry;
}

struct Place {
    qsizetype key = -1;         // the line holding the key
    qsizetype insertAfter = -1; // where a new key would go: -1 when the section is missing
};

// With a key given twice, or a section given twice, the first such key in the file counts.
// A new key goes after the last key of the section's first occurrence.
Place find(const Lines& ini, const QString& section, const QString& key)
{
    Place place;
    bool inSection = false, inFirstSection = false;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const Entry entry = parse(ini.lines[i]);
        if (entry.kind == Kind::Section || entry.kind == Kind::Unclosed) {
            inSection = entry.kind == Kind::Section && sameName(entry.name, section);
            inFirstSection = inSection && place.insertAfter < 0;
            if (inFirstSection)
                place.insertAfter = i;
        } else if (entry.kind == Kind::Key && inSection) {
            if (sameName(entry.name, key)) {
                place.key = i;
                return place;
            }
            if (inFirstSection)
                place.insertAfter = i;
        }
    }
    return place;
}

Line changedLine(const QString& text)
{
    Line line;
    line.text = line.changed = true;
    line.decoded = text;
    return line;
}

void setKey(Lines* ini, const QString& section, const QString& key, const QString& value)
{
    const Line entry = changedLine(key + u'=' + storedForm(value));
    const Place place = find(*ini, section, key);
    if (place.key >= 0) {
        ini->lines[place.key] = entry;
    } else if (place.insertAfter >= 0) {
        ini->lines.insert(place.insertAfter + 1, entry);
    } else {
        if (!ini->lines.isEmpty() && parse(ini->lines.last()).kind != Kind::Blank)
            ini->lines << changedLine(QString());
        ini->lines << changedLine(u'[' + section + u']') << entry;
    }
}

bool isHeader(Kind kind)
{
    return kind == Kind::Section || kind == Kind::Unclosed;
}

bool namedIn(const QString& name, const QStringList& sections)
{
    return std::any_of(sections.begin(), sections.end(), [&](const QString& s) { return sameName(name, s); });
}

// Drops each line the sections consist of: header, keys and blank lines, and the blank line
// setKey put before a section it added. False when there was no such section.
bool dropSections(Lines* ini, const QStringList& sections)
{
    QList<Line> kept;
    bool dropping = false, dropped = false;
    for (const Line& line : std::as_const(ini->lines)) {
        const Entry entry = parse(line);
        if (isHeader(entry.kind)) {
            dropping = entry.kind == Kind::Section && namedIn(entry.name, sections);
            if (dropping && !kept.isEmpty() && parse(kept.last()).kind == Kind::Blank)
                kept.removeLast();
        }
        const bool ours = dropping && (isHeader(entry.kind) || entry.kind == Kind::Key || entry.kind == Kind::Blank);
        dropped = dropped || ours;
        if (!ours)
            kept << line;
    }
    ini->lines = kept;
    return dropped;
}

// What each line tells a reader: its text, or nothing for a blank line, a comment or junk.
QStringList meanings(const QList<Line>& lines)
{
    QStringList result;
    for (const Line& line : lines) {
        const Kind kind = parse(line).kind;
        result << (line.text && kind != Kind::Blank && kind != Kind::Comment ? line.decoded : QString());
    }
    return result;
}

// GBK when the file reads back in GBK as the same lines. Converting a UTF-8 file can fail
// that: its junk may decode as GBK text (a section header, say), GBK text can look like
// UTF-8 to the encoding guess, and junk at the very start may begin with a BOM. Such a file
// is written as UTF-8 with a BOM, which cannot be misread; junk that would then decode as
// a line that says something is commented out.
bool encodeFaithfully(Lines ini, QByteArray* bytes)
{
    const QStringList wanted = meanings(ini.lines);
    const auto readsBack = [&](bool utf8) {
        const Lines back = ini::split(*bytes);
        return back.utf8 == utf8 && meanings(back.lines) == wanted;
    };
    if (ini::join(ini, false, bytes) && readsBack(false))
        return true;
    for (Line& line : ini.lines) {
        QString decoded;
        if (!line.text && ini::decodesAsUtf8Text(line.raw, &decoded)
            && !meanings({Line{line.raw, true, decoded}}).front().isNull())
            line.raw.prepend("; ");
    }
    return ini::join(ini, true, bytes) && readsBack(true);
}

bool validName(const QString& name, const QString& forbidden)
{
    if (trimmedIni(name).isEmpty() || trimmedIni(name) != name)
        return false;
    for (QChar c : name) {
        if (c == u'\r' || c == u'\n' || forbidden.contains(c))
            return false;
    }
    return true;
}

bool validRequest(const QString& section, const QList<std::pair<QString, QString>>& keysAndValues)
{
    if (!validName(section, QStringLiteral("]")))
        return false;
    for (const auto& [key, value] : keysAndValues) {
        if (!validName(key, QStringLiteral("=;#[")) || value.contains(u'\r') || value.contains(u'\n'))
            return false;
    }
    return true;
}

// A file someone made read-only is meant to stay as it is: its permission bits are asked
// too, as root may write anything.
bool mayReplace(const QString& file)
{
    const QFileInfo info(file);
    const auto writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.isWritable() && (info.permissions() & writeBits);
}

} // namespace

QString readIniKey(const QString& file, const QString& section, const QString& key, const QString& defaultText)
{
    Lines ini;
    if (readLines(file, &ini) != Read::Ok)
        return defaultText;
    const qsizetype line = find(ini, section, key).key;
    return line < 0 ? defaultText : parse(ini.lines[line]).value;
}

bool writeIniKeys(const QString& file, const QString& section, const QList<std::pair<QString, QString>>& keysAndValues)
{
    // A link is never written through: its target may be any file anywhere.
    if (!validRequest(section, keysAndValues) || QFileInfo(file).isSymLink())
        return false;
    Lines ini;
    switch (readLines(file, &ini)) {
    case Read::Failed: return false;
    case Read::Ok:
        if (!mayReplace(file))
            return false;
        break;
    case Read::Missing: break;
    }
    for (const auto& [key, value] : keysAndValues)
        setKey(&ini, section, key, value);
    QByteArray bytes;
    return encodeFaithfully(ini, &bytes) && replaceFileContents(file, bytes);
}

bool writeIniKey(const QString& file, const QString& section, const QString& key, const QString& value)
{
    return writeIniKeys(file, section, {{key, value}});
}

QList<std::pair<QString, QString>> readIniSection(const QString& file, const QString& section)
{
    QList<std::pair<QString, QString>> keys;
    Lines ini;
    if (readLines(file, &ini) != Read::Ok)
        return keys;
    QSet<QString> seen;
    bool inSection = false;
    for (const Line& line : std::as_const(ini.lines)) {
        const Entry entry = parse(line);
        if (isHeader(entry.kind))
            inSection = entry.kind == Kind::Section && sameName(entry.name, section);
        else if (entry.kind == Kind::Key && inSection && !seen.contains(foldedName(entry.name))) {
            seen.insert(foldedName(entry.name));
            keys.append({entry.name, entry.value});
        }
    }
    return keys;
}

bool removeIniSections(const QString& file, const QStringList& sections)
{
    Lines ini;
    switch (readLines(file, &ini)) {
    case Read::Failed: return false;
    case Read::Missing: return true;
    case Read::Ok: break;
    }
    if (!dropSections(&ini, sections))
        return true;
    QByteArray bytes;
    return !QFileInfo(file).isSymLink() && mayReplace(file) && encodeFaithfully(ini, &bytes)
           && replaceFileContents(file, bytes);
}

} // namespace platform
