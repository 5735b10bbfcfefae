#include "platform/outside.h"

#include <QList>

namespace platform {
namespace {
// Installed ones, oldest first; they may end in any order.
QList<const Outside*>& installed()
{
    static QList<const Outside*> list;
    return list;
}

Outside& merged()
{
    static Outside inForce;
    return inForce;
}

// Recomputed whenever one comes or goes, so outside() is a plain read.
void merge()
{
    Outside m;
    for (const Outside* o : installed()) {
        if (o->clock)
            m.clock = o->clock;
        if (o->boxes)
            m.boxes = o->boxes;
        if (!o->programDirectory.isEmpty())
            m.programDirectory = o->programDirectory;
        if (o->saveFault)
            m.saveFault = o->saveFault;
        if (o->inputMethodComposes)
            m.inputMethodComposes = o->inputMethodComposes;
        if (o->workArea)
            m.workArea = o->workArea;
        if (!o->syncToDisk)
            m.syncToDisk = false;
    }
    merged() = std::move(m);
}
} // namespace

const Outside& outside()
{
    return merged();
}

ScopedOutside::ScopedOutside(Outside outside) : outside_(std::move(outside))
{
    installed().append(&outside_);
    merge();
}

ScopedOutside::~ScopedOutside()
{
    installed().removeOne(&outside_);
    merge();
}

} // namespace platform
