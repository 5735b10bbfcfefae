#include "modes/quiz/name_line.h"

#include "platform/fonts.h"
#include "platform/transparent_label.h"

namespace modes {

QFont nameLineFont()
{
    return platform::fontOf(QStringLiteral("楷体_GB2312"), 19);
}

platform::TransparentLabel* makeNameLine(QWidget* parent, const QRect& geometry)
{
    auto* label = new platform::TransparentLabel(parent);
    label->setGeometry(geometry);
    label->setTextColor(QColor(255, 0, 0));
    label->setFont(nameLineFont());
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace modes
