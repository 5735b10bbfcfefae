#pragma once
// QuizWindow: the start/stop and Back protocol the three quizzes share. A quiz is idle
// while its start/stop button reads "开始" and running while it reads "停止"; each quiz
// supplies only its question and reset routines.
#include "modes/mode_window.h"

#include <memory>

class QPushButton;
class QTimer;
namespace modes {
class FlagDrawing;
}
namespace platform {
class PictureBox;
}

class QuizWindow : public ModeWindow {
public:
    ~QuizWindow() override;

    // Draws the flags ahead for the quiz's boxes, then resets.
    void 创建完毕() override;
    // Start/stop handler; also the time-up entry of the countdown.
    void 开始停止();
    // Back handler.
    void 返回();
    // Tick handler of 时钟1: one second of the run; at zero the run ends.
    void 倒计时();

    QPushButton* 开始按钮 = nullptr; // the start/stop button
    QPushButton* 返回按钮 = nullptr; // the Back button
    QTimer* 时钟1 = nullptr;         // the one-second tick of a run

protected:
    QuizWindow(const QString& windowName, const QString& title, const QString& startButtonName,
               const QString& backButtonName, const modes::Services& services);

    virtual void 出题() = 0;
    virtual void 复位() = 0;
    // Fewest countries a question needs.
    virtual int 最少记录数() const = 0;
    // The box whose size the flags are drawn ahead for.
    virtual const platform::PictureBox* flagBox() const = 0;

    void drawFlagsAhead();
    // A flag box: single-line border on light grey, the picture scaled to fit, no picture yet.
    platform::PictureBox* makeFlagBox(const QString& name, const QRect& place);
    // Goes to the record and shows its flag in the box.
    void showFlag(platform::PictureBox* box, int record);
    // The countries a question can be drawn from.
    int recordCount() const;

private:
    std::unique_ptr<modes::FlagDrawing> flagDrawing_;
};
