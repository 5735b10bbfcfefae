#include "modes/quiz/input_method_hint.h"

#include "platform/fonts.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace modes {
namespace {
// The keys that switch the two input methods the README tells parents how to install.
const QString kHintText = QStringLiteral("请先切换到中文输入法（fcitx5 按 Ctrl+空格，IBus 按 Super+空格）");

bool hasLatinLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); });
}

bool inputMethodAtWork(const QInputMethodEvent& event)
{
    const QString& committed = event.commitString();
    return !event.preeditString().isEmpty() || (!committed.isEmpty() && !hasLatinLetter(committed));
}
} // namespace

InputMethodHint::InputMethodHint(QLineEdit* edit, const QRect& place)
    : QObject(edit), label_(new QLabel(kHintText, edit->parentWidget()))
{
    label_->setObjectName(QStringLiteral("标签_输入法提示"));
    label_->setGeometry(place);
    label_->setAlignment(Qt::AlignCenter);
    label_->setFont(platform::fontOf(QStringLiteral("宋体"), 12));
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, QColor(201, 42, 42));
    label_->setPalette(p);
    label_->hide();
    edit->installEventFilter(this);
}

void InputMethodHint::rearm()
{
    label_->hide();
    shownThisRun_ = false;
}

// Letters typed as plain key presses reached the box without an input method composing them.
// An input method composing letters, or committing Chinese, means the child has switched, and
// the hint has done its job.
bool InputMethodHint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && hasLatinLetter(static_cast<QKeyEvent*>(event)->text()))
        showOnce();
    else if (event->type() == QEvent::InputMethod && inputMethodAtWork(*static_cast<QInputMethodEvent*>(event)))
        label_->hide();
    return QObject::eventFilter(watched, event);
}

void InputMethodHint::showOnce()
{
    if (shownThisRun_)
        return;
    shownThisRun_ = true;
    label_->show();
}

} // namespace modes
