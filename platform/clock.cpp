#include "platform/clock.h"

namespace platform {
namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime localNow()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

void setClockSource(std::function<QDateTime()> s)
{
    source() = std::move(s);
}

} // namespace platform
