#include "modes/quiz_window.h"

#include "data/country_database.h"
#include "modes/flag_cache.h"
#include "modes/score_board.h"
#include "platform/message_box.h"
#include "platform/picture_box.h"

#include <QPushButton>
#include <QTimer>

QuizWindow::QuizWindow(const QString& windowName, const QString& title, const QString& startButtonName,
                       const QString& backButtonName, const modes::Services& services)
    : ModeWindow(windowName, title, services)
{
    开始按钮 = new QPushButton(QStringLiteral("开始"), this);
    开始按钮->setObjectName(startButtonName);
    开始按钮->setGeometry(270, 440, 64, 24);
    返回按钮 = new QPushButton(QStringLiteral("返回"), this);
    返回按钮->setObjectName(backButtonName);
    返回按钮->setGeometry(360, 440, 64, 24);

    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    connect(时钟1, &QTimer::timeout, this, [this] { 倒计时(); });
    connect(开始按钮, &QPushButton::clicked, this, [this] { 开始停止(); });
    connect(返回按钮, &QPushButton::clicked, this, [this] { 返回(); });
}

// Leaving the quiz ends the drawing of flags ahead.
QuizWindow::~QuizWindow() = default;

void QuizWindow::创建完毕()
{
    drawFlagsAhead();
    复位();
}

void QuizWindow::drawFlagsAhead()
{
    flagDrawing_ = std::make_unique<modes::FlagDrawing>(services_.flags, services_.countries,
                                                        modes::pixelSizeOf(flagBox()));
}

platform::PictureBox* QuizWindow::makeFlagBox(const QString& name, const QRect& place)
{
    auto* box = new platform::PictureBox(this);
    box->setObjectName(name);
    box->setGeometry(place);
    return box;
}

void QuizWindow::showFlag(platform::PictureBox* box, int record)
{
    modes::showFlag(box, record, services_.countries, services_.flags);
}

int QuizWindow::recordCount() const
{
    CountryDatabase& db = services_.countries;
    return db.makeCurrent(QStringLiteral("data")) ? db.recordCount() : 0;
}

void QuizWindow::开始停止()
{
    if (开始按钮->text() == QStringLiteral("开始")) {
        // Too few countries for a question: say so and stay idle rather than draw from nothing.
        if (recordCount() < 最少记录数()) {
            platform::showMessageBox(
                QStringLiteral("系统提示"),
                QStringLiteral("国家数据太少，无法开始测验。\r\n这个测验至少需要 %1 个国家。").arg(最少记录数()),
                platform::BoxIcon::Warning);
            return;
        }
        开始按钮->setText(QStringLiteral("停止"));
        时钟1->start(1000);
        services_.scores.applyLimit();
        出题();
    } else {
        开始按钮->setText(QStringLiteral("开始"));
        时钟1->stop();
        services_.scores.report();
        复位();
    }
}

void QuizWindow::返回()
{
    时钟1->stop();
    services_.host.leaveMode(this, 开始按钮->text() == QStringLiteral("停止"));
}

void QuizWindow::倒计时()
{
    if (services_.scores.tick()) {
        时钟1->stop();
        开始停止();
    }
}
