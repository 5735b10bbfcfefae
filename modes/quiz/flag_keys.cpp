#include "modes/quiz/flag_keys.h"

#include "platform/picture_box.h"

#include <QFrame>
#include <QKeyEvent>

#include <algorithm>

namespace modes {
namespace {
constexpr int kFrameWidth = 3;
} // namespace

FlagKeys::FlagKeys(const Boxes& boxes, std::function<bool()> running, std::function<void(int)> answer)
    : QObject(boxes[0]->parentWidget()), boxes_(boxes), running_(std::move(running)), answer_(std::move(answer)),
      focusFrame_(new QFrame(boxes[0]->parentWidget()))
{
    focusFrame_->setObjectName(QStringLiteral("框_焦点"));
    focusFrame_->setFrameStyle(QFrame::Box | QFrame::Plain);
    focusFrame_->setLineWidth(kFrameWidth);
    QPalette p = focusFrame_->palette();
    p.setColor(QPalette::WindowText, QColor(255, 128, 0));
    focusFrame_->setPalette(p);
    focusFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    focusFrame_->hide();
    for (platform::PictureBox* box : boxes_) {
        box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(this);
    }
    boxes[0]->parentWidget()->installEventFilter(this);
}

int FlagKeys::positionOf(const QObject* box) const
{
    const auto at = std::find(boxes_.begin(), boxes_.end(), box);
    return at == boxes_.end() ? 0 : int(at - boxes_.begin()) + 1;
}

void FlagKeys::frameFocused(QWidget* box)
{
    if (!box) {
        focusFrame_->hide();
        return;
    }
    focusFrame_->setGeometry(box->geometry().adjusted(-kFrameWidth, -kFrameWidth, kFrameWidth, kFrameWidth));
    focusFrame_->raise();
    focusFrame_->show();
}

// Keys on a flag: the arrows and Enter or Space. Keys on the window (the boxes pass on what they
// do not take): the digits. True when the key was used.
bool FlagKeys::handleKey(QObject* watched, int key)
{
    const int position = positionOf(watched);
    if (position && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        const int next = std::clamp(position + (key == Qt::Key_Right ? 1 : -1), 1, 5);
        boxes_[next - 1]->setFocus(Qt::OtherFocusReason);
        return true;
    }
    int answer = 0;
    if (position && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space))
        answer = position;
    else if (key >= Qt::Key_1 && key <= Qt::Key_5)
        answer = key - Qt::Key_0;
    if (!answer || !running_())
        return false;
    answer_(answer);
    return true;
}

bool FlagKeys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (positionOf(watched))
            frameFocused(static_cast<QWidget*>(watched));
        break;
    case QEvent::FocusOut:
        if (positionOf(watched))
            frameFocused(nullptr);
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key held down answers once, as a held mouse button does.
        if (key->isAutoRepeat())
            return positionOf(watched) != 0;
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        return handleKey(watched, key->key());
    }
    default: break;
    }
    return false;
}

} // namespace modes
