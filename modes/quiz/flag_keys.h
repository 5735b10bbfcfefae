#pragma once
// Playing 看国名选国旗 by keyboard: the five flags take the focus (Tab reaches them, a frame
// shows which one has it), Left and Right move between them, Enter or Space answers with the
// flag that has the focus, and the digits 1 to 5 answer with that flag at once.
#include <QObject>

#include <array>
#include <functional>

class QFrame;
class QWidget;
namespace platform {
class PictureBox;
} // namespace platform

namespace modes {

class FlagKeys : public QObject {
public:
    using Boxes = std::array<platform::PictureBox*, 5>;
    // answer(position 1..5) is called only while running() says a question is up. The frame
    // (框_焦点) goes on the boxes' parent, which also hears the digits.
    FlagKeys(const Boxes& boxes, std::function<bool()> running, std::function<void(int)> answer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int positionOf(const QObject* box) const;
    bool handleKey(QObject* watched, int key);
    void frameFocused(QWidget* box);

    Boxes boxes_;
    std::function<bool()> running_;
    std::function<void(int)> answer_;
    QFrame* focusFrame_;
};

} // namespace modes
