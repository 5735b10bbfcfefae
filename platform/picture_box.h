#pragma once
// PictureBox: the framed box a flag is shown in. It takes either a finished image drawn for the
// box (the flags, drawn ahead on a worker thread) or picture bytes it draws itself.
#include <QFrame>
#include <QPixmap>
#include <functional>

namespace platform {

// A picture drawn scaled to the box keeping its proportions, centred, inside a single-line
// border. Bytes (SVG or any image format Qt reads) are drawn at the box's real pixel size so
// flags stay crisp, and drawn again when the box is resized. Bytes that are no picture show
// nothing.
class PictureBox : public QFrame {
public:
    explicit PictureBox(QWidget* parent = nullptr);
    // Shows an image already drawn for the box at its pixel size (contents size times the
    // device pixel ratio) as it is: nothing is decoded, scaled or cached. It stays as it is
    // when the box is resized; a null image clears the box.
    void setPicture(const QImage& image);
    void setPictureBytes(const QByteArray& bytes);
    void clearPicture();
    bool hasPicture() const { return !picture_.isNull(); }
    // A thick frame in this colour around the picture (green for a right answer, red for a
    // wrong one); an invalid colour takes it away.
    void setHighlight(const QColor& colour);
    QColor highlight() const { return highlight_; }
    const QPixmap& picture() const { return picture_; }
    // Called when the left mouse button goes down on the box.
    void onLeftPress(std::function<void(PictureBox*)> handler) { leftPress_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void render();
    QByteArray bytes_; // empty when the picture was handed in finished
    QPixmap picture_;
    QColor highlight_;
    std::function<void(PictureBox*)> leftPress_;
};

} // namespace platform
