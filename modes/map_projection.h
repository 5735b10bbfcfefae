#pragma once
// The world map's projection: Natural Earth (a compromise between equal area and true shape,
// like Robinson's), centred on the Pacific at 150° east as Chinese school world maps are.
// Projected units are those of a globe of radius 1: x grows eastwards, y northwards.
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace worldmap {

inline constexpr double kCentreLongitude = 150.0;

// A point given in degrees north and east, in projected units. Longitudes are taken modulo
// 360°; the map's edge is the meridian opposite the centre, 30° west.
QPointF project(double latitude, double longitude);

// The projected world: the box around the map's outline.
QRectF worldBounds();

// The map's outline (the edge of the sea), in projected units.
QPainterPath worldOutline();

// Maps projected units onto target, the map as large as fits with its proportions kept,
// centred, north up.
QTransform fitInto(const QRectF& target);

} // namespace worldmap
