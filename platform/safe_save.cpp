#include "platform/safe_save.h"

#include "platform/outside.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// An injected fault looks like what a full disk reports.
bool injected(SaveStep step)
{
    const Outside& o = outside();
    if (!o.saveFault || !o.saveFault(step))
        return false;
    errno = ENOSPC;
    return true;
}

// Short writes are continued; any error, ENOSPC included, fails the whole save.
bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        if (injected(SaveStep::Write))
            return false;
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= size_t(written);
    }
    return true;
}

bool syncFile(int fd)
{
    if (injected(SaveStep::Sync))
        return false;
    return !outside().syncToDisk || ::fsync(fd) == 0;
}

// The rename itself reaches the disk with the directory. Failing here changes nothing: the
// new file is already in place and complete.
void syncDirectory(const QByteArray& dir)
{
    if (!outside().syncToDisk)
        return;
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the temporary file completely; it is closed whatever happens.
bool fillTemporary(int fd, const QByteArray& bytes, mode_t mode)
{
    const bool filled = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && syncFile(fd);
    const bool closed = ::close(fd) == 0 && !injected(SaveStep::Close);
    return filled && closed;
}

} // namespace

bool replaceFileContents(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat old {};
    const bool exists = ::lstat(target.constData(), &old) == 0;
    if (exists ? !S_ISREG(old.st_mode) : errno != ENOENT)
        return false;
    // The file keeps its permissions; a new one gets the usual rw-r--r--.
    const mode_t mode = exists ? old.st_mode & 07777 : 0644;

    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // rename() replaces the directory entry itself: had a link appeared at the path since
    // the check, it would be replaced, never followed.
    if (!fillTemporary(fd, bytes, mode) || injected(SaveStep::Rename)
        || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    syncDirectory(QFile::encodeName(QFileInfo(path).absolutePath()));
    return true;
}

} // namespace platform
