#include "modes/quiz/score_board.h"

#include "assets/assets.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/sound_player.h"
#include "platform/transparent_label.h"

#include <QComboBox>
#include <QTimer>

namespace modes {
namespace {

QString twoDigits(int value)
{
    return (QStringLiteral("00") + QString::number(value)).right(2);
}

// The seconds of the limit at index of the limit box; none for anything else.
int secondsOfLimit(int index)
{
    return index >= 0 && index < int(kTimeLimits.size()) ? kTimeLimits[size_t(index)].seconds : 0;
}

const QColor kTimeOfDayColour(255, 128, 0);
const QColor kCountdownColour(255, 0, 0);

} // namespace

QString ScoreBoard::Counter::caption() const
{
    return prefix + (changed ? QString::number(value) : QStringLiteral("00"));
}

void ScoreBoard::Counter::add(long long delta)
{
    value += delta;
    changed = true;
}

ScoreBoard::ScoreBoard(const Labels& labels, platform::SoundPlayer& sound) : labels_(labels), sound_(sound) {}

void ScoreBoard::reset()
{
    for (Counter* c : {&right_, &wrong_, &score_})
        *c = Counter{c->prefix};
    showCounters();
}

void ScoreBoard::judge(int value)
{
    const bool right = value == 1;
    static const QByteArray rightSound = assets::bytes(assets::kRightSound);
    static const QByteArray wrongSound = assets::bytes(assets::kWrongSound);
    sound_.play(right ? rightSound : wrongSound, false);
    (right ? right_ : wrong_).add(1);
    score_.add(5LL * value);
    showCounters();
}

void ScoreBoard::report(const QString& praise) const
{
    const QString text = (praise.isEmpty() ? QString() : praise + QStringLiteral("\r\n\r\n"))
                         + QStringLiteral("您的测试结束！成绩如下：\u3000\u3000\r\n\r\n") + rightCaption()
                         + QStringLiteral("\r\n") + wrongCaption() + QStringLiteral("\r\n您的") + scoreCaption()
                         + QStringLiteral("\r\n");
    platform::showMessageBox(QStringLiteral("成绩报告"), text, platform::BoxIcon::Information);
}

void ScoreBoard::applyLimit()
{
    labels_.timeOfDay->stop();
    secondsLeft_ = secondsOfLimit(labels_.limit->currentIndex());
    labels_.timer->setText(twoDigits(secondsLeft_ / 60) + QStringLiteral(":00"));
    labels_.timer->setTextColor(kCountdownColour);
}

bool ScoreBoard::tick()
{
    if (labels_.limit->currentIndex() == 0)
        return false;
    --secondsLeft_;
    labels_.timer->setText(twoDigits(secondsLeft_ / 60) + QLatin1Char(':') + twoDigits(secondsLeft_ % 60));
    return secondsLeft_ == 0;
}

void ScoreBoard::showTimeOfDay()
{
    const QTime now = platform::localNow().time();
    labels_.timer->setText(twoDigits(now.hour()) + QLatin1Char(':') + twoDigits(now.minute()) + QLatin1Char(':')
                           + twoDigits(now.second()));
}

void ScoreBoard::resumeTimeOfDay()
{
    showTimeOfDay();
    labels_.timer->setTextColor(kTimeOfDayColour);
    labels_.timeOfDay->start(1000);
}

QString ScoreBoard::rightCaption() const
{
    return right_.caption();
}
QString ScoreBoard::wrongCaption() const
{
    return wrong_.caption();
}
QString ScoreBoard::scoreCaption() const
{
    return score_.caption();
}

void ScoreBoard::showCounters()
{
    labels_.right->setText(right_.caption());
    labels_.wrong->setText(wrong_.caption());
    labels_.score->setText(score_.caption());
}

void ScoreBoard::keepLimitFromKeyboard(bool running)
{
    // WheelFocus is the box's own policy, as Qt made it.
    labels_.limit->setFocusPolicy(running ? Qt::ClickFocus : Qt::WheelFocus);
}

} // namespace modes
