// Where USER.ini goes: the program directory when a save there can succeed, else the user's
// configuration directory; either way what was saved is read back on the next run.
#include "platform/ini_file.h"
#include "platform/outside.h"
#include "platform/program_dir.h"
#include "tests/support/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <pwd.h>
#include <unistd.h>

namespace {

using testing::readAll;

const QString section = QStringLiteral("语音设置");
const QString volumeKey = QStringLiteral("朗读音量");
const QString rateKey = QStringLiteral("朗读语速");
const QString probeFlag = QStringLiteral("--settings-probe");

const auto readOnlyBits =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// One run of the program, as far as its settings go: where USER.ini is, what volume it
// holds, and a save of a new volume when one is given.
int settingsProbe(const QString& programDir, const QString& newVolume)
{
    const platform::ScopedOutside fixture({.programDirectory = programDir});
    const QString path = platform::settingsFilePath(QStringLiteral("USER.ini"));
    const QString before = platform::readIniKey(path, section, volumeKey, QStringLiteral("none"));
    const bool saved = newVolume.isEmpty() || platform::writeIniKey(path, section, volumeKey, newVolume);
    QTextStream(stdout) << path << '\n' << before << '\n' << (saved ? "saved" : "failed") << '\n';
    return saved ? 0 : 1;
}

} // namespace

class ProgramDirTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;

private slots:
    void initTestCase()
    {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }

    void settingsLocation_data()
    {
        QTest::addColumn<bool>("dirWritable");
        QTest::addColumn<QString>("existing"); // USER.ini already in the program directory
        QTest::addColumn<bool>("inProgramDir");

        QTest::newRow("writable dir, no file") << true << "" << true;
        QTest::newRow("writable dir, writable file") << true << "writable" << true;
        QTest::newRow("writable dir, read-only file") << true << "read-only" << false;
        QTest::newRow("read-only dir, no file") << false << "" << false;
        // The file could be written in place, but a save replaces it through a new file.
        QTest::newRow("read-only dir, writable file") << false << "writable" << false;
    }

    // Directories and files are made read-only by their permission bits, which the program
    // respects even as root.
    void settingsLocation()
    {
        QFETCH(bool, dirWritable);
        QFETCH(QString, existing);
        QFETCH(bool, inProgramDir);

        QTemporaryDir programDir, config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        const QString inProgram = programDir.filePath(QStringLiteral("USER.ini"));
        const QString inConfig = config.filePath(QStringLiteral("orvanta/USER.ini"));
        QByteArray old;
        if (!existing.isEmpty()) {
            QVERIFY(platform::writeIniKey(inProgram, section, volumeKey, QStringLiteral("80")));
            QVERIFY(platform::writeIniKey(inProgram, section, rateKey, QStringLiteral("-3")));
            old = readAll(inProgram);
            if (existing == QLatin1String("read-only"))
                QVERIFY(QFile::setPermissions(inProgram, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(programDir.path(), readOnlyBits | QFile::WriteOwner);
            qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        });
        if (!dirWritable)
            QVERIFY(QFile::setPermissions(programDir.path(), readOnlyBits));
        const platform::ScopedOutside fixture({.programDirectory = programDir.path()});

        const QString path = platform::settingsFilePath(QStringLiteral("USER.ini"));
        QCOMPARE(path, inProgramDir ? inProgram : inConfig);
        // Values saved in a program directory this user cannot change are still in force.
        if (!existing.isEmpty()) {
            QCOMPARE(platform::readIniKey(path, section, volumeKey, QString()), QStringLiteral("80"));
            QCOMPARE(platform::readIniKey(path, section, rateKey, QString()), QStringLiteral("-3"));
        }

        // A save where the program chose succeeds, and the next run reads it back from there.
        QVERIFY(platform::writeIniKey(path, section, volumeKey, QStringLiteral("35")));
        const QString nextRun = platform::settingsFilePath(QStringLiteral("USER.ini"));
        QCOMPARE(nextRun, path);
        QCOMPARE(platform::readIniKey(nextRun, section, volumeKey, QString()), QStringLiteral("35"));
        if (!inProgramDir) {
            QCOMPARE(QFile::exists(inProgram), !existing.isEmpty());
            QCOMPARE(readAll(inProgram), old);
        }
    }

    void installedDirectory_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<bool>("installed");
        QTest::newRow("package's private dir") << "/usr/lib/orvanta" << true;
        QTest::newRow("local install") << "/usr/local/lib/orvanta" << true;
        QTest::newRow("unclean path") << "/usr/lib/../lib/orvanta/" << true;
        QTest::newRow("/usr itself") << "/usr" << true;
        QTest::newRow("look-alike prefix") << "/usrlocal/orvanta" << false;
        QTest::newRow("leaves /usr") << "/usr/../home/kid/orvanta" << false;
        QTest::newRow("build tree") << "/home/kid/orvanta/build" << false;
        QTest::newRow("opt") << "/opt/orvanta" << false;
    }

    void installedDirectory()
    {
        QFETCH(QString, dir);
        QFETCH(bool, installed);
        QCOMPARE(platform::isInstalledDirectory(dir), installed);
    }

    // An installed game run as root could write beside itself; it still keeps USER.ini in the
    // user's configuration directory, leaving nothing under /usr that no package owns.
    void installedCopyNeverWritesBesideItself()
    {
        QTemporaryDir programDir(QStringLiteral("/usr/lib/orvanta-test-XXXXXX"));
        if (!programDir.isValid())
            QSKIP("cannot make a directory under /usr (needs root)");
        const platform::ScopedOutside fixture({.programDirectory = programDir.path()});
        const QString path = platform::settingsFilePath(QStringLiteral("USER.ini"));
        QCOMPARE(path, config_.filePath(QStringLiteral("orvanta/USER.ini")));
        QVERIFY(platform::writeIniKey(path, section, volumeKey, QStringLiteral("35")));
        QVERIFY(!QFile::exists(programDir.filePath(QStringLiteral("USER.ini"))));
        QVERIFY(QFile::remove(path));
    }

    // A linked USER.ini is never written through: the settings go to the configuration
    // directory, as for a file that cannot be written, and the link's target stays as it was.
    void linkedFileFallsBack()
    {
        QTemporaryDir programDir, elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("target.ini"));
        QVERIFY(platform::writeIniKey(target, section, volumeKey, QStringLiteral("80")));
        const QByteArray old = readAll(target);
        QVERIFY(QFile::link(target, programDir.filePath(QStringLiteral("USER.ini"))));
        const platform::ScopedOutside fixture({.programDirectory = programDir.path()});

        const QString path = platform::settingsFilePath(QStringLiteral("USER.ini"));
        QCOMPARE(path, config_.filePath(QStringLiteral("orvanta/USER.ini")));
        QVERIFY(platform::writeIniKey(path, section, volumeKey, QStringLiteral("35")));
        QCOMPARE(platform::readIniKey(path, section, volumeKey, QString()), QStringLiteral("35"));
        QCOMPARE(readAll(target), old);
        QVERIFY(QFileInfo(programDir.filePath(QStringLiteral("USER.ini"))).isSymLink());
        QVERIFY(QFile::remove(path));
    }

    // A relative XDG_CONFIG_HOME is no configuration directory: ~/.config is used instead.
    void relativeConfigHomeIsIgnored()
    {
        QTemporaryDir programDir, home;
        const QByteArray oldHome = qgetenv("HOME");
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(programDir.path(), readOnlyBits | QFile::WriteOwner);
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        });
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", "relative/config");
        QVERIFY(QFile::setPermissions(programDir.path(), readOnlyBits));
        const platform::ScopedOutside fixture({.programDirectory = programDir.path()});
        QCOMPARE(platform::settingsFilePath(QStringLiteral("USER.ini")),
                 home.filePath(QStringLiteral(".config/orvanta/USER.ini")));
    }

    // The installed case: a root-owned program directory (rwxr-xr-x, so only the access check
    // tells), run by another user. Saving goes to that user's configuration directory and
    // the next run reads it back from there.
    void otherUserOfRootOwnedCopy()
    {
        if (geteuid() != 0)
            QSKIP("needs root to run the program as another user");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        const passwd* nobody = getpwnam("nobody");
        if (setpriv.isEmpty() || !nobody)
            QSKIP("setpriv or the user nobody is missing");

        QTemporaryDir programDir, home;
        const auto openBits = readOnlyBits | QFile::WriteOwner;
        QVERIFY(QFile::setPermissions(programDir.path(), openBits));
        QVERIFY(QFile::setPermissions(home.path(), openBits));
        QCOMPARE(chown(home.path().toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid), 0);
        const QString expected = home.filePath(QStringLiteral("config/orvanta/USER.ini"));

        const auto runAsNobody = [&](const QString& newVolume) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), home.path());
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
            process.setProcessEnvironment(env);
            process.start(setpriv, {QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                                    QStringLiteral("--regid=%1").arg(nobody->pw_gid), QStringLiteral("--clear-groups"),
                                    QCoreApplication::applicationFilePath(), probeFlag, programDir.path(), newVolume});
            if (!process.waitForFinished(30000) || process.exitCode() != 0)
                qWarning() << process.readAllStandardError();
            return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
        };

        QStringList first = runAsNobody(QStringLiteral("45"));
        QCOMPARE(first.value(0), expected);
        QCOMPARE(first.value(1), QStringLiteral("none"));
        QCOMPARE(first.value(2), QStringLiteral("saved"));
        QVERIFY(!QFile::exists(programDir.filePath(QStringLiteral("USER.ini"))));

        QStringList second = runAsNobody(QString());
        QCOMPARE(second.value(0), expected);
        QCOMPARE(second.value(1), QStringLiteral("45"));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == probeFlag)
        return settingsProbe(args[2], args.value(3));
    ProgramDirTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_platform_program_dir.moc"
