#include "platform/program_dir.h"

#include "platform/outside.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace platform {
namespace {
constexpr QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

// Root passes every access check, so the permission bits are asked too: a directory or file
// nobody may write is meant to stay as it is, the same rule writeIniKey follows.
bool directoryWritable(const QString& dir)
{
    if (!(QFileInfo(dir).permissions() & writeBits))
        return false;
    QTemporaryFile probe(dir + QStringLiteral("/.orvanta-write-test-XXXXXX"));
    return probe.open();
}

// Whether writeIniKey can save at this path: it replaces the file through a temporary file
// beside it, so the directory must be writable even when the file already is. A link is
// never written through, so a linked USER.ini counts as one that cannot be written.
bool canSaveAt(const QString& path)
{
    const QFileInfo info(path);
    if (!directoryWritable(info.absolutePath()) || info.isSymLink())
        return false;
    return !info.exists()
           || (info.isFile() && info.isReadable() && info.isWritable() && (info.permissions() & writeBits));
}

// XDG_CONFIG_HOME counts only when absolute, as the XDG rules say: a relative one would make
// the place of the settings depend on the directory the game was started from.
QString configHome()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(fromEnvironment))
        return QDir::cleanPath(fromEnvironment);
    return QDir::homePath() + QStringLiteral("/.config");
}
} // namespace

QString programDirectory()
{
    if (const QString& fixture = outside().programDirectory; !fixture.isEmpty())
        return QDir::cleanPath(fixture);
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return QFileInfo(exe).absolutePath();
}

QString programPath(const QString& fileName)
{
    return QDir::toNativeSeparators(programDirectory() + QDir::separator() + fileName);
}

bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

bool isInstalledDirectory(const QString& dir)
{
    const QString clean = QDir::cleanPath(dir);
    return clean == QLatin1String("/usr") || clean.startsWith(QLatin1String("/usr/"));
}

QString settingsFilePath(const QString& fileName)
{
    QString inProgramDir = programPath(fileName);
    if (!isInstalledDirectory(programDirectory()) && canSaveAt(inProgramDir))
        return inProgramDir;
    const QString configDir = configHome() + QStringLiteral("/orvanta");
    QDir().mkpath(configDir);
    QString inConfigDir = QDir::toNativeSeparators(configDir + QDir::separator() + fileName);
    // Settings saved in the program directory that this user cannot change are carried over
    // once, so they stay in force; later runs keep what the user saved here. A link's target
    // may be any file: it is not copied.
    const bool carryOver =
        fileExists(inProgramDir) && !QFileInfo(inProgramDir).isSymLink() && !QFileInfo::exists(inConfigDir);
    if (carryOver && QFile::copy(inProgramDir, inConfigDir))
        QFile::setPermissions(inConfigDir, QFile::permissions(inConfigDir) | QFile::ReadOwner | QFile::WriteOwner);
    return inConfigDir;
}

} // namespace platform
