#pragma once
// 窗口_关于: the shaped about window (being built).
#include <QDialog>

class 窗口_关于 : public QDialog {
public:
    窗口_关于();
};
