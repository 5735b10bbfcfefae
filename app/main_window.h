#pragma once
// 窗口_主界面: the program's one top-level window, with the status panel, the mode buttons
// and the work area into which one child window at a time is docked.
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
namespace platform {
class TransparentLabel;
class ClickShield;
class PictureButton;
} // namespace platform

class 窗口_主界面 : public QWidget {
public:
    窗口_主界面();
    // About to be destroyed: closes the country database.
    ~窗口_主界面() override;

    // The created handler: the start-up steps in their fixed order. Returns false when the
    // process must end at once (database files missing or unusable).
    bool 创建完毕();

    platform::TransparentLabel* 透明标签正;
    platform::TransparentLabel* 透明标签误;
    platform::TransparentLabel* 透明标签分;
    platform::TransparentLabel* 透明标签计时;
    QComboBox* 组合框限时;
    platform::ClickShield* 透明标签遮盖;
    QPushButton* 按钮学习;
    QPushButton* 按钮选国旗;
    QPushButton* 按钮选国名;
    QPushButton* 按钮填国名;
    QPushButton* 按钮语音设置;
    QPushButton* 按钮帮助;
    QPushButton* 按钮关于;
    platform::TransparentLabel* 底层父窗口;
    platform::PictureButton* 图形按钮最小化;
    platform::PictureButton* 图形按钮退出;
    platform::PictureButton* 图形按钮音乐;
    QTimer* 时钟现时;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void 设计控件();
    void 连接事件();
    QPixmap background_;
};

// Routines of the main window, used across the program.
void 子程序_切换背景音乐();
void 子程序_应用限时();
void 子程序_显示当前时间();
void 子程序_重置计分();
bool 子程序_检查语音库(const QString& voiceName);
