#pragma once
// The plain coloured text labels the splash and the about window are laid out with.
#include "platform/transparent_label.h"

inline platform::TransparentLabel* textLabel(QWidget* parent, const char* name, const QRect& geometry,
                                             const QColor& color)
{
    auto* l = new platform::TransparentLabel(parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setGeometry(geometry);
    l->setTextColor(color);
    l->setTextFormat(Qt::PlainText);
    return l;
}
