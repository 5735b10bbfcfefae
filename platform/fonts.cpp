#include "platform/fonts.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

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
    const int start = font.stretch() > 0 ? font.stretch() : int(QFont::Unstretched);
    const int full = textWidth(font, text);
    if (full <= width || start <= 1)
        return font;
    // Every stretch tried is a font of its own that Qt loads and fontconfig matches, so the
    // search starts where the width says the text fits and takes single steps from there.
    auto fits = [&](int stretch) {
        font.setStretch(stretch);
        return textWidth(font, text) <= width;
    };
    int stretch = std::clamp(int(qint64(start) * width / full), 1, start - 1);
    if (fits(stretch)) {
        while (stretch + 1 < start && fits(stretch + 1))
            ++stretch;
    } else {
        while (stretch > 1 && !fits(stretch - 1))
            --stretch;
        --stretch;
    }
    font.setStretch(std::max(stretch, 1));
    return font;
}

} // namespace platform
