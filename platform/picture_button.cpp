#include "platform/picture_button.h"

#include <QPainter>

namespace platform {

PictureButton::PictureButton(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed, QWidget* parent)
    : QAbstractButton(parent), normal_(normal), hover_(hover), pressed_(pressed)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize PictureButton::sizeHint() const
{
    return normal_.deviceIndependentSize().toSize();
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& shown = isDown() ? pressed_ : (hovered_ && isEnabled() ? hover_ : normal_);
    if (!isEnabled())
        painter.setOpacity(0.45);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), shown);
}

} // namespace platform
