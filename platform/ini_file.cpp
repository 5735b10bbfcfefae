#include "platform/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStringList>
#include <QStringDecoder>

// Only the char interface is used, on UTF-8 text: no wide-character converter needed.
// Debian's header hides the template bodies behind SI_IMPLEMENTATION; taking them here
// keeps SimpleIni header-only, without its ICU-linked shared library.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <iconv.h>

// USER.ini is GBK on disk because the original Windows program wrote it so and its users'
// files must keep working. Files are handled line by line: a line that decodes is text,
// anything else (binary junk, a stray byte) is kept byte for byte, so a save changes only
// the key it writes. GB18030 stands in for GBK: it is GBK for every character GBK has and
// can still hold anything else a user typed, so nothing is lost on the way through.

namespace platform {
namespace {

// Far beyond any settings file: something that big is not ours to read or rewrite.
constexpr qint64 maxFileSize = 4 * 1024 * 1024;
const QByteArray utf8Bom("\xEF\xBB\xBF");

struct Line {
    QByteArray raw;   // as on disk, without the line end
    bool text = false;
    QString decoded;  // when text
    bool changed = false;
};

struct IniLines {
    bool utf8 = false;
    QList<Line> lines;
};

// iconv in one piece; false when the input is not valid in the source encoding.
bool convert(const char* from, const char* to, const QByteArray& in, QByteArray* out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    out->resize(in.size() * 4 + 16);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = size_t(in.size());
    char* outPtr = out->data();
    size_t outLeft = size_t(out->size());
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1)
                    && iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != size_t(-1);
    iconv_close(cd);
    out->resize(ok ? out->size() - qsizetype(outLeft) : 0);
    return ok;
}

bool isBinary(const QByteArray& line)
{
    for (char c : line) {
        if ((uchar(c) < 0x20 && c != '\t') || c == 0x7F)
            return true;
    }
    return false;
}

bool isAscii(const QByteArray& line)
{
    for (char c : line) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

bool decodeUtf8(const QByteArray& bytes, QString* text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool decodeGbk(const QByteArray& bytes, QString* text)
{
    QByteArray utf8;
    if (!convert("GB18030", "UTF-8", bytes, &utf8))
        return false;
    *text = QString::fromUtf8(utf8);
    return true;
}

// A BOM says UTF-8. Without one, UTF-8 is chosen when more non-ASCII lines are valid
// UTF-8 than not: real GBK text is almost never valid UTF-8, and one damaged line does
// not turn a UTF-8 file into GBK.
IniLines split(QByteArray bytes)
{
    IniLines ini;
    // Windows editors also save "Unicode", UTF-16 with a BOM. Left as bytes, a save would
    // break its line ends; taken as UTF-8 text, it is written back like any editor's file.
    const bool littleEndian = bytes.startsWith("\xFF\xFE"), bigEndian = bytes.startsWith("\xFE\xFF");
    if (littleEndian || bigEndian) {
        QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
        if (!decoder.hasError())
            bytes = utf8Bom + text.toUtf8();
    }
    if (bytes.startsWith(utf8Bom)) {
        ini.utf8 = true;
        bytes.remove(0, utf8Bom.size());
    }
    QList<QByteArray> raws = bytes.split('\n');
    if (!raws.isEmpty() && raws.last().isEmpty())
        raws.removeLast();  // after the last line end
    int utf8Lines = 0, otherLines = 0;
    QString scratch;
    for (QByteArray& raw : raws) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (!isBinary(raw) && !isAscii(raw))
            ++(decodeUtf8(raw, &scratch) ? utf8Lines : otherLines);
    }
    ini.utf8 = ini.utf8 || utf8Lines > otherLines;
    for (const QByteArray& raw : raws) {
        Line line;
        line.raw = raw;
        line.text = !isBinary(raw) && (ini.utf8 ? decodeUtf8(raw, &line.decoded) : decodeGbk(raw, &line.decoded));
        ini.lines << line;
    }
    return ini;
}

enum class Read { Missing, Ok, Failed };

Read readLines(const QString& path, IniLines* ini)
{
    QFile file(path);
    if (!file.exists())
        return Read::Missing;
    // Only a regular file: a pipe or a device in its place would block the read or never end.
    if (!QFileInfo(path).isFile() || file.size() > maxFileSize || !file.open(QIODevice::ReadOnly))
        return Read::Failed;
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxFileSize)
        return Read::Failed;
    *ini = split(bytes);
    return Read::Ok;
}

// SimpleIni's notion of blank space and of equal names (ASCII letters ignore case).
bool isIniSpace(QChar c) { return c == u' ' || c == u'\t'; }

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
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

// Unclosed: a '[' line without its ']'. It still ends the section before it: SimpleIni
// files the keys after it under a name no caller can ask for.
enum class Kind { Blank, Comment, Section, Unclosed, Key, Other };

// Classifies a text line the way SimpleIni parses it, so the line the writer changes is
// the one the reader finds.
Kind classify(const QString& line, QString* name)
{
    const QString t = trimmedIni(line);
    if (t.isEmpty())
        return Kind::Blank;
    if (t.front() == u';' || t.front() == u'#')
        return Kind::Comment;
    if (t.front() == u'[') {
        const qsizetype close = t.indexOf(u']');
        if (close < 0)
            return Kind::Unclosed;
        *name = trimmedIni(QStringView(t).mid(1, close - 1));
        return Kind::Section;
    }
    const qsizetype equals = t.indexOf(u'=');
    if (equals <= 0)
        return Kind::Other;
    *name = trimmedIni(QStringView(t).left(equals));
    return name->isEmpty() ? Kind::Other : Kind::Key;
}

// What a line says to the reader: its text, or nothing for a blank line, a comment or a
// line that is not text.
QString meaning(const Line& line)
{
    QString name;
    if (!line.text)
        return {};
    const Kind kind = classify(line.decoded, &name);
    return kind == Kind::Blank || kind == Kind::Comment ? QString() : line.decoded;
}

QStringList meanings(const QList<Line>& lines)
{
    QStringList result;
    for (const Line& line : lines)
        result << meaning(line);
    return result;
}

// Lines not changed go back as they came when the file keeps its encoding; junk always does.
bool encodeLine(const Line& line, bool sourceIsUtf8, bool targetIsUtf8, QByteArray* out)
{
    if (!line.text || (!line.changed && sourceIsUtf8 == targetIsUtf8)) {
        *out = line.raw;
        return true;
    }
    if (targetIsUtf8) {
        *out = line.decoded.toUtf8();
        return true;
    }
    return convert("UTF-8", "GB18030", line.decoded.toUtf8(), out);
}

// CR LF as the original wrote it: Windows editors and programs that read USER.ini
// expect it.
bool encodeFile(const IniLines& ini, bool targetIsUtf8, QByteArray* bytes)
{
    *bytes = targetIsUtf8 ? utf8Bom : QByteArray();
    QByteArray encoded;
    for (const Line& line : ini.lines) {
        if (!encodeLine(line, ini.utf8, targetIsUtf8, &encoded))
            return false;
        *bytes += encoded + "\r\n";
    }
    return true;
}

// GBK when the file reads back in GBK as the same lines. Converting a UTF-8 file can fail
// that: its junk may decode as GBK text (a section header, say), GBK text can look like
// UTF-8 to the encoding guess, and junk at the very start may begin with a BOM. Such a file
// is written as UTF-8 with a BOM, which cannot be misread; junk that would then decode as
// a live line is commented out.
bool encodeFaithfully(IniLines ini, QByteArray* bytes)
{
    const QStringList wanted = meanings(ini.lines);
    const auto readsBack = [&](bool utf8) {
        const IniLines back = split(*bytes);
        return back.utf8 == utf8 && meanings(back.lines) == wanted;
    };
    if (encodeFile(ini, false, bytes) && readsBack(false))
        return true;
    for (Line& line : ini.lines) {
        QString decoded;
        if (!line.text && !isBinary(line.raw) && decodeUtf8(line.raw, &decoded)
            && !meaning({line.raw, true, decoded}).isNull())
            line.raw.prepend("; ");
    }
    return encodeFile(ini, true, bytes) && readsBack(true);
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

} // namespace

QString readIniKey(const QString& file, const QString& section, const QString& key,
                   const QString& defaultText)
{
    IniLines ini;
    if (readLines(file, &ini) != Read::Ok)
        return defaultText;
    // SimpleIni reads the decoded text; junk lines are left out as blank lines. It would
    // also drop a BOM the first line begins with, which the writer keeps as part of the
    // line: the leading line end keeps both seeing the same first line.
    // An unclosed '[' line with only blanks after the '[' would send SimpleIni looking for
    // the ']' on the lines below; a stand-in that stays on its line keeps it unclosed.
    QByteArray utf8("\n");
    QString name;
    for (const Line& line : ini.lines) {
        if (line.text)
            utf8 += classify(line.decoded, &name) == Kind::Unclosed ? QByteArray("[?") : line.decoded.toUtf8();
        utf8 += '\n';
    }
    CSimpleIniA parser(/*isUtf8*/ true, /*multiKey*/ true, /*multiLine*/ false);
    if (parser.LoadData(utf8.constData(), size_t(utf8.size())) < 0)
        return defaultText;
    // With a key given twice, the first one counts, as the writer changes the first.
    CSimpleIniA::TNamesDepend values;
    if (!parser.GetAllValues(section.toUtf8().constData(), key.toUtf8().constData(), values))
        return defaultText;
    values.sort(CSimpleIniA::Entry::LoadOrder());
    return QString::fromUtf8(values.front().pItem);
}

bool writeIniKey(const QString& file, const QString& section, const QString& key,
                 const QString& value)
{
    if (!validName(section, QStringLiteral("]")) || !validName(key, QStringLiteral("=;#["))
        || value.contains(u'\r') || value.contains(u'\n'))
        return false;

    IniLines ini;
    const QFileInfo info(file);
    switch (readLines(file, &ini)) {
    case Read::Failed:
        return false;
    case Read::Ok: {
        // Checked by its permission bits too: root may write anything, but a settings file
        // someone made read-only is meant to stay as it is.
        const auto writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        if (!info.isWritable() || !(info.permissions() & writeBits))
            return false;
        break;
    }
    case Read::Missing:
        break;
    }

    Line entry;
    entry.text = entry.changed = true;
    entry.decoded = key + u'=' + value;

    // The first such key in the file is replaced; a new key goes after the last key of the
    // section's first occurrence.
    qsizetype existing = -1, insertAfter = -1;
    bool inSection = false, inFirstSection = false;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const Line& line = ini.lines[i];
        QString name;
        const Kind kind = line.text ? classify(line.decoded, &name) : Kind::Other;
        if (kind == Kind::Section || kind == Kind::Unclosed) {
            inSection = kind == Kind::Section && sameName(name, section);
            inFirstSection = inSection && insertAfter < 0;
            if (inFirstSection)
                insertAfter = i;
        } else if (kind == Kind::Key && inSection) {
            if (sameName(name, key)) {
                existing = i;
                break;
            }
            if (inFirstSection)
                insertAfter = i;
        }
    }

    if (existing >= 0) {
        ini.lines[existing] = entry;
    } else if (insertAfter >= 0) {
        ini.lines.insert(insertAfter + 1, entry);
    } else {
        if (!ini.lines.isEmpty() && !(ini.lines.last().text && trimmedIni(ini.lines.last().decoded).isEmpty())) {
            Line blank;
            blank.text = true;
            ini.lines << blank;
        }
        Line header;
        header.text = header.changed = true;
        header.decoded = u'[' + section + u']';
        ini.lines << header << entry;
    }

    QByteArray bytes;
    if (!encodeFaithfully(ini, &bytes))
        return false;

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace platform
