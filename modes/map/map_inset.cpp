#include "modes/map/map_inset.h"

#include "modes/map/map_projection.h"
#include "modes/map/world_land.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Land shorter than this along its longest axis gets the lens, and so does land of an area
// less than a square this wide (island states strung across the sea); in pixels of the world
// map.
constexpr double kShorterThan = 8.0;
constexpr double kNarrowerThan = 3.0;
// The lens shows at least this much ground from its centre, so a speck of an island has sea
// around it; in km.
constexpr double kLeastReachKm = 2.0;
constexpr double kMargin = 0.6;         // the country and its capital fill this much of the lens
constexpr double kSmallestIsland = 3.0; // pixels: the atolls of Tuvalu show as dots

double longestKm(const MapCountry& country)
{
    double longest = 0;
    for (const LandEllipse& e : country.extent)
        longest = std::max(longest, 2 * e.majorKm);
    return longest;
}

// 1, 2 or 5 times a power of ten: the longest such length up to limit.
double roundLength(double limit)
{
    const double power = std::pow(10.0, std::floor(std::log10(limit)));
    for (double step : {5.0, 2.0, 1.0}) {
        if (step * power <= limit)
            return step * power;
    }
    return power;
}

} // namespace

MapInset::MapInset(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mapInset"));
    hide();
}

bool MapInset::needed(const MapCountry& country, double kmPerPixel)
{
    return !country.extent.isEmpty()
           && (longestKm(country) / kmPerPixel < kShorterThan
               || std::sqrt(country.areaKm2) / kmPerPixel < kNarrowerThan);
}

void MapInset::setCountry(const MapCountry& country, double kmPerPixel)
{
    country_ = country;
    setVisible(needed(country, kmPerPixel));
    update();
}

QTransform MapInset::toLens() const
{
    // Centred on the land; wide enough for every ellipse and the capital.
    const QPointF centre = worldmap::project(country_.landLatitude, country_.landLongitude);
    double reach = kLeastReachKm / worldmap::kKmPerUnit;
    for (const LandEllipse& e : country_.extent) {
        for (const QPointF& p : worldmap::ellipseOutline(e))
            reach = std::max(reach, std::hypot(p.x() - centre.x(), p.y() - centre.y()));
    }
    const QPointF capital = worldmap::project(country_.latitude, country_.longitude);
    reach = std::max(reach, std::hypot(capital.x() - centre.x(), capital.y() - centre.y()));
    const double zoom = kMargin * width() / 2 / reach;
    QTransform t;
    t.translate(width() / 2.0, height() / 2.0);
    t.scale(zoom, -zoom);
    t.translate(-centre.x(), -centre.y());
    return t;
}

double MapInset::scaleKm() const
{
    // At most a third of the lens across.
    const double kmAcross = width() / toLens().m11() * worldmap::kKmPerUnit;
    return roundLength(kmAcross / 3);
}

QString MapInset::scaleText() const
{
    return QStringLiteral("%1 公里").arg(scaleKm());
}

void MapInset::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF lens = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath round;
    round.addEllipse(lens);
    painter.setClipPath(round);
    painter.fillRect(rect(), QColor::fromRgb(worldmap::kSeaColour));

    const QTransform t = toLens();
    const worldmap::Shores near = worldmap::landNear(t.inverted().mapRect(QRectF(rect())));
    worldmap::drawLand(painter, near, t, kSmallestIsland);

    // The wash over dry land only, then the outlines and the capital, as on the map.
    QPainterPath washed;
    for (const LandEllipse& e : country_.extent)
        washed.addPolygon(t.map(worldmap::ellipseOutline(e)));
    painter.save();
    painter.setClipPath(t.map(near.dry()), Qt::IntersectClip);
    QColor wash = QColor::fromRgb(kMarkerColour);
    wash.setAlpha(110);
    painter.fillPath(washed, wash);
    painter.restore();
    const QColor marker = QColor::fromRgb(kMarkerColour);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(marker, 1.5));
    painter.drawPath(washed);
    painter.setPen(QPen(Qt::white, 1.0));
    painter.setBrush(marker);
    painter.drawEllipse(t.map(worldmap::project(country_.latitude, country_.longitude)), 3.0, 3.0);

    drawScaleBar(painter);
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3.0));
    painter.drawEllipse(lens);
    painter.setPen(QPen(QColor(90, 90, 90), 1.0));
    painter.drawEllipse(lens);
}

void MapInset::drawScaleBar(QPainter& painter) const
{
    const double length = scaleKm() / worldmap::kKmPerUnit * toLens().m11();
    const QPointF left(width() / 2.0 - length / 2, height() - 12.0);
    const QPointF right = left + QPointF(length, 0);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(left, right);
    for (const QPointF& end : {left, right})
        painter.drawLine(end, end - QPointF(0, 3));
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.drawText(QRectF(0, height() - 30.0, width(), 14), Qt::AlignCenter, scaleText());
}
