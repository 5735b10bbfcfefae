#include "modes/world_land.h"

#include "modes/map_projection.h"
#include "platform/gui_thread.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPolygonF>

#include <charconv>
#include <mutex>

namespace worldmap {
namespace {

// Soft colours, as school atlases use; the marker's red appears nowhere else on the map.
const QColor kSea(200, 228, 246);
const QColor kSeaEdge(150, 190, 220);
const QColor kLand(208, 228, 164);

// Skips the spaces before a number.
const char* skipSpaces(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
        ++p;
    return p;
}

// One line of land.txt: "lon lat lon lat ...", a closed ring. from_chars reads the dot
// whatever the user's locale says about decimal commas.
QPolygonF ringOf(const QByteArray& line)
{
    QPolygonF ring;
    const char* p = line.constData();
    const char* const end = p + line.size();
    while (true) {
        double longitude = 0, latitude = 0;
        auto read = std::from_chars(skipSpaces(p, end), end, longitude);
        if (read.ec != std::errc())
            break;
        read = std::from_chars(skipSpaces(read.ptr, end), end, latitude);
        if (read.ec != std::errc())
            break;
        p = read.ptr;
        ring << project(latitude, longitude);
    }
    return ring;
}

QPainterPath readLand()
{
    QFile file(QStringLiteral(":/map/land.txt"));
    QPainterPath path;
    if (!file.open(QIODevice::ReadOnly))
        return path; // the map then shows the sea alone
    // Coasts that meet where the source data was cut (the 180° meridian) are filled as one
    // shape, so no hairline shows between them.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QPolygonF ring = ringOf(line);
        if (ring.size() >= 3) {
            path.addPolygon(ring);
            path.closeSubpath();
        }
    }
    return path;
}

// The land and where it is, drawn together once per size and ratio.
struct Pictures {
    QImage picture;
    QImage mask;
};

QImage blank(const QSize& size, qreal devicePixelRatio, QImage::Format format)
{
    QImage image(size * devicePixelRatio, format);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

QImage drawLand(const QSize& size, qreal devicePixelRatio)
{
    QImage picture = blank(size, devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(fitInto(QRectF(QPointF(0, 0), size)));
    const QPainterPath sea = worldOutline();
    painter.fillPath(sea, kSea);
    painter.fillPath(land(), kLand);
    painter.setPen(QPen(kSeaEdge, 0)); // cosmetic: one pixel at any scale
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(sea);
    painter.end();
    return picture;
}

QImage drawMask(const QSize& size, qreal devicePixelRatio)
{
    QImage mask = blank(size, devicePixelRatio, QImage::Format_Alpha8);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(fitInto(QRectF(QPointF(0, 0), size)));
    painter.fillPath(land(), Qt::black);
    painter.end();
    return mask;
}

Pictures picturesFor(const QSize& size, qreal devicePixelRatio)
{
    // Pictures drawn so far, by size and ratio; the mutex lets a worker draw one ahead.
    static auto* const guard = new std::mutex;
    static auto* const drawn = new QHash<QString, Pictures>;
    const QString key = QStringLiteral("%1x%2@%3").arg(size.width()).arg(size.height()).arg(devicePixelRatio);
    std::lock_guard lock(*guard);
    if (const auto found = drawn->constFind(key); found != drawn->constEnd())
        return *found;
    Pictures pictures{drawLand(size, devicePixelRatio), drawMask(size, devicePixelRatio)};
    drawn->insert(key, pictures);
    return pictures;
}

} // namespace

const QPainterPath& land()
{
    // Never destroyed: a worker may still be drawing while the program exits.
    static const QPainterPath* const path = new QPainterPath(readLand());
    return *path;
}

QImage landPicture(const QSize& size, qreal devicePixelRatio)
{
    return picturesFor(size, devicePixelRatio).picture;
}

QImage landMask(const QSize& size, qreal devicePixelRatio)
{
    return picturesFor(size, devicePixelRatio).mask;
}

void prepareLandAhead(const QSize& size, qreal devicePixelRatio)
{
    platform::startWorker([size, devicePixelRatio] { picturesFor(size, devicePixelRatio); });
}

} // namespace worldmap
