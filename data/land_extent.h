#pragma once
// Where a country's land lies, for the map's wash: one or two ellipses around it (two for
// land in parts far apart, such as the United States and Alaska). The table writes them as
// text, "lat lon major_km minor_km angle" separated by "|"; the database keeps one row each.
#include <QList>
#include <QMetaType>
#include <QString>

struct LandEllipse {
    double latitude = 0;  // of the centre, degrees north
    double longitude = 0; // of the centre, degrees east
    double majorKm = 0;   // half the long axis, km
    double minorKm = 0;   // half the short axis, km
    double angle = 0;     // of the long axis, degrees counterclockwise from east

    bool operator==(const LandEllipse&) const = default;
};
using LandExtent = QList<LandEllipse>;
Q_DECLARE_METATYPE(LandExtent)

namespace land_extent {

// At most this many ellipses for one country.
inline constexpr int maxEllipses = 4;

// Whether the map can draw it: centre on the globe, axes from a few metres to half the
// Earth's circumference, written so that NaN is out of range.
bool inRange(const LandEllipse& e);

// The table's text, or nothing when it is not ellipses in range (*error says why).
LandExtent parse(const QString& text, QString* error = nullptr);

} // namespace land_extent
