#pragma once
// QuizWindow: the start/stop and Back protocol the three quizzes share. A quiz is idle or
// running; its start/stop button shows which ("开始" / "停止"), but the state is held here.
// Each quiz supplies only its question and reset routines.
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
    void startOrStop();
    // Back handler.
    void goBack();
    // Tick handler of 时钟1: one second of the run; at zero the run ends.
    void countDown();

    bool isRunning() const { return running_; }
    // The quiz's own start/stop and Back buttons, each named as that quiz names it.
    QPushButton* startStopButton() const { return startStop_; }
    QPushButton* backButton() const { return back_; }

    QTimer* 时钟1 = nullptr; // the one-second tick of a run

protected:
    QuizWindow(const QString& windowName, const QString& title, const QString& startButtonName,
               const QString& backButtonName, const modes::Services& services);

    virtual void askQuestion() = 0;
    virtual void resetToIdle() = 0;
    // Fewest countries a question needs.
    virtual int fewestRecords() const = 0;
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
    void startRun();
    void endRun();

    QPushButton* startStop_;
    QPushButton* back_;
    bool running_ = false;
    std::unique_ptr<modes::FlagDrawing> flagDrawing_;
};
