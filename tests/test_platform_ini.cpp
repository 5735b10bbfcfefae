// USER.ini access: GBK on disk with CR LF, UTF-8 files from editors read right, every
// other line kept on a write, failures reported with the old file left alone.
#include "platform/ini_file.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

using testing::readAll;
using testing::toGbk;
using testing::writeAll;

const QString section = QStringLiteral("语音设置");
const QString volumeKey = QStringLiteral("朗读音量");
const QString rateKey = QStringLiteral("朗读语速");

QByteArray utf16(const QString& text, QStringEncoder::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

class IniFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path_;

private slots:
    void init()
    {
        path_ = dir_.filePath(QStringLiteral("USER.ini"));
        QFile::remove(path_);
    }

    void writesGbkWithCrLf()
    {
        QVERIFY(platform::writeIniKey(path_, section, volumeKey, QStringLiteral("80")));
        // [语音设置] CR LF 朗读音量=80 CR LF, in GBK.
        const QByteArray header = QByteArray::fromHex("5bd3efd2f4c9e8d6c35d0d0a");
        const QByteArray volume80 = QByteArray::fromHex("c0cab6c1d2f4c1bf") + "=80\r\n";
        QCOMPARE(readAll(path_), header + volume80);

        QVERIFY(platform::writeIniKey(path_, section, rateKey, QStringLiteral("-3")));
        const QByteArray rate = QByteArray::fromHex("c0cab6c1d3efcbd9") + "=-3\r\n";
        QCOMPARE(readAll(path_), header + volume80 + rate);

        // Written again, the key changes where it stands.
        QVERIFY(platform::writeIniKey(path_, section, volumeKey, QStringLiteral("0")));
        QCOMPARE(readAll(path_), header + QByteArray::fromHex("c0cab6c1d2f4c1bf") + "=0\r\n" + rate);
        QCOMPARE(platform::readIniKey(path_, section, volumeKey, QStringLiteral("100")), QStringLiteral("0"));
        QCOMPARE(platform::readIniKey(path_, section, rateKey, QStringLiteral("-2")), QStringLiteral("-3"));
    }

    void defaults_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("empty file") << QByteArray("\r\n");
        QTest::newRow("other section") << toGbk(QStringLiteral("[其他]\r\n朗读音量=80\r\n"));
        QTest::newRow("other key") << toGbk(QStringLiteral("[语音设置]\r\n朗读语速=5\r\n"));
        QTest::newRow("key commented out") << toGbk(QStringLiteral("[语音设置]\r\n;朗读音量=80\r\n"));
        QTest::newRow("key after an unclosed header")
            << toGbk(QStringLiteral("[语音设置]\r\n[损坏\r\n朗读音量=80\r\n"));
        QTest::newRow("file too big to be ours")
            << toGbk(QStringLiteral("[语音设置]\r\n朗读音量=80\r\n")) + QByteArray(5 * 1024 * 1024, ' ');
    }
    void defaults()
    {
        QFETCH(QByteArray, content);
        if (!content.isEmpty())
            writeAll(path_, content);
        QCOMPARE(platform::readIniKey(path_, section, volumeKey, QStringLiteral("100")), QStringLiteral("100"));
    }

    void readsEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QString text = QStringLiteral("; 设置\r\n[语音设置]\r\n朗读音量=55.9\r\n朗读语速=-2.5\r\n");
        QTest::newRow("GBK, as the original wrote it") << toGbk(text);
        QTest::newRow("GBK, LF line ends") << toGbk(QString(text).remove(u'\r'));
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + text.toUtf8();
        QTest::newRow("spaces around names and =")
            << toGbk(QStringLiteral("[ 语音设置 ]\r\n  朗读音量 = 55.9\r\n\t朗读语速\t=-2.5\r\n"));
        QTest::newRow("UTF-8 with one damaged line") << text.toUtf8() + "\xff\xfe junk\r\n";
        QTest::newRow("UTF-16 LE with BOM") << utf16(text, QStringEncoder::Utf16LE);
        QTest::newRow("UTF-16 BE with BOM") << utf16(text, QStringEncoder::Utf16BE);
        // A '[' line without its ']' ends there: the next line is not the rest of its name.
        QTest::newRow("a lone [ right before the section")
            << toGbk(QStringLiteral("[ \r\n") + text.section(QStringLiteral("\r\n"), 1));
        // Old Mac editors end lines with CR alone; Windows text mode writes "\r\n" as CR CR LF.
        QTest::newRow("CR line ends") << toGbk(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")));
        QTest::newRow("CR CR LF line ends")
            << toGbk(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r\r\n")));
        QTest::newRow("values in quotes, as hand edits have them")
            << toGbk(QStringLiteral("[语音设置]\r\n朗读音量=\"55.9\"\r\n朗读语速 = \"-2.5\" \r\n"));
    }
    void readsEveryEncoding()
    {
        QFETCH(QByteArray, content);
        writeAll(path_, content);
        QCOMPARE(platform::readIniKey(path_, section, volumeKey, QStringLiteral("100")), QStringLiteral("55.9"));
        QCOMPARE(platform::readIniKey(path_, section, rateKey, QStringLiteral("0")), QStringLiteral("-2.5"));
    }

    void keepsEverythingElse()
    {
        const QString before = QStringLiteral("; 用户设置\r\n"
                                              "\r\n"
                                              "[窗口]\r\n"
                                              "位置 = 10,20\r\n"
                                              "# 注释\r\n"
                                              "[语音设置]\r\n"
                                              "朗读语速=-3\r\n"
                                              "; 音量在下面\r\n"
                                              "朗读音量=80\r\n"
                                              "其他=是\r\n"
                                              "[末尾]\r\n"
                                              "键=值\r\n"
                                              "; 文件最后的注释\r\n");
        writeAll(path_, toGbk(before));
        QVERIFY(platform::writeIniKey(path_, section, volumeKey, QStringLiteral("60")));
        QCOMPARE(readAll(path_),
                 toGbk(QString(before).replace(QStringLiteral("朗读音量=80"), QStringLiteral("朗读音量=60"))));

        // A new key joins the end of its section; a new section goes to the end of the file.
        writeAll(path_, toGbk(QStringLiteral("[语音设置]\r\n朗读语速=1\r\n\r\n[末尾]\r\n键=值\r\n")));
        QVERIFY(platform::writeIniKey(path_, section, volumeKey, QStringLiteral("70")));
        QVERIFY(platform::writeIniKey(path_, QStringLiteral("新"), QStringLiteral("甲"), QStringLiteral("1")));
        QCOMPARE(readAll(path_),
                 toGbk(QStringLiteral(
                     "[语音设置]\r\n朗读语速=1\r\n朗读音量=70\r\n\r\n[末尾]\r\n键=值\r\n\r\n[新]\r\n甲=1\r\n")));
    }

    void crLineEndsAreWrittenAsCrLf()
    {
        writeAll(path_, toGbk(QStringLiteral("; 注释\r[语音设置]\r\r\n朗读音量=80\r\r\n[其他]\r键=值")));
        QVERIFY(platform::writeIniKey(path_, section, volumeKey, QStringLiteral("60")));
        QCOMPARE(readAll(path_), toGbk(QStringLiteral("; 注释\r\n[语音设置]\r\n朗读音量=60\r\n[其他]\r\n键=值\r\n")));
    }

    // What would otherwise lose its spaces or its quotes on the way back is written in quotes.
    void valuesReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("number") << QStringLiteral("60") << QByteArray("60");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("spaces at the ends") << QStringLiteral(" a b ") << QByteArray("\" a b \"");
        QTest::newRow("in quotes") << QStringLiteral("\"60\"") << QByteArray("\"\"60\"\"");
        QTest::newRow("one quote") << QStringLiteral("\"") << QByteArray("\"");
    }
    void valuesReadBackAsWritten()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        QVERIFY(platform::writeIniKey(path_, QStringLiteral("Voice"), QStringLiteral("Key"), value));
        QCOMPARE(readAll(path_), "[Voice]\r\nKey=" + line + "\r\n");
        QCOMPARE(platform::readIniKey(path_, QStringLiteral("Voice"), QStringLiteral("Key"), QStringLiteral("none")),
                 value);
    }

    void utf8FileIsWrittenBackAsGbk()
    {
        const QString text = QStringLiteral("[其他]\n名字=中国\n[语音设置]\n朗读音量=80\n");
        writeAll(path_, "\xEF\xBB\xBF" + text.toUtf8());
        QVERIFY(platform::writeIniKey(path_, section, volumeKey, QStringLiteral("90")));
        QCOMPARE(readAll(path_), toGbk(QString(text)
                                           .replace(QStringLiteral("80"), QStringLiteral("90"))
                                           .replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
        QCOMPARE(platform::readIniKey(path_, QStringLiteral("其他"), QStringLiteral("名字"), {}),
                 QStringLiteral("中国"));
    }

    // Files where a save could change what other lines say: found by fuzzing the reader and
    // writer together. The key written reads back, every other key reads as before, and a
    // second save of the same value changes nothing.
    void saveKeepsWhatOtherLinesSay_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("writtenSection");
        QTest::addColumn<QString>("writtenKey");
        // Junk in a UTF-8 file that is a GBK section header ([你]): converted to GBK as it
        // stands, it would take 甲 out of 语音设置.
        QTest::newRow("UTF-8 file with a damaged line that reads as GBK")
            << QStringLiteral("[语音设置]\n朗读语速=1\n").toUtf8() + "[\xC4\xE3]\n" + QStringLiteral("甲=1\n").toUtf8()
            << section << volumeKey;
        QTest::newRow("unclosed header ends its section")
            << toGbk(QStringLiteral("[语音设置]\r\n朗读语速=1\r\n[损坏\r\n甲=1\r\n朗读音量=9\r\n")) << section
            << volumeKey;
        QTest::newRow("a lone [ before the section")
            << toGbk(QStringLiteral("[\r\n[语音设置]\r\n朗读语速=1\r\n[其他]\r\n名字=中国\r\n")) << section
            << volumeKey;
        // Written out as GBK, the junk would start the file with a BOM of its own, and the
        // next save would take it for the file's: with ASCII names nothing else shows it.
        QTest::newRow("damaged first line starting with a second BOM")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\x88\n[Other]\nName=1\n") << QStringLiteral("Voice")
            << QStringLiteral("Volume");
        QTest::newRow("UTF-16 from a Windows editor")
            << utf16(QStringLiteral("[其他]\r\n名字=中国\r\n[语音设置]\r\n朗读语速=1\r\n"), QStringEncoder::Utf16LE)
            << section << volumeKey;
    }
    void saveKeepsWhatOtherLinesSay()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, writtenSection);
        QFETCH(QString, writtenKey);
        writeAll(path_, content);
        const QList<std::pair<QString, QString>> others = {{section, rateKey},
                                                           {section, QStringLiteral("甲")},
                                                           {QStringLiteral("其他"), QStringLiteral("名字")},
                                                           {QStringLiteral("Other"), QStringLiteral("Name")}};
        QStringList before;
        for (const auto& [s, k] : others)
            before << platform::readIniKey(path_, s, k, QStringLiteral("none"));

        QVERIFY(platform::writeIniKey(path_, writtenSection, writtenKey, QStringLiteral("50")));
        QCOMPARE(platform::readIniKey(path_, writtenSection, writtenKey, QStringLiteral("none")), QStringLiteral("50"));
        QStringList after;
        for (const auto& [s, k] : others)
            after << platform::readIniKey(path_, s, k, QStringLiteral("none"));
        QCOMPARE(after, before);

        const QByteArray saved = readAll(path_);
        QVERIFY(!saved.contains('\0'));
        QVERIFY(platform::writeIniKey(path_, writtenSection, writtenKey, QStringLiteral("50")));
        QCOMPARE(readAll(path_), saved);
    }

    void failedWriteLeavesOldFile_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("read-only file") << "read-only file";
        QTest::newRow("read-only directory") << "read-only directory";
        QTest::newRow("directory missing") << "directory missing";
        QTest::newRow("file too big to be ours") << "file too big";
    }
    void failedWriteLeavesOldFile()
    {
        QFETCH(QString, situation);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("USER.ini"));
        QByteArray old = toGbk(QStringLiteral("[语音设置]\r\n朗读音量=80\r\n"));
        if (situation == QLatin1String("file too big"))
            old += QByteArray(5 * 1024 * 1024, ' ');
        writeAll(path, old);
        if (situation == QLatin1String("read-only file")) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        } else if (situation == QLatin1String("read-only directory")) {
            if (geteuid() == 0)
                QSKIP("root writes into read-only directories");
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        } else if (situation == QLatin1String("directory missing")) {
            path = dir.filePath(QStringLiteral("gone/USER.ini"));
        }

        QVERIFY(!platform::writeIniKey(path, section, volumeKey, QStringLiteral("10")));
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(readAll(dir.filePath(QStringLiteral("USER.ini"))), old);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("gone"))));
    }

    void notARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to a device") << "device";
        QTest::newRow("directory") << "directory";
    }
    void notARegularFile()
    {
        // A pipe would block the read for ever and a device never end it: each reads as no
        // file, and a write fails and leaves it as it is.
        QFETCH(QString, kind);
        if (kind == QLatin1String("pipe"))
            QCOMPARE(mkfifo(QFile::encodeName(path_).constData(), 0600), 0);
        else if (kind == QLatin1String("device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path_));
        else
            QVERIFY(QDir().mkdir(path_));
        QCOMPARE(platform::readIniKey(path_, section, volumeKey, QStringLiteral("100")), QStringLiteral("100"));
        QVERIFY(!platform::writeIniKey(path_, section, volumeKey, QStringLiteral("10")));
        QVERIFY(QFileInfo(path_).exists() && !QFileInfo(path_).isFile());
        QDir().rmdir(path_);
    }

    // Another process replacing the file (written aside, then renamed over it) while the game
    // reads: every read sees one whole file or the other, never a mix that loses the key.
    void readWhileFileIsReplaced()
    {
        const QByteArray shortFile = toGbk(QStringLiteral("[语音设置]\r\n朗读音量=11\r\n"));
        const QByteArray longFile =
            QByteArray(3000, ';') + "\r\n" + toGbk(QStringLiteral("[语音设置]\r\n朗读音量=22\r\n"));
        const QByteArray aside = QFile::encodeName(path_ + QStringLiteral(".aside"));
        const QByteArray target = QFile::encodeName(path_);
        writeAll(path_, shortFile);
        std::atomic<bool> done = false;
        std::thread replacer([&] {
            for (int i = 0; !done; ++i) {
                const QByteArray& bytes = i % 2 ? shortFile : longFile;
                const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
                    break;
                ::close(fd);
                ::rename(aside.constData(), target.constData());
            }
        });
        int lost = 0;
        for (int i = 0; i < 20000; ++i) {
            const QString value = platform::readIniKey(path_, section, volumeKey, QStringLiteral("100"));
            lost += value != QStringLiteral("11") && value != QStringLiteral("22");
        }
        done = true;
        replacer.join();
        QCOMPARE(lost, 0);
    }

    void damagedFile()
    {
        // Random bytes with line breaks, NULs and invalid sequences, then our section
        // between junk: the read finds the key, the write changes only that line.
        QRandomGenerator random(7);
        QByteArray junk;
        for (int i = 0; i < 4000; ++i)
            junk += char(random.bounded(256));
        QByteArray content = junk + "\r\n" + toGbk(QStringLiteral("[语音设置]\r\n朗读音量=80\r\n")) + junk;
        content.replace("\r\n", "\n"); // the same line ends before and after the save
        content.replace('\r', 'x');
        writeAll(path_, content);
        QCOMPARE(platform::readIniKey(path_, section, volumeKey, QStringLiteral("100")), QStringLiteral("80"));

        QVERIFY(platform::writeIniKey(path_, section, volumeKey, QStringLiteral("20")));
        QByteArray expected = content;
        expected.replace(toGbk(QStringLiteral("朗读音量=80")), toGbk(QStringLiteral("朗读音量=20")));
        expected.replace("\n", "\r\n");
        if (!expected.endsWith("\r\n"))
            expected += "\r\n";
        QCOMPARE(readAll(path_), expected);

        // Pure junk: a new section is added after it, the junk stays.
        writeAll(path_, junk);
        QCOMPARE(platform::readIniKey(path_, section, rateKey, QStringLiteral("-2")), QStringLiteral("-2"));
        QVERIFY(platform::writeIniKey(path_, section, rateKey, QStringLiteral("4")));
        QCOMPARE(platform::readIniKey(path_, section, rateKey, QStringLiteral("-2")), QStringLiteral("4"));
        // Its lines end in CR LF now; a lone CR ends a line too, and CRs before LF go.
        QByteArray kept;
        for (QByteArray piece : junk.split('\n')) {
            while (piece.endsWith('\r'))
                piece.chop(1);
            kept += piece.replace("\r", "\r\n") + "\r\n";
        }
        kept.chop(2);
        QVERIFY(readAll(path_).startsWith(kept));
    }
    // Several keys in one save land where saving them one after the other would put them: in
    // the first place a key stands in any occurrence of the section, new ones after the last key
    // of its first occurrence in the order given, a name given twice as given the second time.
    void manyKeysInOneSave_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("second occurrence, new keys")
            << QByteArray("[s]\r\nx=1\r\n; note\r\n[t]\r\nb=0\r\n[S]\r\na=0\r\nb=0\r\n")
            << QByteArray("[s]\r\nx=1\r\nc=3\r\n; note\r\n[t]\r\nb=0\r\n[S]\r\nA=1\r\nB=2\r\n");
        QTest::newRow("section missing") << QByteArray("[t]\r\nb=0")
                                         << QByteArray("[t]\r\nb=0\r\n\r\n[s]\r\nA=1\r\nc=3\r\nB=2\r\n");
        QTest::newRow("empty file") << QByteArray() << QByteArray("[s]\r\nA=1\r\nc=3\r\nB=2\r\n");
    }
    void manyKeysInOneSave()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeAll(path_, before);
        QVERIFY(platform::writeIniKeys(path_, QStringLiteral("s"),
                                       {{QStringLiteral("a"), QStringLiteral("9")},
                                        {QStringLiteral("c"), QStringLiteral("3")},
                                        {QStringLiteral("b"), QStringLiteral("8")},
                                        {QStringLiteral("A"), QStringLiteral("1")},
                                        {QStringLiteral("B"), QStringLiteral("2")}}));
        QCOMPARE(readAll(path_), after);
    }

    // A section as readIniKey sees it: every occurrence, the first of a key, names in either case.
    void readsWholeSection()
    {
        writeAll(path_, toGbk(QStringLiteral("[进度]\r\ncn=1\r\n; cn=9\r\nCN=2\r\n[其他]\r\nfr=3\r\n[进度]\r\n"
                                             "de = \"4\" \r\n[损坏\r\nit=5\r\n")));
        const QList<std::pair<QString, QString>> expected = {{QStringLiteral("cn"), QStringLiteral("1")},
                                                             {QStringLiteral("de"), QStringLiteral("4")}};
        QCOMPARE(platform::readIniSection(path_, QStringLiteral("进度")), expected);
        for (const auto& [key, value] : expected)
            QCOMPARE(platform::readIniKey(path_, QStringLiteral("进度"), key, QString()), value);
        QVERIFY(platform::readIniSection(path_, QStringLiteral("没有")).isEmpty());
        QVERIFY(platform::readIniSection(dir_.filePath(QStringLiteral("none.ini")), QStringLiteral("进度")).isEmpty());
    }

    void removesSections()
    {
        const QByteArray before = toGbk(QStringLiteral("; 设置\r\n[语音设置]\r\n朗读音量=80\r\n"));
        writeAll(path_, before);
        QVERIFY(
            platform::writeIniKeys(path_, QStringLiteral("进度_甲"), {{QStringLiteral("cn"), QStringLiteral("1")}}));
        QVERIFY(
            platform::writeIniKeys(path_, QStringLiteral("进度_乙"), {{QStringLiteral("fr"), QStringLiteral("2")}}));
        QVERIFY(platform::writeIniKey(path_, section, rateKey, QStringLiteral("-3")));
        const QByteArray withRate = toGbk(QStringLiteral("; 设置\r\n[语音设置]\r\n朗读音量=80\r\n朗读语速=-3\r\n"));
        QVERIFY(platform::removeIniSections(path_, {QStringLiteral("进度_甲"), QStringLiteral("进度_乙")}));
        QCOMPARE(readAll(path_), withRate);
        // A read-only file: nothing to remove is no failure, something to remove is.
        QFile::setPermissions(path_, QFile::ReadOwner);
        QVERIFY(platform::removeIniSections(path_, {QStringLiteral("进度_甲")}));
        QVERIFY(!platform::removeIniSections(path_, {section}));
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readAll(path_), withRate);

        // A comment or a damaged line inside stays; a second occurrence goes too.
        writeAll(path_,
                 toGbk(QStringLiteral("[进度_甲]\r\ncn=1\r\n; 注释\r\n[其他]\r\n甲=1\r\n\r\n[进度_甲]\r\nfr=2\r\n"))
                     + "\x81\r\n");
        QVERIFY(platform::removeIniSections(path_, {QStringLiteral("进度_甲")}));
        QCOMPARE(readAll(path_), toGbk(QStringLiteral("; 注释\r\n[其他]\r\n甲=1\r\n")) + "\x81\r\n");
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "test_platform_ini.moc"
