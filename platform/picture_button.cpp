#include "platform/picture_button.h"

#include "platform/picture_render.h"

#include <QPainter>

namespace platform {

PictureButton::PictureButton(const QString& picturePrefix, QSize size, QWidget* parent)
    : QAbstractButton(parent), prefix_(picturePrefix), size_(size)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize PictureButton::sizeHint() const
{
    return size_;
}

void PictureButton::loadPicturesFor(qreal dpr)
{
    if (dpr == loadedRatio_)
        return;
    loadedRatio_ = dpr;
    normal_ = sharpPixmap(prefix_ + QStringLiteral("normal.png"), size_, dpr);
    hover_ = sharpPixmap(prefix_ + QStringLiteral("hover.png"), size_, dpr);
    pressed_ = sharpPixmap(prefix_ + QStringLiteral("pressed.png"), size_, dpr);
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
    loadPicturesFor(devicePixelRatioF());
    QPainter painter(this);
    const QPixmap& shown = isDown() ? pressed_ : (hovered_ && isEnabled() ? hover_ : normal_);
    if (!isEnabled())
        painter.setOpacity(0.45);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), shown);
}

} // namespace platform
