#include "platform/click_shield.h"

#include <QEvent>
#include <QMouseEvent>

namespace platform {

ClickShield::ClickShield(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void ClickShield::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
    QWidget::changeEvent(event);
}

void ClickShield::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
void ClickShield::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
void ClickShield::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace platform
