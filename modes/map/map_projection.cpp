#include "modes/map/map_projection.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace worldmap {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Longitude relative to the centre, in [-180, 180).
double centred(double longitude)
{
    const double shifted = std::fmod(longitude - kCentreLongitude + 180.0, 360.0);
    return (shifted < 0 ? shifted + 360.0 : shifted) - 180.0;
}

// Natural Earth projection (Šavrič, Jenny, Patterson, Jenny 2011): polynomials in the
// latitude; lambda and phi in radians.
QPointF naturalEarth(double lambda, double phi)
{
    const double phi2 = phi * phi;
    const double phi4 = phi2 * phi2;
    const double x =
        lambda * (0.8707 - 0.131979 * phi2 + phi4 * (-0.013791 + phi4 * (0.003971 * phi2 - 0.001529 * phi4)));
    const double y = phi * (1.007226 + phi2 * (0.015085 + phi4 * (-0.044475 + 0.028874 * phi2 - 0.005916 * phi4)));
    return {x, y};
}

// A point by its latitude and its longitude from the centre, held on the map.
QPointF projectCentred(double latitude, double centredLongitude)
{
    return naturalEarth(std::clamp(centredLongitude, -180.0, 180.0) * kDegree,
                        std::clamp(latitude, -90.0, 90.0) * kDegree);
}

constexpr double kKmPerDegree = 111.32;
constexpr int kEllipsePoints = 72;

} // namespace

QPointF project(double latitude, double longitude)
{
    return projectCentred(latitude, centred(longitude));
}

QPolygonF ellipseOutline(const LandEllipse& ellipse, double minimumKm)
{
    // As countries/tools/map_geometry.py lays it out, so the tools measure what is drawn.
    const double major = std::max(ellipse.majorKm, minimumKm);
    const double minor = std::max(ellipse.minorKm, minimumKm);
    const double angle = ellipse.angle * kDegree;
    const double kmPerDegreeEast = std::cos(ellipse.latitude * kDegree) * kKmPerDegree;
    const double x0 = centred(ellipse.longitude);
    QPolygonF outline;
    outline.reserve(kEllipsePoints);
    for (int i = 0; i < kEllipsePoints; ++i) {
        const double t = 2 * std::numbers::pi * i / kEllipsePoints;
        const double u = major * std::cos(t), v = minor * std::sin(t);
        const double east = u * std::cos(angle) - v * std::sin(angle);
        const double north = u * std::sin(angle) + v * std::cos(angle);
        outline << projectCentred(ellipse.latitude + north / kKmPerDegree, x0 + east / kmPerDegreeEast);
    }
    return outline;
}

QRectF worldBounds()
{
    const QPointF corner = naturalEarth(std::numbers::pi, std::numbers::pi / 2);
    const double halfWidth = naturalEarth(std::numbers::pi, 0).x();
    return QRectF(-halfWidth, -corner.y(), 2 * halfWidth, 2 * corner.y());
}

QPainterPath worldOutline()
{
    // Up the eastern edge and down the western one; the poles are straight lines.
    QPolygonF edge;
    for (int lat = -90; lat <= 90; ++lat)
        edge << naturalEarth(std::numbers::pi, lat * kDegree);
    for (int lat = 90; lat >= -90; --lat)
        edge << naturalEarth(-std::numbers::pi, lat * kDegree);
    QPainterPath path;
    path.addPolygon(edge);
    path.closeSubpath();
    return path;
}

QTransform fitInto(const QRectF& target)
{
    const QRectF world = worldBounds();
    const double scale = std::min(target.width() / world.width(), target.height() / world.height());
    QTransform t;
    t.translate(target.center().x(), target.center().y());
    t.scale(scale, -scale);
    return t;
}

} // namespace worldmap
