#pragma once
// USER.ini as lines of text, from and to its bytes on disk. On disk the file is GBK with
// CR LF, the form the players' existing files have; UTF-8 (with or without BOM) and UTF-16
// (with BOM) from an editor are read too. A line that does not decode (binary junk, a stray
// byte) is kept byte for byte, so a save changes only what it writes.
#include <QByteArray>
#include <QList>
#include <QString>

namespace platform::ini {

struct Line {
    QByteArray raw; // as on disk, without the line end
    bool text = false;
    QString decoded; // when text, unless ascii
    bool changed = false;
    // Text of ASCII only, which reads the same in every encoding: raw holds it, and decoded
    // stays empty, since most lines of a long file are such (comments, country codes).
    bool ascii = false;
};

// The text of a line that is text.
QString textOf(const Line& line);

struct Lines {
    bool utf8 = false;
    QList<Line> lines;
    // The file's bytes, which the raw lines split from it point into rather than copy: a long
    // file is mostly comment lines, and a copy of each cost more than the rest of a read. A
    // line taken out of its Lines must not outlive them.
    QByteArray bytes;
};

// LF, CR LF, CR CR LF (Windows text mode writing "\r\n") and a lone CR all end a line.
Lines split(QByteArray bytes);
// The lines with CR LF after each, in GBK or in UTF-8 with a BOM; false when a changed line
// cannot be put in GBK.
bool join(const Lines& ini, bool targetIsUtf8, QByteArray* bytes);
// Whether raw bytes of a line would be taken for text in a UTF-8 file.
bool decodesAsUtf8Text(const QByteArray& raw, QString* text);

} // namespace platform::ini
