#pragma once
// 窗口_学知识: browse every country. (Being built; for now only the navigation contract.)
#include <QWidget>

class QPushButton;
namespace platform {
class TransparentLabel;
}

class 窗口_学知识 : public QWidget {
public:
    窗口_学知识();
    platform::TransparentLabel* 标签1;
    QPushButton* 按钮_返回;
};
