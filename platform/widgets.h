#pragma once
// The few widget kinds the program's designs use that Qt does not have as such.
#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <functional>
#include <list>

namespace platform {

// Text drawn straight onto whatever lies beneath; an optional background picture,
// placed at the top-left corner or tiled.
class TransparentLabel : public QLabel {
public:
    explicit TransparentLabel(QWidget* parent = nullptr);
    void setBackgroundPicture(const QPixmap& picture, bool tiled = false);
    void setTextColor(const QColor& color);
    // Lays the plain text out in lines of a fixed height (empty lines get emptyLineHeight,
    // or the same), wrapped at the label's width. The designs were made for Song faces
    // whose lines are as tall as their characters; today's CJK fonts add a generous gap,
    // and the texts would no longer fit their labels.
    void setLineHeight(int lineHeight, int emptyLineHeight = -1);
    // Height the text needs at the given width with the fixed line height.
    int textHeightForWidth(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int layOutLines(int width, QPainter* painter) const;
    QPixmap background_;
    bool tiled_ = false;
    int lineHeight_ = 0;
    int emptyLineHeight_ = 0;
};

// Laid over other controls: while enabled it swallows mouse presses over its area,
// while disabled the presses reach the controls beneath. (A disabled Qt widget would
// swallow them too, so it becomes transparent for the mouse instead.)
class ClickShield : public QWidget {
public:
    explicit ClickShield(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A picture held as bytes (SVG or any image format Qt reads), drawn scaled to the box
// keeping its proportions, centred, inside a single-line border. SVG is drawn at the
// box's real pixel size so flags stay crisp. Bytes that are no picture show nothing.
class PictureBox : public QFrame {
public:
    explicit PictureBox(QWidget* parent = nullptr);
    void setPictureBytes(const QByteArray& bytes);
    // A picture already drawn at the box's pixel size, shown as it is.
    void setPicture(const QImage& image);
    void clearPicture();
    bool hasPicture() const { return !picture_.isNull(); }
    const QPixmap& picture() const { return picture_; }
    // Called when the left mouse button goes down on the box.
    void onLeftPress(std::function<void(PictureBox*)> handler) { leftPress_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void render();
    QByteArray bytes_;
    QPixmap picture_;
    std::function<void(PictureBox*)> leftPress_;
};

// A small button drawn from state pictures: normal, pointed at, pressed.
class PictureButton : public QAbstractButton {
public:
    PictureButton(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed,
                  QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap normal_, hover_, pressed_;
    bool hovered_ = false;
};

// Decodes picture bytes (SVG or raster) to a pixmap of the given size, proportions kept.
// Pictures drawn before come from PictureCache::shared(). GUI thread.
QPixmap renderPicture(const QByteArray& bytes, const QSize& box, qreal devicePixelRatio = 1.0);
// The same as an image of at most pixelBox device pixels, never cached; safe on a worker thread.
QImage renderPictureImage(const QByteArray& bytes, const QSize& pixelBox);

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
    QPixmap picture(const QByteArray& bytes, const QSize& box, qreal devicePixelRatio = 1.0);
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

// Makes a top-level window borderless and lets the player drag it by any point.
void makeBorderlessDraggable(QWidget* window);
// A borderless window of its own in the taskbar (not a dialog tied to another window),
// of a fixed size, centred on the screen and dragged by any point.
void setUpBorderlessWindow(QWidget* window, const QSize& size);
// Cuts the window to the picture: pure white pixels are removed (they neither show nor
// take clicks), everything else stays.
void shapeToPicture(QWidget* window, const QImage& picture);

} // namespace platform
