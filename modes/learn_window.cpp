#include "modes/learn_window.h"

#include "app/navigation.h"
#include "platform/fonts.h"
#include "platform/gui_thread.h"
#include "platform/widgets.h"

#include <QPushButton>

窗口_学知识::窗口_学知识()
{
    setObjectName(QStringLiteral("窗口_学知识"));
    setFixedSize(440, 480);
    标签1 = new platform::TransparentLabel(this);
    标签1->setObjectName(QStringLiteral("标签1"));
    标签1->setGeometry(190, 0, 250, 50);
    标签1->setText(QStringLiteral("看国旗学知识"));
    标签1->setTextColor(QColor(255, 128, 0));
    标签1->setFont(platform::fontOf(QStringLiteral("楷体_GB2312"), 37));
    标签1->setAlignment(Qt::AlignCenter);
    按钮_返回 = new QPushButton(QStringLiteral("返回"), this);
    按钮_返回->setObjectName(QStringLiteral("按钮_返回"));
    按钮_返回->setGeometry(360, 440, 64, 24);
    connect(按钮_返回, &QPushButton::clicked, this, [this] {
        platform::startWorker([] { 子程序_启用模式按钮(); });
        子程序_返回主界面(this, 按钮_返回);
    });
    子程序_停靠子窗口(this, 标签1);
}
