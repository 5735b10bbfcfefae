#include "platform/clock.h"

#include "platform/outside.h"

namespace platform {

QDateTime localNow()
{
    const Outside& o = outside();
    return o.clock ? o.clock() : QDateTime::currentDateTime();
}

} // namespace platform
