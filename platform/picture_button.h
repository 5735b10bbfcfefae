#pragma once
// PictureButton: a small button drawn from three state pictures (the main window's minimise,
// music and exit buttons).
#include <QAbstractButton>
#include <QPixmap>
#include <QString>

namespace platform {

// A small button drawn from state pictures: normal, pointed at, pressed. The pictures are
// files <prefix><state>.png, drawn at the window's device pixel ratio (see sharpPixmap).
class PictureButton : public QAbstractButton {
public:
    PictureButton(const QString& picturePrefix, QSize size, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Read again only when the ratio changes (a new scale, another screen).
    void loadPicturesFor(qreal dpr);

    QString prefix_;
    QSize size_;
    qreal loadedRatio_ = 0;
    QPixmap normal_, hover_, pressed_;
    bool hovered_ = false;
};

} // namespace platform
