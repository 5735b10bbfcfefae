#pragma once
// 窗口_填国名: the program shows a flag; the player types the country's Chinese name.
#include "modes/quiz_window.h"

class QLabel;
class QLineEdit;
namespace platform {
class PictureBox;
} // namespace platform

class 窗口_填国名 : public QuizWindow {
public:
    explicit 窗口_填国名(const modes::Services& services);

    void 子程序_填国名出题();
    void 子程序_填国名复位();
    // 按钮_答题 clicked.
    void 按钮_答题_被单击();

    // The record of the country shown, 0 while idle; 图片框1's tag shows its name.
    int answerRecord() const { return answerRecord_; }

    platform::PictureBox* 图片框1; // tag: the Chinese name of the country shown
    QLineEdit* 编辑框_名称;        // where the child types the name
    QPushButton* 按钮_答题;        // judges the typed name
    QLabel* 标签_正确答案;         // the right name, while it is shown after a miss

protected:
    void askQuestion() override { 子程序_填国名出题(); }
    void resetToIdle() override { 子程序_填国名复位(); }
    int fewestRecords() const override { return 1; }
    const platform::PictureBox* flagBox() const override { return 图片框1; }
    void showRightAnswer() override;
    void hideRightAnswer() override;

private:
    int answerRecord_ = 0;
};
