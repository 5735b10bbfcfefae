#pragma once
// The windows ask for Windows font faces by name (宋体, 楷体_GB2312); these map them to the
// installed Kai / Ming families.
#include <QFont>
#include <QString>

namespace platform {

void installFontSubstitutions();
// A font of the given face with the given character height in pixels, normal weight.
QFont fontOf(const QString& face, int pixelHeight);
// Width the text takes on one line in the font, ink and advance both.
int textWidth(const QFont& font, const QString& text);
// The font at the largest pixel size, up to its own, at which the text fits the width on one line.
QFont shrunkToFit(QFont font, const QString& text, int width);
// The font drawn condensed (same height, narrower glyphs) just enough for the text to fit the
// width on one line; unchanged when it fits already, so it can be applied for several texts.
QFont condensedToFit(QFont font, const QString& text, int width);

} // namespace platform
