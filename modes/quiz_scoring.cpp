#include "modes/quiz_scoring.h"

#include "app/globals.h"
#include "app/main_window.h"
#include "app/navigation.h"
#include "assets/assets.h"
#include "data/country_database.h"
#include "modes/flag_cache.h"
#include "platform/fonts.h"
#include "platform/gui_thread.h"
#include "platform/message_box.h"
#include "platform/picture_box.h"
#include "platform/sound_player.h"
#include "platform/transparent_label.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace {
const int kPrefixLength = 3;

// A counter caption is a three-character prefix followed by the value in decimal.
void addToCounter(QLabel* label, int delta)
{
    const QString caption = label->text();
    const QString prefix = caption.left(kPrefixLength);
    const long long value = caption.mid(kPrefixLength).toLongLong();
    label->setText(prefix + QString::number(value + delta));
}

QString twoDigits(int value)
{
    return (QStringLiteral("00") + QString::number(value)).right(2);
}
} // namespace

void 子程序_判定答案(int value)
{
    const bool right = value == 1;
    static const QByteArray rightSound = assets::bytes(assets::kRightSound);
    static const QByteArray wrongSound = assets::bytes(assets::kWrongSound);
    platform::SoundPlayer::instance().play(right ? rightSound : wrongSound, false);
    窗口_主界面* w = 主窗口();
    if (!w)
        return;
    addToCounter(right ? w->透明标签正 : w->透明标签误, 1);
    addToCounter(w->透明标签分, 5 * value);
}

void 子程序_成绩报告()
{
    窗口_主界面* w = 主窗口();
    if (!w)
        return;
    const QString text = QStringLiteral("您的测试结束！成绩如下：\u3000\u3000\r\n\r\n") + w->透明标签正->text() +
                         QStringLiteral("\r\n") + w->透明标签误->text() + QStringLiteral("\r\n您的") +
                         w->透明标签分->text() + QStringLiteral("\r\n");
    platform::showMessageBox(QStringLiteral("成绩报告"), text, platform::BoxIcon::Information);
}

void 子程序_倒计时(QTimer* timer, const std::function<void()>& startStop)
{
    窗口_主界面* w = 主窗口();
    if (!w || w->组合框限时->currentIndex() == 0)
        return;
    --限时秒数;
    w->透明标签计时->setText(twoDigits(限时秒数 / 60) + QLatin1Char(':') + twoDigits(限时秒数 % 60));
    if (限时秒数 == 0) {
        timer->stop();
        startStop();
    }
}

int 当前记录数()
{
    CountryDatabase& db = 国家数据库();
    return db.makeCurrent(QStringLiteral("data")) ? db.recordCount() : 0;
}

namespace modes {
platform::PictureBox* makeFlagBox(QWidget* parent, const QString& name, const QRect& place)
{
    auto* box = new platform::PictureBox(parent);
    box->setObjectName(name);
    box->setGeometry(place);
    return box;
}

QSize pixelSizeOf(const platform::PictureBox* box)
{
    return box->contentsRect().size() * box->devicePixelRatioF();
}

void showFlag(platform::PictureBox* box, int record)
{
    box->setPictureBytes(flagFor(record, pixelSizeOf(box)));
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}
} // namespace modes

// ---- QuizWindow ----

QuizWindow::QuizWindow(const QString& windowName, const QString& title, const QString& startButtonName,
                       const QString& backButtonName)
{
    setObjectName(windowName);
    setFixedSize(440, 480);

    标签1 = new platform::TransparentLabel(this);
    标签1->setObjectName(QStringLiteral("标签1"));
    标签1->setGeometry(190, 0, 250, 50);
    标签1->setText(title);
    标签1->setTextColor(QColor(255, 128, 0));
    标签1->setFont(platform::fontOf(QStringLiteral("楷体_GB2312"), 37));
    标签1->setAlignment(Qt::AlignCenter);

    开始按钮 = new QPushButton(QStringLiteral("开始"), this);
    开始按钮->setObjectName(startButtonName);
    开始按钮->setGeometry(270, 440, 64, 24);
    返回按钮 = new QPushButton(QStringLiteral("返回"), this);
    返回按钮->setObjectName(backButtonName);
    返回按钮->setGeometry(360, 440, 64, 24);

    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    connect(时钟1, &QTimer::timeout, this, [this] { 子程序_倒计时(时钟1, [this] { 开始停止(); }); });
    connect(开始按钮, &QPushButton::clicked, this, [this] { 开始停止(); });
    connect(返回按钮, &QPushButton::clicked, this, [this] { 返回(); });
}

QuizWindow::~QuizWindow()
{
    modes::stopPreparingFlags();
}

void QuizWindow::prepareFlagsFor(const platform::PictureBox* box)
{
    modes::prepareFlags(modes::pixelSizeOf(box));
}

void QuizWindow::停靠()
{
    子程序_停靠子窗口(this, 标签1);
}

void QuizWindow::开始停止()
{
    if (开始按钮->text() == QStringLiteral("开始")) {
        // Too few countries for a question: say so and stay idle rather than draw from nothing.
        if (当前记录数() < 最少记录数()) {
            platform::showMessageBox(
                QStringLiteral("系统提示"),
                QStringLiteral("国家数据太少，无法开始测验。\r\n这个测验至少需要 %1 个国家。").arg(最少记录数()),
                platform::BoxIcon::Warning);
            return;
        }
        开始按钮->setText(QStringLiteral("停止"));
        时钟1->start(1000);
        子程序_应用限时();
        出题();
    } else {
        开始按钮->setText(QStringLiteral("开始"));
        时钟1->stop();
        子程序_成绩报告();
        复位();
    }
}

void QuizWindow::返回()
{
    时钟1->stop();
    platform::startWorker([] { 子程序_启用模式按钮(); });
    子程序_返回主界面(this, 开始按钮);
}
