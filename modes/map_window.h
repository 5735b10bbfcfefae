#pragma once
// 窗口_地图: where is the country? A world map centred on the Pacific with the country's
// capital marked, its names and its continent underneath. Land and sea only: the map draws
// no country borders, so the country is shown by a dot at its capital and a ring around it
// that grows with the country's area.
#include <QColor>
#include <QDialog>
#include <QSize>
#include <QString>
#include <QWidget>

class QPushButton;
namespace platform {
class TransparentLabel;
} // namespace platform

// What the map shows of one country.
struct MapCountry {
    QString chineseName;
    QString englishName;
    QString continent;
    double latitude = 0;  // of the capital, degrees north
    double longitude = 0; // of the capital, degrees east
    double areaKm2 = 0;
};

// The map itself: land on sea, the capital marked.
class MapCanvas : public QWidget {
public:
    explicit MapCanvas(QWidget* parent = nullptr);
    void setMarker(double latitude, double longitude, double areaKm2);

    // Where the world is drawn, where the capital is and the ring's radius, in this
    // widget's coordinates.
    QRectF mapArea() const;
    QPointF markerCentre() const;
    double ringRadius() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double latitude_ = 0;
    double longitude_ = 0;
    double areaKm2_ = 0;
};

class 窗口_地图 : public QDialog {
public:
    explicit 窗口_地图(const MapCountry& country, QWidget* parent = nullptr);

    MapCanvas* mapCanvas;
    platform::TransparentLabel* nameLine;
    platform::TransparentLabel* continentLine;
    QPushButton* 按钮_知道了;
};

// The map's size in the window. The world is about 1.92 times as wide as it is high.
inline constexpr QSize kMapSize(540, 281);

// Reads and draws the map's land on a worker thread for a screen of this pixel ratio, so
// that the first map opens at once.
void prepareMapAhead(qreal devicePixelRatio);

// The marker's colour; nothing else on the map uses it.
inline constexpr QRgb kMarkerColour = 0xffe6462d; // RGB(230, 70, 45)
