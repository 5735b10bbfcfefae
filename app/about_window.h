#pragma once
// 窗口_关于: the about window, cut to the same picture as the splash, with a description that
// rises through a small viewport without end.
#include <QDialog>

class QPushButton;
class QTimer;
namespace platform {
class TransparentLabel;
}

class 窗口_关于 : public QDialog {
public:
    // The created handler: set up hidden, shown only once shaped.
    窗口_关于();

    // 时钟1 fired: the text moves up one pixel, and starts again below the viewport once
    // it has left it entirely.
    void 滚动步进();

    platform::TransparentLabel* 标签2;
    QWidget* 画板1;
    platform::TransparentLabel* 标签1;
    platform::TransparentLabel* 标签3;
    QPushButton* 按钮_知道了;
    QTimer* 时钟1;

    static QString 关于文字();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap shape_;
};
