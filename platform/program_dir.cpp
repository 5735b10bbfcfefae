#include "platform/program_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace platform {
namespace {
QString& overrideDir()
{
    static QString dir;
    return dir;
}

bool directoryWritable(const QString& dir)
{
    QTemporaryFile probe(dir + QStringLiteral("/.orvanta-write-test-XXXXXX"));
    return probe.open();
}
} // namespace

QString programDirectory()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return QFileInfo(exe).absolutePath();
}

void setProgramDirectory(const QString& dir)
{
    overrideDir() = dir.isEmpty() ? QString() : QDir::cleanPath(dir);
}

QString programPath(const QString& fileName)
{
    return QDir::toNativeSeparators(programDirectory() + QDir::separator() + fileName);
}

bool fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

QString settingsFilePath(const QString& fileName)
{
    const QString inProgramDir = programPath(fileName);
    if (fileExists(inProgramDir) ? QFileInfo(inProgramDir).isWritable()
                                 : directoryWritable(programDirectory()))
        return inProgramDir;
    QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                        + QStringLiteral("/orvanta");
    QDir().mkpath(configDir);
    return QDir::toNativeSeparators(configDir + QDir::separator() + fileName);
}

} // namespace platform
