#pragma once
// The world map's projection: Natural Earth (a compromise between equal area and true shape,
// like Robinson's), centred on the Pacific at 154° east as Chinese school world maps are: its
// edge, 26° west, runs between Iceland and Greenland's east coast and cuts no country's land.
// Projected units are those of a globe of radius 1: x grows eastwards, y northwards.
#include "data/land_extent.h"

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

namespace worldmap {

inline constexpr double kCentreLongitude = 154.0;

// A point given in degrees north and east, in projected units. Longitudes are taken modulo
// 360°; the map's edge is the meridian opposite the centre, 26° west.
QPointF project(double latitude, double longitude);

// Kilometres on the ground per projected unit, along a meridian near the equator.
inline constexpr double kKmPerUnit = 6371.0 / 1.007226;

// The outline of an ellipse around some land, in projected units: its points are laid out
// on a flat frame in km around its centre, so it stays whole across 180°, and are held on
// the map at its edge. Semi-axes are made at least minimumKm, so that small land still shows.
QPolygonF ellipseOutline(const LandEllipse& ellipse, double minimumKm = 0);

// The projected world: the box around the map's outline.
QRectF worldBounds();

// The map's outline (the edge of the sea), in projected units.
QPainterPath worldOutline();

// Maps projected units onto target, the map as large as fits with its proportions kept,
// centred, north up.
QTransform fitInto(const QRectF& target);

} // namespace worldmap
