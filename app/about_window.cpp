#include "app/about_window.h"

窗口_关于::窗口_关于()
{
    setObjectName(QStringLiteral("窗口_关于"));
    setWindowTitle(QStringLiteral("关于 Orvanta"));
}
