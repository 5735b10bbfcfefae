#pragma once
// Drawing pictures held as bytes (SVG or any raster format Qt reads) to a given pixel size, and
// the cache of what was drawn. Flags are stored as SVG; drawing one with a coat of arms takes
// milliseconds, so the GUI thread keeps recent drawings and a worker thread may draw ahead.
#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <list>

namespace platform {

// Decodes picture bytes (SVG or raster) to a pixmap of the given size, proportions kept.
// Pictures drawn before come from PictureCache::shared(). GUI thread.
QPixmap renderPicture(const QByteArray& bytes, const QSize& box, qreal dpr = 1.0);
// The same as an image of at most pixelBox device pixels, never cached; safe on a worker thread.
QImage renderPictureImage(const QByteArray& bytes, const QSize& pixelBox);

// Reads a PNG file or resource with Qt's built-in reader alone. Reading a picture by name
// otherwise asks every image plugin about it, which loads them all (and libjpeg with them)
// where a PNG needs none.
QImage readPng(const QString& path);

// Pictures made at build time come drawn at 1, 2 and 3 device pixels per window pixel, the
// larger ones named with "@2x" / "@3x" before the extension. The name of the one to draw at dpr:
// the smallest that is not enlarged.
QString pictureAtRatio(const QString& path, qreal dpr);
// That picture, fitted to size window pixels at dpr: as many device pixels as the screen has
// there, so it is drawn sharp at any scale. PNGs are read by Qt's own reader (see readPng).
QImage sharpImage(const QString& path, QSize size, qreal dpr);
QPixmap sharpPixmap(const QString& path, QSize size, qreal dpr);

// Pictures already drawn, keyed by a hash of their bytes, their pixel size and the device pixel
// ratio. A flag with a coat of arms takes milliseconds to parse and draw, hashing its bytes a
// fraction of that, so a flag shown again comes at once. Keeps the most recently used pictures,
// within a count and a memory budget; the slow ones to draw (the Dominican Republic's flag takes
// about 40 ms of CPU) go last, so browsing many plain flags does not push them out. Holds
// QPixmaps, so GUI thread only.
class PictureCache {
public:
    // Drawings that took at least slowDrawMs of CPU time go last, while they are at most half
    // of the entries.
    PictureCache(int maxEntries, qint64 maxBytes, double slowDrawMs = 5.0);
    // What renderPicture returns for these arguments; drawn only when not kept already.
    QPixmap picture(const QByteArray& bytes, const QSize& box, qreal dpr = 1.0);
    int count() const { return int(entries_.size()); }
    qint64 memoryBytes() const { return memoryBytes_; }
    void clear();
    // The one renderPicture uses: a few dozen flags, a few megabytes.
    static PictureCache& shared();

private:
    struct Entry {
        size_t hash;
        qsizetype length;
        QSize pixels;
        qreal ratio;
        QPixmap picture;
        qint64 cost;
        bool slow;
    };
    void evictOne();
    std::list<Entry> entries_; // most recently used first
    int maxEntries_;
    qint64 maxBytes_;
    double slowDrawMs_;
    qint64 memoryBytes_ = 0;
    int slowCount_ = 0;
};

} // namespace platform
