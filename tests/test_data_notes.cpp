// The country notes (countries/notes/<code>.txt) as the learn mode shows them: one file per
// country of the table, all in one nine-line layout, every character representable in GBK,
// numbers that a Mandarin voice reads as they are meant, and no note copied from another.
// Also the rest of the hand-kept data beside them: the other names the fill-in quiz accepts,
// and the flags we draw ourselves, each listed in countries/README.md with what its note says.
#include "tests/support/country_table.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

#include <iconv.h>

namespace {

const QString countriesDir = QStringLiteral(ORVANTA_SOURCE_DIR "/countries");

const QStringList noteKeys{QStringLiteral("拼音"), QStringLiteral("首都"), QStringLiteral("所在大洲"),
                           QStringLiteral("面积"), QStringLiteral("人口"), QStringLiteral("官方语言"),
                           QStringLiteral("货币"), QStringLiteral("国旗"), QStringLiteral("小知识")};
enum Line { Pinyin, Capital, Continent, Area, Population, Languages, Currency, Flag, Fact };

struct Country {
    QString code, zh, continent, pinyin;
    QStringList otherNames;
};

QString readUtf8(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": cannot read");
        return {};
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        *error = path + QStringLiteral(": not UTF-8");
    return text;
}

// The table's countries with what the notes are checked against.
QList<Country> readTable()
{
    QList<Country> countries;
    for (const testing::CountryRow& row : testing::readCountryTable()) {
        const QString others = row["alt_names"];
        countries.append({row["code"], row["zh"], row["continent"], row["pinyin"],
                          others.isEmpty() ? QStringList() : others.split(QLatin1Char('|'))});
    }
    return countries;
}

// The flags of countries/flags/ as countries/README.md lists them: code -> the words the
// country's 国旗 line must contain, so the note describes the picture we draw.
QHash<QString, QString> drawnFlagsInReadme()
{
    QString error;
    const QString readme = readUtf8(countriesDir + QStringLiteral("/README.md"), &error);
    static const QRegularExpression row(QStringLiteral("^\\| `([a-z]{2})\\.svg` \\|[^|]*\\|[^|]*\\| “([^”]+)” \\|$"),
                                        QRegularExpression::MultilineOption);
    QHash<QString, QString> flags;
    for (auto it = row.globalMatch(readme); it.hasNext();) {
        const auto match = it.next();
        flags.insert(match.captured(1), match.captured(2));
    }
    return flags;
}

// The lines of a note; a single final newline is allowed, nothing else around them.
QStringList readNote(const QString& code, QString* error)
{
    QString text = readUtf8(countriesDir + QStringLiteral("/notes/") + code + QStringLiteral(".txt"), error);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QString valueOf(const QStringList& lines, Line line)
{
    return lines.value(line).section(QStringLiteral("："), 1);
}

bool encodesAsGbk(const QString& text)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1))
        return false;
    QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = size_t(in.size());
    size_t outLeft = size_t(out.size());
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0;
    iconv_close(cd);
    return ok;
}

// "刚果（金）" and "gāng guǒ (jīn)" both have the shape "HH(H)": one H per Han character or
// pinyin syllable, brackets where the name has them.
QString nameShape(const QString& zh)
{
    QString shape;
    for (const QChar c : zh) {
        if (c.script() == QChar::Script_Han)
            shape += QLatin1Char('H');
        else if (c == QChar(0xFF08))
            shape += QLatin1Char('(');
        else if (c == QChar(0xFF09))
            shape += QLatin1Char(')');
    }
    return shape;
}

QString pinyinShape(const QString& pinyin, QString* badSyllable)
{
    static const QString toned = QStringLiteral("āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜ");
    static const QRegularExpression syllable(QStringLiteral("^[a-zü%1]+$").arg(toned));
    QString shape;
    for (QString word : pinyin.split(QLatin1Char(' '))) {
        const bool open = word.startsWith(QLatin1Char('('));
        const bool close = word.endsWith(QLatin1Char(')'));
        word = word.mid(open ? 1 : 0, word.size() - (open ? 1 : 0) - (close ? 1 : 0));
        int tones = 0;
        for (const QChar c : word)
            tones += toned.contains(c) ? 1 : 0;
        if (!syllable.match(word).hasMatch() || tones != 1)
            *badSyllable = word;
        shape +=
            (open ? QStringLiteral("(") : QString()) + QLatin1Char('H') + (close ? QStringLiteral(")") : QString());
    }
    return shape;
}

// espeak-ng's Mandarin voice drops the point of "1.5" ("一五"), has no 万 for runs of five
// digits ("15000" becomes "十五千") and skips 零 ("301" becomes "三百一"); the notes write
// "1 万 5000" and round such figures instead.
QString misreadNumber(const QString& text)
{
    static const QRegularExpression run(QStringLiteral("\\d+(?:\\.\\d+)?"));
    static const QRegularExpression innerZero(QStringLiteral("[1-9]0+[1-9]"));
    for (auto it = run.globalMatch(text); it.hasNext();) {
        const QString number = it.next().captured();
        if (number.contains(QLatin1Char('.')) || number.size() > 4 || innerZero.match(number).hasMatch())
            return number;
    }
    return {};
}

} // namespace

class TestDataNotes : public QObject {
    Q_OBJECT

    QList<Country> countries;

private slots:
    void initTestCase()
    {
        countries = readTable();
        QVERIFY2(!countries.isEmpty(), "no countries in countries/countries.tsv");
    }

    void layout_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("continent");
        QTest::addColumn<QString>("tablePinyin");
        for (const Country& c : std::as_const(countries))
            QTest::addRow("%s", qPrintable(c.code)) << c.code << c.zh << c.continent << c.pinyin;
    }

    // One note per country, in the layout countries/README.md describes.
    void layout()
    {
        QFETCH(QString, code);
        QFETCH(QString, zh);
        QFETCH(QString, continent);
        QFETCH(QString, tablePinyin);
        QString error;
        const QStringList lines = readNote(code, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(lines.size(), noteKeys.size());

        static const QRegularExpression halfWidthPunctuation(QStringLiteral("[,;:!?()\"'\\[\\]]"));
        for (int i = 0; i < noteKeys.size(); ++i) {
            const QString& line = lines[i];
            const QString where = QStringLiteral("line %1 \"%2\"").arg(i + 1).arg(line);
            QVERIFY2(line.startsWith(noteKeys[i] + QStringLiteral("：")),
                     qPrintable(where + QStringLiteral(": expected key ") + noteKeys[i]));
            const QString value = valueOf(lines, Line(i));
            QVERIFY2(!value.isEmpty() && value == value.trimmed() && !value.contains(QStringLiteral("  ")),
                     qPrintable(where + QStringLiteral(": empty value or stray spaces")));
            QVERIFY2(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\t')), qPrintable(where));
            QVERIFY2(encodesAsGbk(line), qPrintable(where + QStringLiteral(": not representable in GBK")));
            if (i == Pinyin)
                continue;
            // Chinese text takes full-width punctuation; only the pinyin line keeps ASCII brackets.
            const auto stray = halfWidthPunctuation.match(value);
            QVERIFY2(!stray.hasMatch(),
                     qPrintable(where + QStringLiteral(": half-width \"") + stray.captured() + QStringLiteral("\"")));
            const QString number = misreadNumber(value);
            QVERIFY2(number.isEmpty(),
                     qPrintable(where + QStringLiteral(": \"") + number + QStringLiteral("\" is misread aloud")));
        }

        QString badSyllable;
        const QString pinyin = valueOf(lines, Pinyin);
        QCOMPARE(pinyinShape(pinyin, &badSyllable), nameShape(zh));
        QVERIFY2(badSyllable.isEmpty(),
                 qPrintable(QStringLiteral("\"%1\" is not one pinyin syllable with one tone mark").arg(badSyllable)));
        // The name is spoken with the table's pinyin: the note shows the same reading.
        QCOMPARE(pinyin, tablePinyin);

        QCOMPARE(valueOf(lines, Continent), continent);

        static const QRegularExpression area(QStringLiteral(
            "^约 (?:[1-9]\\d* 万(?: [1-9]\\d{3} )?平方公里|[1-9]\\d{0,3} 平方公里|[1-9]\\d? 万平方米)$"));
        QVERIFY2(area.match(valueOf(lines, Area)).hasMatch(), qPrintable(valueOf(lines, Area)));
        // The UN's figures for 2024; from 1 亿 on to the million, "约 N 人" only under 10,000;
        // Chinese numerals where every close figure in digits has a zero inside (约一千零四十万).
        // countries/tools/check_facts.py (CTest country_facts) compares them with the table.
        static const QRegularExpression population(QStringLiteral(
            "^约(?: [1-9]\\d* 亿(?: [1-9]\\d{0,1}00 万)?| [1-9]\\d{0,3} 万(?: [1-9]\\d{3} 人)?| [1-9]\\d{0,3} 人"
            "|[一二三四五六七八九两][零一二三四五六七八九十百千万]*万|[一二三四五六七八九两]["
            "零一二三四五六七八九十百千万]*人)"
            "（二〇二[四五六七八九]年）$"));
        QVERIFY2(population.match(valueOf(lines, Population)).hasMatch(), qPrintable(valueOf(lines, Population)));
    }

    // Every other name must mean its own country only: not any country's name, nor another
    // country's other name, also when its brackets are written half-width.
    void otherNamesAreUnambiguous()
    {
        const auto fold = [](QString name) {
            return name.replace(QLatin1Char('('), QChar(0xFF08)).replace(QLatin1Char(')'), QChar(0xFF09));
        };
        QHash<QString, QString> owner; // folded name -> code
        for (const Country& c : std::as_const(countries))
            owner.insert(fold(c.zh), c.code);
        int listed = 0;
        for (const Country& c : std::as_const(countries)) {
            for (const QString& name : c.otherNames) {
                const QString where = c.code + QStringLiteral(": ") + name;
                QVERIFY2(!name.isEmpty() && name == name.trimmed() && !name.contains(QLatin1Char(' ')),
                         qPrintable(where));
                QVERIFY2(encodesAsGbk(name), qPrintable(where + QStringLiteral(" is not representable in GBK")));
                QVERIFY2(!owner.contains(fold(name)),
                         qPrintable(where + QStringLiteral(" is also ") + owner.value(fold(name))));
                owner.insert(fold(name), c.code);
                ++listed;
            }
        }
        QVERIFY(listed > 0);
    }

    // The flags we draw ourselves are the ones the README lists, and each note says what
    // our picture shows.
    void drawnFlagsMatchTheirNotes()
    {
        const QHash<QString, QString> listed = drawnFlagsInReadme();
        const QStringList files =
            QDir(countriesDir + QStringLiteral("/flags")).entryList({QStringLiteral("*.svg")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString& file : files)
            QVERIFY2(listed.contains(file.chopped(4)),
                     qPrintable(file + QStringLiteral(" is not listed in countries/README.md")));
        for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
            QVERIFY2(files.contains(it.key() + QStringLiteral(".svg")),
                     qPrintable(it.key() + QStringLiteral(".svg is listed but missing")));
            QString error;
            const QStringList lines = readNote(it.key(), &error);
            QVERIFY2(valueOf(lines, Flag).contains(it.value()),
                     qPrintable(QStringLiteral("%1: the 国旗 line does not say \"%2\"").arg(it.key(), it.value())));
        }
    }

    void noNotesWithoutACountry()
    {
        QSet<QString> codes;
        for (const Country& c : std::as_const(countries))
            codes.insert(c.code + QStringLiteral(".txt"));
        const QStringList files = QDir(countriesDir + QStringLiteral("/notes")).entryList(QDir::Files);
        for (const QString& file : files)
            QVERIFY2(codes.contains(file), qPrintable(file + QStringLiteral(" belongs to no country of the table")));
    }

    // Every note is written for its own country: no note, flag line or fact is a copy.
    void notesAreDistinct()
    {
        QHash<QString, QString> seen; // text -> code of the first note that had it
        for (const Country& c : std::as_const(countries)) {
            QString error;
            const QStringList lines = readNote(c.code, &error);
            if (lines.size() != noteKeys.size())
                continue; // reported by layout()
            const QStringList keys{QStringLiteral("note"), noteKeys[Flag], noteKeys[Fact]};
            const QStringList texts{lines.mid(Capital).join(QLatin1Char('\n')), lines[Flag], lines[Fact]};
            for (int i = 0; i < keys.size(); ++i) {
                const QString key = keys[i] + QLatin1Char('\n') + texts[i];
                QVERIFY2(!seen.contains(key),
                         qPrintable(QStringLiteral("%1 of %2 copies %3").arg(keys[i], c.code, seen.value(key))));
                seen.insert(key, c.code);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestDataNotes)
#include "test_data_notes.moc"
