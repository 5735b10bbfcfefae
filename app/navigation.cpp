#include "app/navigation.h"

#include "app/globals.h"
#include "app/main_window.h"
#include "app/welcome_window.h"
#include "assets/assets.h"
#include "modes/fill_name_window.h"
#include "modes/learn_window.h"
#include "modes/pick_flag_window.h"
#include "modes/pick_name_window.h"
#include "modes/quiz_scoring.h"
#include "platform/click_shield.h"
#include "platform/gui_thread.h"
#include "platform/picture_button.h"
#include "platform/sound_player.h"
#include "platform/transparent_label.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {
QPointer<QWidget> dockedWindow;

QWidget* createWindow(子窗口 which)
{
    switch (which) {
    case 子窗口::欢迎: return new 窗口_欢迎();
    case 子窗口::学知识: return new 窗口_学知识();
    case 子窗口::选国旗: return new 窗口_选国旗();
    case 子窗口::选国名: return new 窗口_选国名();
    case 子窗口::填国名: return new 窗口_填国名();
    }
    return nullptr;
}

// Destroys a child window; deleteLater because this often runs inside its own Back handler.
void destroyWindow(QWidget* window)
{
    if (!window)
        return;
    window->hide();
    window->setParent(nullptr);
    window->deleteLater();
    if (dockedWindow == window)
        dockedWindow = nullptr;
}

// The worker hands the change to the GUI thread, which owns the buttons.
void setModeButtonsEnabled(bool enabled)
{
    platform::postToGui([enabled] {
        窗口_主界面* w = 主窗口();
        if (!w)
            return;
        for (QPushButton* b : {w->按钮学习, w->按钮填国名, w->按钮选国名, w->按钮选国旗})
            b->setEnabled(enabled);
    });
}
} // namespace

void 子程序_转移模式按钮事件()
{
    窗口_主界面* w = 主窗口();
    for (const char* tag : {"2", "3", "4"}) {
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (b->property("tag").toString() == QLatin1String(tag))
                QObject::connect(b, &QPushButton::clicked, w, [b] { 模式按钮_被单击(b); });
        }
    }
}

void 模式按钮_被单击(QPushButton* source)
{
    窗口_主界面* w = 主窗口();
    const int n = source->property("tag").toString().toInt();
    static const 子窗口 windows[] = {子窗口::学知识, 子窗口::选国旗, 子窗口::选国名, 子窗口::填国名};
    if (n < 1 || n > 4)
        return;
    子程序_切换子窗口(windows[n - 1]);
    if (source->property("tag").toString() != QLatin1String("1"))
        w->组合框限时->setEnabled(true);
    w->按钮帮助->setFocus();
    platform::startWorker([] { 子程序_禁用模式按钮(); });
}

void 子程序_停靠子窗口(QWidget* window, QLabel* titleLabel)
{
    窗口_主界面* w = 主窗口();
    w->透明标签遮盖->setEnabled(true);
    // Child windows never close on Esc: they are plain widgets, not dialogs.
    QPalette p = window->palette();
    p.setBrush(QPalette::Window, QBrush(QPixmap(assets::kWorkArea)));
    window->setPalette(p);
    window->setAutoFillBackground(true);
    if (auto* title = dynamic_cast<platform::TransparentLabel*>(titleLabel))
        title->setBackgroundPicture(QPixmap(assets::kTitleBar));
    window->setParent(w->底层父窗口);
    window->move(0, 0);
    window->show();
    dockedWindow = window;
}

void 子程序_切换子窗口(子窗口 which)
{
    窗口_主界面* w = 主窗口();
    if (auto* welcome = qobject_cast<QWidget*>(dockedWindow.data());
        welcome && welcome->objectName() == QStringLiteral("窗口_欢迎"))
        destroyWindow(welcome);
    createWindow(which);
    platform::SoundPlayer::instance().setTuneMode(platform::TuneMode::DoNotPlay);
    w->图形按钮音乐->setEnabled(false);
    w->按钮语音设置->setEnabled(which == 子窗口::欢迎 || which == 子窗口::学知识);
    子程序_重置计分();
}

void 子程序_返回主界面(QWidget* window, QAbstractButton* stateButton)
{
    窗口_主界面* w = 主窗口();
    if (stateButton->text() == QStringLiteral("停止"))
        子程序_成绩报告();
    子程序_显示当前时间();
    w->透明标签遮盖->setEnabled(false);
    w->透明标签计时->setTextColor(QColor(255, 128, 0));
    destroyWindow(window);
    w->底层父窗口->hide();
    w->底层父窗口->show();
    子程序_切换子窗口(子窗口::欢迎);
    platform::SoundPlayer::instance().setTuneMode(platform::TuneMode::Loop);
    w->图形按钮音乐->setEnabled(true);
    w->时钟现时->start(1000);
    {
        const QSignalBlocker notPickedByPlayer(w->组合框限时); // keeps the clock running
        w->组合框限时->setCurrentIndex(0);
    }
    w->组合框限时->setEnabled(false);
    w->按钮语音设置->setEnabled(true);
    子程序_重置计分();
}

void 子程序_禁用模式按钮()
{
    setModeButtonsEnabled(false);
}

void 子程序_启用模式按钮()
{
    setModeButtonsEnabled(true);
}

void 载入欢迎窗口()
{
    new 窗口_欢迎();
}

QWidget* 当前子窗口()
{
    return dockedWindow.data();
}
