#include "platform/borderless_window.h"

#include "platform/display_scale.h"

#include <QBitmap>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {
class DragFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        QWidget* window = widget->window();
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton && widget == window) {
                dragging_ = true;
                offset_ = me->globalPosition().toPoint() - window->frameGeometry().topLeft();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (dragging_ && (me->buttons() & Qt::LeftButton))
                window->move(me->globalPosition().toPoint() - offset_);
            break;
        }
        case QEvent::MouseButtonRelease: dragging_ = false; break;
        default: break;
        }
        return false;
    }

private:
    bool dragging_ = false;
    QPoint offset_;
};
} // namespace

void makeBorderlessDraggable(QWidget* window)
{
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    window->installEventFilter(new DragFilter(window));
}

void setUpBorderlessWindow(QWidget* window, const QSize& size)
{
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    makeBorderlessDraggable(window);
    window->setFixedSize(size);
    placeInWorkArea(window);
}

void shapeToPicture(QWidget* window, const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // In the mask white comes out as color0, which QBitmap treats as cut away.
    const QImage mask = rgb.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor);
    window->setMask(QBitmap::fromImage(mask));
}

} // namespace platform
