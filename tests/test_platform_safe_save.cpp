// Saving USER.ini all or nothing: a save cut short by a full disk, a size limit or a failing
// step leaves the old file byte for byte and says so; a link is never written through.
#include "platform/ini_file.h"
#include "platform/outside.h"
#include "platform/safe_save.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing::readAll;
using testing::writeAll;

// A settings file with comments and another section, some kilobytes long, so that a save
// needs more room than a nearly full disk has.
QByteArray settingsFile()
{
    QByteArray bytes = "; settings\r\n[Window]\r\nPos=10,20\r\n";
    for (int i = 0; i < 100; ++i)
        bytes += "; a comment line of some length, kept through every save " + QByteArray::number(i) + "\r\n";
    return bytes + "[Voice]\r\nVolume=80\r\nRate=-3\r\n";
}

bool saveBoth(const QString& path)
{
    return platform::writeIniKeys(
        path, QStringLiteral("Voice"),
        {{QStringLiteral("Volume"), QStringLiteral("20")}, {QStringLiteral("Rate"), QStringLiteral("5")}});
}

// Everything in the directory: a failed save leaves no temporary file behind.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Fills the file system of dir to the last byte.
void fillUp(const QString& path)
{
    QFile filler(path);
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

} // namespace

class SafeSaveTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path_;

private slots:
    void init()
    {
        path_ = dir_.filePath(QStringLiteral("USER.ini"));
        QFile::remove(path_);
        writeAll(path_, settingsFile());
    }

    void failedStepKeepsOldFile_data()
    {
        QTest::addColumn<platform::SaveStep>("failing");
        QTest::newRow("write") << platform::SaveStep::Write;
        QTest::newRow("sync") << platform::SaveStep::Sync;
        QTest::newRow("close") << platform::SaveStep::Close;
        QTest::newRow("rename") << platform::SaveStep::Rename;
    }
    void failedStepKeepsOldFile()
    {
        QFETCH(platform::SaveStep, failing);
        const QStringList before = entries(dir_.path());
        const platform::ScopedOutside fault({.saveFault = [&](platform::SaveStep step) { return step == failing; }});
        QVERIFY(!saveBoth(path_));
        QCOMPARE(readAll(path_), settingsFile());
        QCOMPARE(entries(dir_.path()), before);

        // A new file is not created half either.
        QVERIFY(!platform::writeIniKey(dir_.filePath(QStringLiteral("new.ini")), QStringLiteral("Voice"),
                                       QStringLiteral("Volume"), QStringLiteral("1")));
        QCOMPARE(entries(dir_.path()), before);
    }

    void bothKeysInOneReplacement()
    {
        int renames = 0;
        const platform::ScopedOutside countRenames({.saveFault = [&](platform::SaveStep step) {
            renames += step == platform::SaveStep::Rename;
            return false;
        }});
        QVERIFY(saveBoth(path_));
        QCOMPARE(renames, 1);
        QByteArray expected = settingsFile();
        expected.replace("Volume=80", "Volume=20").replace("Rate=-3", "Rate=5");
        QCOMPARE(readAll(path_), expected);
        // The file keeps its permissions.
        QVERIFY(QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(platform::writeIniKey(path_, QStringLiteral("Voice"), QStringLiteral("Volume"), QStringLiteral("1")));
        const auto userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        QCOMPARE(QFile::permissions(path_) & ~userBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }

    // A real full disk: a small tmpfs filled to the last byte.
    void fullDiskKeepsOldFile()
    {
        QTemporaryDir mountPoint;
        const QByteArray where = QFile::encodeName(mountPoint.path());
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("no tmpfs can be mounted here (needs root and a mount namespace)");
        const auto unmount = qScopeGuard([&] { ::umount2(where.constData(), MNT_DETACH); });
        const QString path = mountPoint.filePath(QStringLiteral("USER.ini"));
        writeAll(path, settingsFile());
        fillUp(mountPoint.filePath(QStringLiteral("filler")));
        const QStringList before = entries(mountPoint.path());

        QVERIFY(!saveBoth(path));
        QCOMPARE(readAll(path), settingsFile());
        QCOMPARE(entries(mountPoint.path()), before);

        // With room again the same save succeeds.
        QVERIFY(QFile::remove(mountPoint.filePath(QStringLiteral("filler"))));
        QVERIFY(saveBoth(path));
        QCOMPARE(platform::readIniKey(path, QStringLiteral("Voice"), QStringLiteral("Rate"), {}), QStringLiteral("5"));
    }

    // A file-size limit stops the write part way, as a disk filling up during the save would.
    void sizeLimitKeepsOldFile()
    {
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1000, 1000};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(2);
            _exit(saveBoth(path_) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 2)
            QSKIP("no file-size limit can be set here");
        QCOMPARE(WEXITSTATUS(status), 1);
        QCOMPARE(readAll(path_), settingsFile());
        QCOMPARE(entries(dir_.path()), QStringList{QStringLiteral("USER.ini")});
    }

    // A save killed while it writes, or with the file complete and about to take the old one's
    // place, leaves the old file whole and nothing else: no temporary outlives the process.
    void killedSaveLeavesNothing_data()
    {
        QTest::addColumn<platform::SaveStep>("killedAt");
        QTest::newRow("write") << platform::SaveStep::Write;
        QTest::newRow("sync") << platform::SaveStep::Sync;
        QTest::newRow("rename") << platform::SaveStep::Rename;
    }
    void killedSaveLeavesNothing()
    {
        QFETCH(platform::SaveStep, killedAt);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const platform::ScopedOutside kill({.saveFault = [&](platform::SaveStep step) {
                if (step == killedAt)
                    ::raise(SIGKILL);
                return false;
            }});
            saveBoth(path_);
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(readAll(path_), settingsFile());
        QCOMPARE(entries(dir_.path()), QStringList{QStringLiteral("USER.ini")});
    }

    // Where a temporary did get left (a file system without unnamed files, or a kill between
    // naming it and the rename), the next save removes it once it is a minute old; everything
    // else stays: a younger one may be another save under way.
    void staleTemporariesAreRemoved()
    {
        const auto make = [&](const QString& name, int ageSeconds) {
            const QString path = dir_.filePath(name);
            writeAll(path, "left over");
            const timespec times[2] = {{::time(nullptr) - ageSeconds, 0}, {::time(nullptr) - ageSeconds, 0}};
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
        };
        make(QStringLiteral("USER.ini.a1B2c3"), 120);  // ours, stale
        make(QStringLiteral("USER.ini.Zz9Yy8"), 61);   // ours, stale
        make(QStringLiteral("USER.ini.q4W5e6"), 5);    // ours, a save under way
        make(QStringLiteral("USER.ini.bak"), 120);     // the player's
        make(QStringLiteral("USER.ini.abc1234"), 120); // not our pattern
        make(QStringLiteral("USER.ini.ab-123"), 120);  // not our pattern
        make(QStringLiteral("OTHER.ini.a1B2c3"), 120); // another file's
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("USER.ini.d1R2x3")));

        QVERIFY(saveBoth(path_));
        QCOMPARE(entries(dir_.path()),
                 (QStringList{"OTHER.ini.a1B2c3", "USER.ini", "USER.ini.ab-123", "USER.ini.abc1234", "USER.ini.bak",
                              "USER.ini.d1R2x3", "USER.ini.q4W5e6"}));
        for (const QString& name : entries(dir_.path()))
            if (name != QStringLiteral("USER.ini"))
                QVERIFY(QFileInfo(dir_.filePath(name)).isDir() || QFile::remove(dir_.filePath(name)));
        QVERIFY(QDir(dir_.path()).rmdir(QStringLiteral("USER.ini.d1R2x3")));
    }

    // Run as root with a player's HOME (sudo -E), a save leaves the player's file the player's:
    // a root-owned one would refuse every later save the player makes.
    void ownerIsKept()
    {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root, as CI has it");
        const QByteArray name = QFile::encodeName(path_);
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        QVERIFY(saveBoth(path_));
        struct stat after {};
        QCOMPARE(::stat(name.constData(), &after), 0);
        QCOMPARE(after.st_uid, uid_t(65534));
        QCOMPARE(after.st_gid, gid_t(65534));
        QVERIFY(readAll(path_).contains("Volume=20"));
    }

    // Without root, another user's file is never taken over, even where the file and its
    // directory let anyone write: the save fails and the file stays as it was, theirs.
    void othersFileIsNotTakenOver()
    {
        if (::geteuid() != 0)
            QSKIP("making a file of another user needs root, as CI has it");
        QTemporaryDir shared;
        QVERIFY(QFile::setPermissions(shared.path(), QFile::Permissions(0x7777)));
        const QString file = shared.filePath(QStringLiteral("USER.ini"));
        writeAll(file, settingsFile());
        QVERIFY(QFile::setPermissions(file, QFile::Permissions(0x6666)));
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                _exit(2);
            _exit(saveBoth(file) ? 1 : 0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(readAll(file), settingsFile());
        QCOMPARE(QFileInfo(file).ownerId(), uint(0));
        QCOMPARE(entries(shared.path()), QStringList{QStringLiteral("USER.ini")});
    }

    // The link stays, the file it points to is not touched, and the save reports failure so
    // that the settings go where they can be kept.
    void linkIsNeverWrittenThrough()
    {
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("target.ini"));
        writeAll(target, settingsFile());
        QVERIFY(QFile::remove(path_));
        QVERIFY(QFile::link(target, path_));

        QVERIFY(!saveBoth(path_));
        QVERIFY(!platform::replaceFileContents(path_, "x"));
        QCOMPARE(readAll(target), settingsFile());
        QCOMPARE(QFileInfo(path_).symLinkTarget(), target);

        // A dangling link is no missing file to create either.
        QVERIFY(QFile::remove(target));
        QVERIFY(!saveBoth(path_));
        QVERIFY(!QFile::exists(target));
    }
};

QTEST_GUILESS_MAIN(SafeSaveTest)
#include "test_platform_safe_save.moc"
