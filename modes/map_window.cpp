#include "modes/map_window.h"

#include "modes/map_projection.h"
#include "modes/name_line.h"
#include "modes/world_land.h"

#include "platform/transparent_label.h"

#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

void prepareMapAhead(qreal devicePixelRatio)
{
    worldmap::prepareLandAhead(kMapSize, devicePixelRatio);
}

namespace {

// The map's width the marker's sizes are given for; a larger map scales them.
constexpr double kDesignWidth = 540.0;
constexpr double kDotRadius = 4.0;
// The ring: 6 pixels around the dot for the smallest country, growing with the square
// root of the area (the country's breadth): about 31 pixels for Russia, 24 for China.
constexpr double kRingBase = 6.0;
constexpr double kRingPerKm = 0.006;

platform::TransparentLabel* textLine(QWidget* parent, const QString& text, int top)
{
    auto* label = modes::makeNameLine(parent, {10, top, 540, 24});
    label->setText(text);
    return label;
}

} // namespace

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mapCanvas"));
}

void MapCanvas::setMarker(double latitude, double longitude, double areaKm2)
{
    latitude_ = latitude;
    longitude_ = longitude;
    areaKm2_ = areaKm2;
    update();
}

QRectF MapCanvas::mapArea() const
{
    return worldmap::fitInto(rect()).mapRect(worldmap::worldBounds());
}

QPointF MapCanvas::markerCentre() const
{
    return worldmap::fitInto(rect()).map(worldmap::project(latitude_, longitude_));
}

double MapCanvas::ringRadius() const
{
    const double scale = mapArea().width() / kDesignWidth;
    return scale * (kRingBase + kRingPerKm * std::sqrt(std::max(0.0, areaKm2_)));
}

void MapCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, worldmap::landPicture(size(), devicePixelRatioF()));

    // Drawn over the finished land, as vectors, so the marker is sharp at any scale.
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor marker = QColor::fromRgb(kMarkerColour);
    const QPointF centre = markerCentre();
    const double scale = mapArea().width() / kDesignWidth;
    const double ring = ringRadius();
    // A white edge keeps the red apart from land and sea alike.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 4.0 * scale));
    painter.drawEllipse(centre, ring, ring);
    // A faint wash inside the ring shows the country's rough extent on land and sea alike.
    QColor wash = marker;
    wash.setAlpha(40);
    painter.setBrush(wash);
    painter.setPen(QPen(marker, 2.0 * scale));
    painter.drawEllipse(centre, ring, ring);
    painter.setPen(QPen(Qt::white, 1.5 * scale));
    painter.setBrush(marker);
    painter.drawEllipse(centre, kDotRadius * scale, kDotRadius * scale);
}

窗口_地图::窗口_地图(const MapCountry& country, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("窗口_地图"));
    setWindowTitle(QStringLiteral("看地图"));
    setFixedSize(560, 360);
    setModal(true);

    mapCanvas = new MapCanvas(this);
    mapCanvas->setGeometry(QRect(QPoint(10, 8), kMapSize));
    mapCanvas->setMarker(country.latitude, country.longitude, country.areaKm2);

    nameLine = textLine(this, country.chineseName + QStringLiteral("　") + country.englishName, 290);
    nameLine->setObjectName(QStringLiteral("nameLine"));
    continentLine = textLine(this, country.continent, 312);
    continentLine->setObjectName(QStringLiteral("continentLine"));

    按钮_知道了 = new QPushButton(QStringLiteral("知道了"), this);
    按钮_知道了->setObjectName(QStringLiteral("按钮_知道了"));
    按钮_知道了->setGeometry(240, 336, 80, 20);
    connect(按钮_知道了, &QPushButton::clicked, this, &QDialog::accept);
    // Centred on the main window, not on the learn window docked in its work area.
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
    // Esc and the window manager's close button end the dialog as QDialog does.
}
