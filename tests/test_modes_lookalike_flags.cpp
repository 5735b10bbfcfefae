// The table of look-alike flags: the one built into the program names only countries of the
// country table, every group has its line, and a line is found for a pair in either order; a
// faulty line of the table is reported and left out.
#include "modes/quiz/lookalike_flags.h"

#include "support/country_table.h"

#include <QSet>
#include <QTest>

using modes::LookalikeFlags;

class LookalikeFlagsTest : public QObject {
    Q_OBJECT
private slots:
    void builtInTableNamesKnownCountriesWithALine();
    void lineFoundForAPairInEitherOrder_data();
    void lineFoundForAPairInEitherOrder();
    void faultyLinesReported_data();
    void faultyLinesReported();
};

void LookalikeFlagsTest::builtInTableNamesKnownCountriesWithALine()
{
    QFile file(QStringLiteral(ORVANTA_SOURCE_DIR "/countries/lookalike_flags.tsv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList problems;
    const LookalikeFlags fromSource = LookalikeFlags::parse(file.readAll(), &problems);
    QCOMPARE(problems, QStringList());
    // The program reads the same table, whole.
    QCOMPARE(LookalikeFlags::builtIn().groups().size(), fromSource.groups().size());
    QVERIFY2(fromSource.groups().size() >= 40, qPrintable(QString::number(fromSource.groups().size())));

    QSet<QString> known;
    for (const testing::CountryRow& row : testing::readCountryTable())
        known.insert(row["code"]);
    QCOMPARE(known.size(), 195);
    for (const LookalikeFlags::Group& group : fromSource.groups()) {
        for (const QString& code : group.codes)
            QVERIFY2(known.contains(code), qPrintable(code));
        // Short enough to read at a glance on the answer screen.
        QVERIFY2(group.line.size() <= 56, qPrintable(group.line));
    }
}

void LookalikeFlagsTest::lineFoundForAPairInEitherOrder_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("contains"); // a word of the line, or empty: no line

    QTest::newRow("pair") << "td"
                          << "ro"
                          << "乍得";
    QTest::newRow("group of three") << "pl"
                                    << "mc"
                                    << "波兰";
    QTest::newRow("mirror images") << "ci"
                                   << "ie"
                                   << "科特迪瓦";
    QTest::newRow("country in two groups, first") << "ro"
                                                  << "td"
                                                  << "乍得";
    QTest::newRow("country in two groups, second") << "md"
                                                   << "ro"
                                                   << "摩尔多瓦";
    QTest::newRow("not alike") << "cn"
                               << "fr"
                               << "";
    QTest::newRow("alike to others, not to each other") << "td"
                                                        << "md"
                                                        << "";
    QTest::newRow("the same country") << "td"
                                      << "td"
                                      << "";
    QTest::newRow("unknown code") << "td"
                                  << ""
                                  << "";
}

void LookalikeFlagsTest::lineFoundForAPairInEitherOrder()
{
    QFETCH(QString, code);
    QFETCH(QString, other);
    QFETCH(QString, contains);
    const LookalikeFlags& table = LookalikeFlags::builtIn();
    const QString line = table.tellApart(code, other);
    QCOMPARE(table.tellApart(other, code), line);
    if (contains.isEmpty())
        QCOMPARE(line, QString());
    else
        QVERIFY2(line.contains(contains), qPrintable(line));
}

void LookalikeFlagsTest::faultyLinesReported_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("problem");

    QTest::newRow("no line") << QByteArray("td ro") << "line 2: no line to tell them apart";
    QTest::newRow("empty line after the tab") << QByteArray("td ro\t  ") << "line 2: no line to tell them apart";
    QTest::newRow("one code") << QByteArray("td\t乍得") << "line 2: fewer than two codes";
    QTest::newRow("a code twice") << QByteArray("td td\t乍得") << "line 2: a code twice";
    QTest::newRow("upper case") << QByteArray("TD ro\t乍得") << "line 2: \"TD\" is not a lower-case two-letter code";
    QTest::newRow("codes by comma") << QByteArray("td,ro\t乍得") << "line 2: fewer than two codes";
}

void LookalikeFlagsTest::faultyLinesReported()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, problem);
    QStringList problems;
    const LookalikeFlags table = LookalikeFlags::parse("codes\tline\n" + line + "\nnl lu\t荷兰和卢森堡\n", &problems);
    QCOMPARE(problems, QStringList{problem});
    QCOMPARE(table.groups().size(), 1); // the good line after it is kept
    QCOMPARE(table.tellApart(QStringLiteral("lu"), QStringLiteral("nl")), QStringLiteral("荷兰和卢森堡"));
}

QTEST_GUILESS_MAIN(LookalikeFlagsTest)
#include "test_modes_lookalike_flags.moc"
