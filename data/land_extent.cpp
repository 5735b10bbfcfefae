#include "data/land_extent.h"

#include <QStringList>

namespace land_extent {

bool inRange(const LandEllipse& e)
{
    constexpr double halfCircumferenceKm = 20040;
    return e.latitude >= -90 && e.latitude <= 90 && e.longitude >= -180 && e.longitude <= 180 && e.minorKm > 0
           && e.minorKm <= e.majorKm && e.majorKm <= halfCircumferenceKm && e.angle >= -360 && e.angle <= 360;
}

LandExtent parse(const QString& text, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return LandExtent();
    };
    LandExtent extent;
    for (const QString& part : text.split(QLatin1Char('|'))) {
        const QStringList numbers = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (numbers.size() != 5)
            return fail(QStringLiteral("\"%1\" is not five numbers").arg(part));
        double value[5];
        for (int i = 0; i < 5; ++i) {
            bool ok = false;
            value[i] = numbers[i].toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("\"%1\" is not a number").arg(numbers[i]));
        }
        const LandEllipse e{value[0], value[1], value[2], value[3], value[4]};
        if (!inRange(e))
            return fail(QStringLiteral("\"%1\" is off the globe or not an ellipse").arg(part));
        extent << e;
    }
    if (extent.size() > maxEllipses)
        return fail(QStringLiteral("more than %1 ellipses").arg(maxEllipses));
    if (error)
        error->clear();
    return extent;
}

} // namespace land_extent
