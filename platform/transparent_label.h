#pragma once
// TransparentLabel: a label that draws its text straight onto whatever lies beneath it, with an
// optional background picture and an optional fixed line height for the designs' Song faces.
#include <QLabel>
#include <QPixmap>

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

} // namespace platform
