#include "modes/pick_flag_window.h"

窗口_选国旗::窗口_选国旗()
    : QuizWindow(QStringLiteral("窗口_选国旗"), QStringLiteral("看国名识国旗"), QStringLiteral("按钮_识国旗开始"),
                 QStringLiteral("按钮_返回"))
{
    停靠();
}
