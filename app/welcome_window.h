#pragma once
// 窗口_欢迎: the welcome view docked in the work area between modes.
#include <QWidget>

namespace platform {
class TransparentLabel;
}

class 窗口_欢迎 : public QWidget {
public:
    窗口_欢迎();

    platform::TransparentLabel* 标签1;
    platform::TransparentLabel* 透明标签1;
    platform::TransparentLabel* 透明标签2;

    static QString 介绍文字();
};
