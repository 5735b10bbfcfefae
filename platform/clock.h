#pragma once
// The local clock; a test shows any time of day through Outside::clock.
#include <QDateTime>

namespace platform {

QDateTime localNow();

} // namespace platform
