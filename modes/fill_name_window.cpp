#include "modes/fill_name_window.h"

窗口_填国名::窗口_填国名()
    : QuizWindow(QStringLiteral("窗口_填国名"), QStringLiteral("看国旗填国名"), QStringLiteral("按钮_填国名开始"),
                 QStringLiteral("按钮_返回"))
{
    停靠();
}
