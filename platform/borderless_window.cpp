#include "platform/borderless_window.h"

#include "platform/display_scale.h"

#include <QBitmap>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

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

namespace {
// In the mask white comes out as color0, which QBitmap treats as cut away.
QBitmap maskOf(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    return QBitmap::fromImage(rgb.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor));
}
} // namespace

void shapeToPicture(QWidget* window, const QImage& picture)
{
    // The widget's own mask, in window pixels, decides which points take clicks.
    const QImage inWindowPixels = picture.size() == window->size()
                                      ? picture
                                      : picture.scaled(window->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    window->setMask(maskOf(inWindowPixels));
    if (picture.devicePixelRatio() == 1.0)
        return;
    // Qt would cut the window in window pixels, a staircase of whole window pixels at a scale
    // of 2; the screen's outline is cut from the picture's own device pixels instead.
    window->winId();
    if (QWindow* native = window->windowHandle(); native && native->handle())
        native->handle()->setMask(QRegion(maskOf(picture)));
}

} // namespace platform
