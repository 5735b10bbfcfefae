#pragma once
// The local clock, replaceable so tests can show any time of day.
#include <QDateTime>
#include <functional>

namespace platform {

QDateTime localNow();
// An empty source restores the real clock.
void setClockSource(std::function<QDateTime()> source);

} // namespace platform
