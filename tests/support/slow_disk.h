#pragma once
// A slow disk for SQLite: while a SlowDisk lives, every file SQLite opens is read through a
// shim that waits as a disk of the given speed would, and counts what it hands out. Used to
// show that a slow read is only slow, never taken for damage.
#include <QtGlobal>

namespace testing {

class SlowDisk {
public:
    // bytesPerSecond: the disk's speed; every read also waits latencyMicroseconds first.
    SlowDisk(qint64 bytesPerSecond, int latencyMicroseconds);
    ~SlowDisk();

    qint64 bytesRead() const;
    qint64 reads() const;

    SlowDisk(const SlowDisk&) = delete;
    SlowDisk& operator=(const SlowDisk&) = delete;
};

} // namespace testing
