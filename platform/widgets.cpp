#include "platform/widgets.h"

#include <QBitmap>
#include <QBuffer>
#include <QEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QRegularExpression>
#include <QTextLayout>
#include <QSvgRenderer>

#include <ctime>

namespace platform {

// ---- TransparentLabel ----

TransparentLabel::TransparentLabel(QWidget* parent) : QLabel(parent)
{
    // Names and notes from the country files go through these labels: never read as markup.
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void TransparentLabel::setBackgroundPicture(const QPixmap& picture, bool tiled)
{
    background_ = picture;
    tiled_ = tiled;
    update();
}

void TransparentLabel::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TransparentLabel::setLineHeight(int lineHeight, int emptyLineHeight)
{
    lineHeight_ = lineHeight;
    emptyLineHeight_ = emptyLineHeight < 0 ? lineHeight : emptyLineHeight;
    update();
}

int TransparentLabel::textHeightForWidth(int width) const
{
    return layOutLines(width, nullptr);
}

// Lays out (and, given a painter, draws) the text line by line; returns the height used.
int TransparentLabel::layOutLines(int width, QPainter* painter) const
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\n|\\r"));
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    int y = 0;
    for (const QString& paragraph : text().split(lineBreak)) {
        if (paragraph.isEmpty()) {
            y += emptyLineHeight_;
            continue;
        }
        QTextLayout layout(paragraph, font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Centre the glyphs in the fixed line box.
            line.setPosition(QPointF(0, y + (lineHeight_ - line.height()) / 2));
            y += lineHeight_;
        }
        layout.endLayout();
        if (painter)
            layout.draw(painter, QPointF(0, 0));
    }
    return y;
}

void TransparentLabel::paintEvent(QPaintEvent* event)
{
    if (!background_.isNull()) {
        QPainter painter(this);
        if (tiled_)
            painter.drawTiledPixmap(rect(), background_);
        else
            painter.drawPixmap(0, 0, background_);
    }
    if (lineHeight_ <= 0 || textFormat() == Qt::RichText) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setFont(font());
    const QRect area = contentsRect();
    int top = area.top();
    if (alignment() & (Qt::AlignVCenter | Qt::AlignBottom)) {
        const int spare = area.height() - layOutLines(area.width(), nullptr);
        top += alignment() & Qt::AlignBottom ? spare : spare / 2;
    }
    painter.translate(area.left(), top);
    layOutLines(area.width(), &painter);
}

// ---- ClickShield ----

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

void ClickShield::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ClickShield::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void ClickShield::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

// ---- pictures ----

namespace {
bool looksLikeSvg(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(512).trimmed();
    return head.startsWith("<?xml") || head.startsWith("<svg") || head.contains("<svg");
}
} // namespace

QImage renderPictureImage(const QByteArray& bytes, const QSize& pixelBox)
{
    if (bytes.isEmpty() || pixelBox.isEmpty())
        return {};
    if (looksLikeSvg(bytes)) {
        QSvgRenderer renderer(bytes);
        if (!renderer.isValid())
            return {};
        // Drawn as a browser draws it: the width and height give the proportions, and the
        // viewBox is fitted into them, centred. Several flags (Armenia, Honduras, the UAE)
        // have a viewBox of other proportions and draw beyond it to fill the picture.
        QRectF viewBox = renderer.viewBoxF();
        QSizeF natural = renderer.defaultSize();
        if (natural.isEmpty())
            natural = viewBox.size();
        if (viewBox.isEmpty())
            viewBox = QRectF(QPointF(0, 0), natural);
        if (natural.isEmpty())
            return {};
        const QSize target = natural.scaled(pixelBox, Qt::KeepAspectRatio).toSize();
        if (target.isEmpty())
            return {};
        const qreal scale = qMin(target.width() / viewBox.width(), target.height() / viewBox.height());
        const QSizeF shown = viewBox.size() * scale;
        QImage image(target, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF((target.width() - shown.width()) / 2,
                                                 (target.height() - shown.height()) / 2), shown));
        return image;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QImage source = reader.read();
    if (source.isNull())
        return {};
    return source.scaled(pixelBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

namespace {
QPixmap drawPicture(const QByteArray& bytes, const QSize& pixelBox, qreal dpr)
{
    const QImage image = renderPictureImage(bytes, pixelBox);
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}
} // namespace

QPixmap renderPicture(const QByteArray& bytes, const QSize& box, qreal dpr)
{
    return PictureCache::shared().picture(bytes, box, dpr);
}

// ---- PictureCache ----

PictureCache::PictureCache(int maxEntries, qint64 maxBytes, double slowDrawMs)
    : maxEntries_(maxEntries), maxBytes_(maxBytes), slowDrawMs_(slowDrawMs)
{
}

PictureCache& PictureCache::shared()
{
    // 64 flags of the learn mode's size take about 3 MB; the budget bounds larger boxes.
    static PictureCache cache(64, 8 * 1024 * 1024);
    return cache;
}

namespace {
// CPU time of this thread: what a drawing costs, whatever else the machine is doing.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
} // namespace

QPixmap PictureCache::picture(const QByteArray& bytes, const QSize& box, qreal dpr)
{
    const QSize pixels = box * dpr;
    if (bytes.isEmpty() || pixels.isEmpty())
        return {};
    const size_t hash = qHash(bytes);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->hash == hash && it->length == bytes.size() && it->pixels == pixels && it->ratio == dpr) {
            entries_.splice(entries_.begin(), entries_, it);
            return it->picture;
        }
    }
    const double started = threadCpuMs();
    QPixmap drawn = drawPicture(bytes, pixels, dpr);
    const bool slow = threadCpuMs() - started >= slowDrawMs_;
    // Junk is not kept: it fails fast, and it would push real pictures out.
    const qint64 cost = qint64(drawn.width()) * drawn.height() * drawn.depth() / 8;
    if (drawn.isNull() || maxEntries_ <= 0 || cost > maxBytes_)
        return drawn;
    entries_.push_front(Entry{hash, bytes.size(), pixels, dpr, drawn, cost, slow});
    memoryBytes_ += cost;
    slowCount_ += slow;
    while (int(entries_.size()) > maxEntries_ || memoryBytes_ > maxBytes_)
        evictOne();
    return drawn;
}

// The least recently used quick drawing goes first; the slow ones only when they fill more
// than half of the cache, or nothing else is left.
void PictureCache::evictOne()
{
    auto victim = std::prev(entries_.end());
    if (slowCount_ * 2 <= maxEntries_) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (!it->slow) {
                victim = std::prev(it.base());
                break;
            }
        }
    }
    memoryBytes_ -= victim->cost;
    slowCount_ -= victim->slow;
    entries_.erase(victim);
}

void PictureCache::clear()
{
    entries_.clear();
    memoryBytes_ = 0;
    slowCount_ = 0;
}

// ---- PictureBox ----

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

void PictureBox::setPictureBytes(const QByteArray& bytes)
{
    bytes_ = bytes;
    render();
}

void PictureBox::setPicture(const QImage& image)
{
    bytes_.clear();
    picture_ = QPixmap::fromImage(image);
    picture_.setDevicePixelRatio(devicePixelRatioF());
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
    if (picture_.isNull())
        return;
    QPainter painter(this);
    const QRect area = contentsRect();
    const QSize shown = picture_.deviceIndependentSize().toSize();
    const QPoint topLeft(area.x() + (area.width() - shown.width()) / 2,
                         area.y() + (area.height() - shown.height()) / 2);
    painter.drawPixmap(topLeft, picture_);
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

// ---- PictureButton ----

PictureButton::PictureButton(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed,
                             QWidget* parent)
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

// ---- shaped, draggable windows ----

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
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void shapeToPicture(QWidget* window, const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // In the mask white comes out as color0, which QBitmap treats as cut away.
    const QImage mask = rgb.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor);
    window->setMask(QBitmap::fromImage(mask));
}

} // namespace platform
