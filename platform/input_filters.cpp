#include "platform/input_filters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>

#include <algorithm>
#include <optional>

namespace platform {
namespace {
class FirstArrowSelectsFirst : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* list = qobject_cast<QListWidget*>(watched);
        if (list && event->type() == QEvent::KeyPress && list->count() > 0 && list->selectedItems().isEmpty()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Up) {
                list->setCurrentRow(0);
                return true;
            }
        }
        return false;
    }
};

class EnterClicks : public QObject {
public:
    EnterClicks(QObject* parent, QAbstractButton* button, bool spaceToo)
        : QObject(parent), button_(button), spaceToo_(spaceToo)
    {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod)
            composing_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        // A key that reaches the control while letters are composed is the input method's.
        if (event->type() != QEvent::KeyPress || composing_)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool space = spaceToo_ && key->key() == Qt::Key_Space;
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && !space)
            return false;
        if (!key->isAutoRepeat())
            button_->click();
        return true;
    }

private:
    QAbstractButton* button_;
    bool spaceToo_;
    bool composing_ = false; // an input method shows letters not yet turned into Chinese
};

class ArrowsMoveSelection : public QObject {
public:
    ArrowsMoveSelection(QObject* parent, QListWidget* list) : QObject(parent), list_(list) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || list_->count() == 0 || !list_->isEnabled())
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Down && key != Qt::Key_Up)
            return false;
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        const int row = selected.isEmpty() ? -1 : list_->row(selected.first());
        const int next = row < 0 ? 0 : std::clamp(row + (key == Qt::Key_Down ? 1 : -1), 0, int(list_->count()) - 1);
        list_->setCurrentRow(next);
        return true;
    }

private:
    QListWidget* list_;
};

class DoubleClickGuard : public QObject {
public:
    explicit DoubleClickGuard(QObject* parent) : QObject(parent)
    {
        // Qt moves the focus to a clicked control before any filter sees the press; a press
        // dropped here must not take the focus away from where the new question put it.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            focusBeforePress_ = old;
            focusMovedByPress_ = now && now->property(kGuarded).toBool();
        });
    }

    void guard(QWidget* control)
    {
        control->setProperty(kGuarded, true);
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        const bool drop = event->type() == QEvent::MouseButtonDblClick || soonAfterLastPress(press->timestamp());
        if (drop && focusMovedByPress_ && focusBeforePress_)
            focusBeforePress_->setFocus(Qt::OtherFocusReason);
        focusMovedByPress_ = false;
        if (!drop)
            lastPress_ = press->timestamp();
        return drop;
    }

    bool soonAfterLastPress(quint64 at) const
    {
        const quint64 interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        return lastPress_ && at >= *lastPress_ && at - *lastPress_ < interval;
    }

private:
    static constexpr const char* kGuarded = "doubleClickGuarded";
    std::optional<quint64> lastPress_;
    QPointer<QWidget> focusBeforePress_;
    bool focusMovedByPress_ = false;
};
} // namespace

void selectFirstRowOnFirstArrow(QListWidget* list)
{
    list->installEventFilter(new FirstArrowSelectsFirst(list));
}

void clickOnEnter(QWidget* control, QAbstractButton* button, bool spaceToo)
{
    control->installEventFilter(new EnterClicks(control, button, spaceToo));
}

void arrowsMoveSelection(QAbstractButton* button, QListWidget* list)
{
    button->installEventFilter(new ArrowsMoveSelection(button, list));
}

void ignoreSecondHalfOfDoubleClicks(std::initializer_list<QWidget*> controls)
{
    if (controls.size() == 0)
        return;
    auto* guard = new DoubleClickGuard(*controls.begin());
    for (QWidget* control : controls)
        guard->guard(control);
}

} // namespace platform
