#pragma once
// The program's designs name Windows font faces; map them to installed Kai / Ming families.
#include <QFont>
#include <QString>

namespace platform {

void installFontSubstitutions();
// A font of the given face with the given character height in pixels, normal weight.
QFont fontOf(const QString& face, int pixelHeight);

} // namespace platform
