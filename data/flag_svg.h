#pragma once
// What a flag picture may hold. Qt SVG opens any local file an SVG names (an <image> whose
// href is a path, a FIFO or /dev/zero among them), reads a data: picture by its content (an
// SVG inside an SVG, whose own links are never looked at), ignores namespaces when it picks
// an element, and decodes a raster picture of any size. So a flag is held to a whitelist:
// the SVG elements and attributes real flags use, links only to ids inside the flag, and as
// pictures only PNG or JPEG data of a bounded size, checked on their decoded bytes. A flag
// that is not XML must itself be such a PNG or JPEG.
#include <QByteArray>
#include <QString>

namespace flag_svg {

// The largest raster picture a flag may hold, inside it or as the flag itself: a flag box
// at three device pixels per pixel needs far less, and one such picture decodes to 4 MB.
inline constexpr qint64 maxPicturePixels = 1024 * 1024;
inline constexpr int maxPictureSide = 4096;
inline constexpr int maxPicturesInside = 4;

// Empty when the flag holds only what a flag may hold; else what it holds that a flag may
// not, for a message.
QString refusal(const QByteArray& flag);

inline bool isAllowed(const QByteArray& flag)
{
    return refusal(flag).isEmpty();
}

} // namespace flag_svg
