#pragma once
// What a flag picture may hold. Qt SVG opens any local file an SVG names (an <image> whose
// href is a path, a FIFO or /dev/zero among them), so a flag that names anything outside
// its own bytes could hang or swell the game. A flag refers only to itself: internal links
// ("#id") and data: URIs, no entities, no style sheets from elsewhere.
#include <QByteArray>
#include <QString>

namespace flag_svg {

// Empty when the SVG refers to nothing outside itself; else what it refers to, for a message.
QString externalReference(const QByteArray& svg);

inline bool isSelfContained(const QByteArray& svg)
{
    return externalReference(svg).isEmpty();
}

} // namespace flag_svg
