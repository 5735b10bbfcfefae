#include "tests/support/slow_disk.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace testing {
namespace {

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs slowVfs;
sqlite3_io_methods slowMethods;
qint64 speed = 0;
int latency = 0;
std::atomic<qint64> bytesHandedOut{0}, readCount{0};

// SQLite allocates szOsFile bytes per open file: our header, then the real file's state.
struct SlowFile {
    sqlite3_file base;
};
sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<SlowFile*>(f) + 1);
}

int slowRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    std::this_thread::sleep_for(std::chrono::microseconds(latency + amount * qint64(1000000) / speed));
    bytesHandedOut += amount;
    ++readCount;
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}

int slowClose(sqlite3_file* f)
{
    const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}

// Everything but reading and closing goes straight to the real file.
#define FORWARD(name, signature, ...) [] signature { return real(f)->pMethods->name(real(f), __VA_ARGS__); }

int slowOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    f->pMethods = nullptr;
    const int rc = realVfs->xOpen(realVfs, name, real(f), flags, outFlags);
    if (rc == SQLITE_OK && real(f)->pMethods)
        f->pMethods = &slowMethods;
    return rc;
}

} // namespace

SlowDisk::SlowDisk(qint64 bytesPerSecond, int latencyMicroseconds)
{
    speed = bytesPerSecond;
    latency = latencyMicroseconds;
    bytesHandedOut = 0;
    readCount = 0;
    realVfs = sqlite3_vfs_find(nullptr);
    slowVfs = *realVfs;
    slowVfs.zName = "orvanta-slow-disk";
    slowVfs.szOsFile = int(sizeof(SlowFile)) + realVfs->szOsFile;
    slowVfs.xOpen = slowOpen;
    // Version 1: no memory mapping, so every byte comes through slowRead.
    slowMethods = {};
    slowMethods.iVersion = 1;
    slowMethods.xClose = slowClose;
    slowMethods.xRead = slowRead;
    slowMethods.xWrite = FORWARD(xWrite, (sqlite3_file * f, const void* b, int n, sqlite3_int64 o), b, n, o);
    slowMethods.xTruncate = FORWARD(xTruncate, (sqlite3_file * f, sqlite3_int64 size), size);
    slowMethods.xSync = FORWARD(xSync, (sqlite3_file * f, int flags), flags);
    slowMethods.xFileSize = FORWARD(xFileSize, (sqlite3_file * f, sqlite3_int64 * size), size);
    slowMethods.xLock = FORWARD(xLock, (sqlite3_file * f, int level), level);
    slowMethods.xUnlock = FORWARD(xUnlock, (sqlite3_file * f, int level), level);
    slowMethods.xCheckReservedLock = FORWARD(xCheckReservedLock, (sqlite3_file * f, int* out), out);
    slowMethods.xFileControl = FORWARD(xFileControl, (sqlite3_file * f, int op, void* arg), op, arg);
    slowMethods.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
    slowMethods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
    };
    sqlite3_vfs_register(&slowVfs, 1);
}

SlowDisk::~SlowDisk()
{
    sqlite3_vfs_unregister(&slowVfs);
    // The previous default again.
    sqlite3_vfs_register(realVfs, 1);
}

qint64 SlowDisk::bytesRead() const
{
    return bytesHandedOut;
}
qint64 SlowDisk::reads() const
{
    return readCount;
}

} // namespace testing
