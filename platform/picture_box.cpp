#include "platform/picture_box.h"

#include "platform/picture_render.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace platform {

PictureBox::PictureBox(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(236, 236, 236));
    setPalette(p);
}

void PictureBox::setPicture(const QImage& image)
{
    bytes_.clear();
    picture_ = QPixmap::fromImage(image);
    // Drawn for this box's pixels: shown at the box's density, whatever ratio the image carries.
    if (!picture_.isNull())
        picture_.setDevicePixelRatio(devicePixelRatioF());
    update();
}

void PictureBox::setPictureBytes(const QByteArray& bytes)
{
    bytes_ = bytes;
    render();
}

void PictureBox::setHighlight(const QColor& colour)
{
    highlight_ = colour;
    update();
}

void PictureBox::clearPicture()
{
    bytes_.clear();
    picture_ = QPixmap();
    update();
}

void PictureBox::render()
{
    picture_ = renderPicture(bytes_, contentsRect().size(), devicePixelRatioF());
    update();
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (!bytes_.isEmpty())
        render();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (!picture_.isNull()) {
        const QRect area = contentsRect();
        const QSize shown = picture_.deviceIndependentSize().toSize();
        const QPoint topLeft(area.x() + (area.width() - shown.width()) / 2,
                             area.y() + (area.height() - shown.height()) / 2);
        painter.drawPixmap(topLeft, picture_);
    }
    if (highlight_.isValid()) {
        constexpr int kWidth = 4;
        painter.setPen(QPen(highlight_, kWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(kWidth / 2, kWidth / 2, -kWidth / 2, -kWidth / 2));
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && leftPress_) {
        // The handler may replace the question or even destroy the window.
        QPointer<PictureBox> self(this);
        leftPress_(this);
        if (!self)
            return;
    }
    QFrame::mousePressEvent(event);
}

} // namespace platform
