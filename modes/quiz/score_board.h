#pragma once
// ScoreBoard: the status panel of the main window as the game keeps it: the right, wrong
// and score counters, the countdown of a timed run and the time of day shown between runs.
// It is the only code that writes those labels, and it keeps the numbers itself, so nothing
// reads a number back from a caption.
#include <QString>
#include <QStringView>

#include <array>

class QComboBox;
class QTimer;
namespace platform {
class SoundPlayer;
class TransparentLabel;
} // namespace platform

namespace modes {

// The time limits the player can pick, in the order of the limit box.
struct TimeLimit {
    QStringView caption;
    int seconds; // 0: no limit
};
inline constexpr std::array<TimeLimit, 5> kTimeLimits{{
    {u"不限时", 0},
    {u"1分钟", 60},
    {u"3分钟", 180},
    {u"5分钟", 300},
    {u"10分钟", 600},
}};

class ScoreBoard {
public:
    struct Labels {
        platform::TransparentLabel* right;
        platform::TransparentLabel* wrong;
        platform::TransparentLabel* score;
        platform::TransparentLabel* timer;
        QComboBox* limit;  // the time limit the player picked, items in kTimeLimits order
        QTimer* timeOfDay; // ticks the time of day while no run is timed
    };
    ScoreBoard(const Labels& labels, platform::SoundPlayer& sound);

    // All three counters back to "…：00".
    void reset();
    // +1 is a right answer, anything else a wrong one: plays its sound, counts it, and adds
    // five times the value to the score.
    void judge(int value);
    // The report box of the run's counters, under a word of praise when one is given; returns
    // when the player has closed it.
    void report(const QString& praise = {}) const;
    // Puts the picked limit into force: the time of day stops and the limit shows in red.
    void applyLimit();
    // During a run the limit box takes the mouse only: an arrow key meant for the quiz must
    // not move into it and change the limit.
    void keepLimitFromKeyboard(bool running);
    // One second of a run: counts the limit down when there is one. True when it reached zero.
    bool tick();
    // Seconds left in the timed run.
    int secondsLeft() const { return secondsLeft_; }
    void showTimeOfDay();
    // Between runs: the time of day again, in its own colour, ticking.
    void resumeTimeOfDay();

    // The captions as the panel shows them.
    QString rightCaption() const;
    QString wrongCaption() const;
    QString scoreCaption() const;

private:
    // A counter shows "00" until its first change since the reset, then the plain number.
    struct Counter {
        QString prefix;
        long long value = 0;
        bool changed = false;
        QString caption() const;
        void add(long long delta);
    };
    void showCounters();
    Labels labels_;
    platform::SoundPlayer& sound_;
    Counter right_{QStringLiteral("正确：")};
    Counter wrong_{QStringLiteral("错误：")};
    Counter score_{QStringLiteral("得分：")};
    int secondsLeft_ = 0;
};

} // namespace modes
