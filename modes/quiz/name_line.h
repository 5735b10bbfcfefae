#pragma once
// The line a country's name is written on, in red Kai, centred: under the flag in the learn
// window and under the map.
#include <QFont>
#include <QRect>

class QWidget;
namespace platform {
class TransparentLabel;
}

namespace modes {

QFont nameLineFont();
platform::TransparentLabel* makeNameLine(QWidget* parent, const QRect& geometry);

} // namespace modes
