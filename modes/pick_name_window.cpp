#include "modes/pick_name_window.h"

窗口_选国名::窗口_选国名()
    : QuizWindow(QStringLiteral("窗口_选国名"), QStringLiteral("看国旗选国名"), QStringLiteral("按钮选国名开始"),
                 QStringLiteral("按钮1"))
{
    停靠();
}
