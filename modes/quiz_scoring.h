#pragma once
// What the three quizzes share: judging an answer, the countdown, the report, and the
// start/stop and Back protocol of a quiz window.
#include <QWidget>
#include <functional>

class QAbstractButton;
class QPushButton;
class QTimer;
namespace platform {
class TransparentLabel;
class PictureBox;
} // namespace platform

// +1 for a right answer; anything else counts as wrong. Plays the sound, updates counters.
void 子程序_判定答案(int value);
// The report box of a run's counters; returns when the player has closed it.
void 子程序_成绩报告();
// One tick of a quiz window's timer; at zero it stops the timer and ends the run.
void 子程序_倒计时(QTimer* timer, const std::function<void()>& startStop);

// A quiz window: idle while its start/stop button reads "开始", running while it reads
// "停止". Each quiz supplies only its question and reset routines.
class QuizWindow : public QWidget {
public:
    // Leaving the quiz ends the drawing of flags ahead.
    ~QuizWindow() override;

    // Start/stop handler; also the time-up entry of the countdown.
    void 开始停止();
    // Back handler.
    void 返回();

    platform::TransparentLabel* 标签1 = nullptr;
    QPushButton* 开始按钮 = nullptr;  // the start/stop button
    QPushButton* 返回按钮 = nullptr;  // the Back button
    QTimer* 时钟1 = nullptr;

protected:
    QuizWindow(const QString& windowName, const QString& title, const QString& startButtonName,
               const QString& backButtonName);
    // Called by the subclass at the end of its created handler: docks the window.
    void 停靠();
    // Has the flags drawn ahead for boxes of this one's size.
    void prepareFlagsFor(const platform::PictureBox* box);

    virtual void 出题() = 0;
    virtual void 复位() = 0;
    // Fewest countries a question needs.
    virtual int 最少记录数() const = 0;
};

// The draw routines read the country count through this, so the quizzes and the check
// before a run agree.
int 当前记录数();

// Building blocks the three quiz windows lay out their controls with.
namespace modes {
// A flag box: single-line border on light grey, the picture scaled to fit, no picture yet.
platform::PictureBox* makeFlagBox(QWidget* parent, const QString& name, const QRect& place);
void setTextColor(QWidget* widget, const QColor& color);
// The size in device pixels a box draws its picture at.
QSize pixelSizeOf(const platform::PictureBox* box);
// Shows the record's flag in the box; leaves the database on that record.
void showFlag(platform::PictureBox* box, int record);
} // namespace modes
