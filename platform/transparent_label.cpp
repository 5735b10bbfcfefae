#include "platform/transparent_label.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

namespace platform {

TransparentLabel::TransparentLabel(QWidget* parent) : QLabel(parent)
{
    // Names and notes from the country files go through these labels: never read as markup.
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void TransparentLabel::setBackgroundPicture(const QPixmap& picture, bool tiled)
{
    background_ = picture;
    tiled_ = tiled;
    update();
}

void TransparentLabel::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TransparentLabel::setLineHeight(int lineHeight, int emptyLineHeight)
{
    lineHeight_ = lineHeight;
    emptyLineHeight_ = emptyLineHeight < 0 ? lineHeight : emptyLineHeight;
    update();
}

int TransparentLabel::textHeightForWidth(int width) const
{
    return layOutLines(width, nullptr);
}

// Lays out (and, given a painter, draws) the text line by line; returns the height used.
int TransparentLabel::layOutLines(int width, QPainter* painter) const
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\n|\\r"));
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    int y = 0;
    for (const QString& paragraph : text().split(lineBreak)) {
        if (paragraph.isEmpty()) {
            y += emptyLineHeight_;
            continue;
        }
        QTextLayout layout(paragraph, font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Centre the glyphs in the fixed line box.
            line.setPosition(QPointF(0, y + (lineHeight_ - line.height()) / 2));
            y += lineHeight_;
        }
        layout.endLayout();
        if (painter)
            layout.draw(painter, QPointF(0, 0));
    }
    return y;
}

void TransparentLabel::paintEvent(QPaintEvent* event)
{
    if (!background_.isNull()) {
        QPainter painter(this);
        if (tiled_)
            painter.drawTiledPixmap(rect(), background_);
        else
            painter.drawPixmap(0, 0, background_);
    }
    if (lineHeight_ <= 0 || textFormat() == Qt::RichText) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.setFont(font());
    const QRect area = contentsRect();
    int top = area.top();
    if (alignment() & (Qt::AlignVCenter | Qt::AlignBottom)) {
        const int spare = area.height() - layOutLines(area.width(), nullptr);
        top += alignment() & Qt::AlignBottom ? spare : spare / 2;
    }
    painter.translate(area.left(), top);
    layOutLines(area.width(), &painter);
}

} // namespace platform
