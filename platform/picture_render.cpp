#include "platform/picture_render.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <ctime>

namespace platform {

namespace {
constexpr int kMaxRasterSide = 4096;
constexpr qint64 kMaxRasterPixels = 1024 * 1024;

bool looksLikeSvg(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(512).trimmed();
    return head.startsWith("<?xml") || head.startsWith("<svg") || head.contains("<svg");
}
} // namespace

QImage readPng(const QString& path)
{
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QString pictureAtRatio(const QString& path, qreal dpr)
{
    if (dpr <= 1.0)
        return path;
    const int ratio = dpr <= 2.0 ? 2 : 3;
    const qsizetype dot = path.lastIndexOf(u'.');
    return path.left(dot) + QStringLiteral("@%1x").arg(ratio) + path.mid(dot);
}

QImage sharpImage(const QString& path, QSize size, qreal dpr)
{
    const QString file = pictureAtRatio(path, dpr);
    QImage image = file.endsWith(QLatin1String(".png")) ? readPng(file) : QImage(file);
    if (image.isNull())
        return image;
    const QSize pixels(qRound(size.width() * dpr), qRound(size.height() * dpr));
    if (image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(dpr);
    return image;
}

QPixmap sharpPixmap(const QString& path, QSize size, qreal dpr)
{
    return QPixmap::fromImage(sharpImage(path, size, dpr));
}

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
        renderer.render(
            &painter,
            QRectF(QPointF((target.width() - shown.width()) / 2, (target.height() - shown.height()) / 2), shown));
        return image;
    }
    // A raster picture is PNG or JPEG only, and of a size that decodes in a few megabytes: the
    // reader would otherwise pick any format by the content, SVG and compressed SVG among them.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if ((format != "png" && format != "jpeg") || !size.isValid() || size.width() > kMaxRasterSide
        || size.height() > kMaxRasterSide || qint64(size.width()) * size.height() > kMaxRasterPixels)
        return {};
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
{}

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

} // namespace platform
