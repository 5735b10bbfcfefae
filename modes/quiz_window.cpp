#include "modes/quiz_window.h"

#include "data/country_database.h"
#include "modes/flag_cache.h"
#include "modes/score_board.h"
#include "platform/input_filters.h"
#include "platform/message_box.h"
#include "platform/picture_box.h"

#include <QPushButton>
#include <QTimer>

namespace {
const QString kStartCaption = QStringLiteral("开始");
const QString kStopCaption = QStringLiteral("停止");
} // namespace

QuizWindow::QuizWindow(const QString& windowName, const QString& title, const QString& startButtonName,
                       const QString& backButtonName, const modes::Services& services)
    : ModeWindow(windowName, title, services)
{
    startStop_ = new QPushButton(kStartCaption, this);
    startStop_->setObjectName(startButtonName);
    startStop_->setGeometry(270, 440, 64, 24);
    back_ = new QPushButton(QStringLiteral("返回"), this);
    back_->setObjectName(backButtonName);
    back_->setGeometry(360, 440, 64, 24);

    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    connect(时钟1, &QTimer::timeout, this, [this] { countDown(); });
    connect(startStop_, &QPushButton::clicked, this, [this] { startOrStop(); });
    connect(back_, &QPushButton::clicked, this, [this] { goBack(); });
    // A double click would start a run and stop it at once, with an empty report.
    platform::ignoreSecondHalfOfDoubleClicks({startStop_});
}

// Leaving the quiz ends the drawing of flags ahead.
QuizWindow::~QuizWindow() = default;

void QuizWindow::创建完毕()
{
    drawFlagsAhead();
    resetToIdle();
}

void QuizWindow::drawFlagsAhead()
{
    flagDrawing_ =
        std::make_unique<modes::FlagDrawing>(services_.flags, services_.countries, modes::pixelSizeOf(flagBox()));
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

void QuizWindow::startOrStop()
{
    if (running_)
        endRun();
    else
        startRun();
}

void QuizWindow::startRun()
{
    // Too few countries for a question: say so and stay idle rather than draw from nothing.
    if (recordCount() < fewestRecords()) {
        platform::showMessageBox(
            QStringLiteral("系统提示"),
            QStringLiteral("国家数据太少，无法开始测验。\r\n这个测验至少需要 %1 个国家。").arg(fewestRecords()),
            platform::BoxIcon::Warning);
        return;
    }
    running_ = true;
    startStop_->setText(kStopCaption);
    时钟1->start(1000);
    services_.scores.applyLimit();
    askQuestion();
}

void QuizWindow::endRun()
{
    running_ = false;
    startStop_->setText(kStartCaption);
    时钟1->stop();
    services_.scores.report();
    resetToIdle();
}

void QuizWindow::goBack()
{
    时钟1->stop();
    services_.host.leaveMode(this, running_);
}

void QuizWindow::countDown()
{
    if (services_.scores.tick()) {
        时钟1->stop();
        startOrStop();
    }
}
