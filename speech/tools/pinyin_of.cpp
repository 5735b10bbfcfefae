// Reads UTF-8 lines on standard input and writes, for each, the syllables the speech engine
// reads its Han characters with, one per character, space-separated (speech/tools/measure_pinyin.mjs
// compares them with a reference). Not part of the program.
#include "speech/pinyin_converter.h"

#include <QTextStream>

int main()
{
    QTextStream in(stdin);
    QTextStream out(stdout);
    in.setEncoding(QStringConverter::Utf8);
    out.setEncoding(QStringConverter::Utf8);
    const PinyinConverter converter;
    QString line;
    while (in.readLineInto(&line))
        out << converter.hanSyllables(line).join(QLatin1Char(' ')) << '\n';
    return 0;
}
