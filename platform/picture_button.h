#pragma once
// PictureButton: a small button drawn from three state pictures (the main window's minimise,
// music and exit buttons).
#include <QAbstractButton>
#include <QPixmap>

namespace platform {

// A small button drawn from state pictures: normal, pointed at, pressed.
class PictureButton : public QAbstractButton {
public:
    PictureButton(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap normal_, hover_, pressed_;
    bool hovered_ = false;
};

} // namespace platform
