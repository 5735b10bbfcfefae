#pragma once
// The map's lens: a round close-up in the map's corner for a country too small to see on the
// world map (Belgium and Luxembourg, Nauru and Tuvalu), showing its land, its wash and its
// capital, with a scale bar in km. Land and sea only, like the map.
#include "modes/map/map_window.h"

#include <QPointF>
#include <QTransform>
#include <QWidget>

class MapInset : public QWidget {
public:
    explicit MapInset(QWidget* parent = nullptr);

    // Whether the country's land spans too few pixels on a map of this scale to be seen.
    static bool needed(const MapCountry& country, double kmPerPixel);

    // Shows the lens for the country when needed at this scale; hides it otherwise.
    void setCountry(const MapCountry& country, double kmPerPixel);

    // The scale bar's label, "20 公里"; and projected units to the lens's pixels.
    QString scaleText() const;
    QTransform toLens() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawScaleBar(QPainter& painter) const;
    double scaleKm() const;

    MapCountry country_;
};
