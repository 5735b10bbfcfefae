#pragma once
// Names a new control and puts it where the window's layout has it, in one step.
#include <QRect>
#include <QString>

namespace platform {

template <typename W>
W* placed(W* widget, const char* name, const QRect& geometry)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace platform
