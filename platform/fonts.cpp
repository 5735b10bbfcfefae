#include "platform/fonts.h"

#include <QFontMetrics>
#include <QStringList>

namespace platform {

void installFontSubstitutions()
{
    const QStringList kai{QStringLiteral("AR PL UKai CN"), QStringLiteral("Noto Serif CJK SC")};
    // Noto Serif CJK is a Song face with sound line metrics; AR PL UMing crowds its lines.
    const QStringList ming{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")};
    const QStringList heavy{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"), kai);
    QFont::insertSubstitutions(QStringLiteral("宋体"), ming);
    QFont::insertSubstitutions(QStringLiteral("Arial Black"), heavy);
}

QFont fontOf(const QString& face, int pixelHeight)
{
    QFont font(face);
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Normal);
    return font;
}

int textWidth(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    return qMax(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
}

QFont shrunkToFit(QFont font, const QString& text, int width)
{
    while (font.pixelSize() > 1 && textWidth(font, text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

QFont condensedToFit(QFont font, const QString& text, int width)
{
    for (int stretch = font.stretch() > 0 ? font.stretch() : int(QFont::Unstretched);
         stretch > 1 && textWidth(font, text) > width; --stretch)
        font.setStretch(stretch - 1);
    return font;
}

} // namespace platform
