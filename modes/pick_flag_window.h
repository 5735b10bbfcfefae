#pragma once
// 窗口_选国旗: the program names a country and shows five flags; the player presses the
// flag that belongs to it.
#include "modes/quiz_scoring.h"

#include <QList>
#include <functional>

class QLabel;
namespace platform {
class ClickShield;
class PictureBox;
} // namespace platform

class 窗口_选国旗 : public QuizWindow {
public:
    // The created handler: docks the window, routes the flag boxes to one handler, resets.
    窗口_选国旗();

    void 子程序_选国旗出题();
    void 子程序_选国旗复位();
    // Gives the five boxes, found by their tags "1".."5", one press handler.
    void 子程序_转移图片框事件();
    // Left button down on any flag box: judges it and asks the next question.
    void 图片框1_左键被按下(platform::PictureBox* source);
    // The box holding position "1".."5", found by its tag.
    platform::PictureBox* 图片框(const QString& tag) const;

    QLabel* 标签2;                 // the name asked for; tag: the answer code 9990 + position
    platform::PictureBox* 图片框1;
    platform::PictureBox* 图片框2;
    platform::PictureBox* 图片框3;
    platform::PictureBox* 图片框4;
    platform::PictureBox* 图片框5;
    platform::ClickShield* 透明标签1; // over the flags while idle
    QPushButton* 按钮_识国旗开始 = 开始按钮;
    QPushButton* 按钮_返回 = 返回按钮;

protected:
    void 出题() override { 子程序_选国旗出题(); }
    void 复位() override { 子程序_选国旗复位(); }
    int 最少记录数() const override { return 5; }
};

// Fills a with five distinct record numbers from 1..n (n >= 5), in draw order; each draw is
// uniform over the records still allowed. Two records whose flags look alike (the data's
// 相似国旗) are never drawn into one question, unless a tiny database leaves no other way.
// Nothing is remembered from one call to the next.
void 子程序_抽取五个记录号(QList<int>& a, int n);
// The same draw with the look-alike partner of a record given by lookalikeOf (0: none).
void 子程序_抽取五个记录号(QList<int>& a, int n, const std::function<int(int)>& lookalikeOf);
