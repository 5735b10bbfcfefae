// Renders the program's pictures from our SVG drawings at their exact pixel sizes.
//
//   render_assets <source dir> <output dir>
//
// The work-area picture is cut out of the rendered background here, so the two can never
// drift apart, and the shape picture is made hard-edged against white, because the splash and
// about windows use white as their transparent colour.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

namespace {

QString sourceDir;
QString outputDir;
const QColor kCyan(0, 204, 255);

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "render_assets: %s\n", qPrintable(message));
    std::exit(1);
}

// Draws an SVG onto a transparent image of exactly the given size.
QImage render(const QString& svgName, int width, int height)
{
    QSvgRenderer renderer(sourceDir + QLatin1Char('/') + svgName);
    if (!renderer.isValid())
        fail(QStringLiteral("cannot read %1").arg(svgName));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(0, 0, width, height));
    painter.end();
    return image;
}

void save(const QImage& image, const QString& fileName, int quality = -1)
{
    const QString path = outputDir + QLatin1Char('/') + fileName;
    if (!image.save(path, nullptr, quality))
        fail(QStringLiteral("cannot write %1").arg(path));
}

QImage opaque(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage plain(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Every partly covered pixel at the outline becomes either fully the drawing's own colour or
// pure white, so the window cut at white has no pale fringe; white inside the drawing is
// nudged to off-white so the cut never punches holes into it.
QImage hardEdgedOnWhite(const QImage& drawing)
{
    const QImage source = drawing.convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb p = in[x];
            if (qAlpha(p) < 128)
                out[x] = qRgb(255, 255, 255);
            else if (qRed(p) >= 251 && qGreen(p) >= 251 && qBlue(p) >= 251)
                out[x] = qRgb(250, 250, 250);
            else
                out[x] = qRgb(qRed(p), qGreen(p), qBlue(p));
        }
    }
    return result;
}

// Picture button states: pointed-at is lighter; pressed is darker and sits one pixel lower
// and to the right, as if pushed in.
QImage lighter(const QImage& image)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = line[x];
            auto up = [](int c) { return c + (255 - c) * 35 / 100; };
            line[x] = qRgba(up(qRed(p)), up(qGreen(p)), up(qBlue(p)), qAlpha(p));
        }
    }
    return result;
}

QImage pressed(const QImage& image, int ratio)
{
    QImage dark = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < dark.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(dark.scanLine(y));
        for (int x = 0; x < dark.width(); ++x) {
            const QRgb p = line[x];
            // The white glyphs stay white, or the button would look disabled.
            if (qMin(qRed(p), qMin(qGreen(p), qBlue(p))) >= 235)
                continue;
            line[x] = qRgba(qRed(p) * 75 / 100, qGreen(p) * 75 / 100, qBlue(p) * 75 / 100, qAlpha(p));
        }
    }
    QImage result(image.size(), QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(ratio, ratio, dark);
    painter.end();
    return result;
}

// The file name of a picture drawn at a ratio: "@2x" before the extension from 2 on, the
// names Qt and the program look for.
QString atRatio(const QString& fileName, int ratio)
{
    if (ratio == 1)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return fileName.left(dot) + QStringLiteral("@%1x").arg(ratio) + fileName.mid(dot);
}

void pictureButton(const QString& name, int ratio)
{
    const QImage normal = render(name + QStringLiteral(".svg"), 16 * ratio, 16 * ratio);
    save(normal, atRatio(name + QStringLiteral("_normal.png"), ratio));
    save(lighter(normal), atRatio(name + QStringLiteral("_hover.png"), ratio));
    save(pressed(normal, ratio), atRatio(name + QStringLiteral("_pressed.png"), ratio));
}

// The drawings the windows show, at one ratio of device pixels to the windows' pixels: 1 for
// ordinary screens, 2 and 3 for the scaled ones, so a picture is never enlarged.
void drawings(int ratio)
{
    const QImage background = opaque(render(QStringLiteral("background.svg"), 602 * ratio, 602 * ratio));
    save(background, atRatio(QStringLiteral("background.jpg"), ratio), 92);
    save(background.copy(120 * ratio, 40 * ratio, 440 * ratio, 480 * ratio),
         atRatio(QStringLiteral("workarea.jpg"), ratio), 92);

    const QImage shape = hardEdgedOnWhite(render(QStringLiteral("shape.svg"), 478 * ratio, 432 * ratio));
    // The labels laid on the panel carry the cyan tile; the panel must match it exactly.
    if (shape.pixelColor(222 * ratio, 236 * ratio) != kCyan)
        fail(QStringLiteral("the panel of shape.svg is not RGB(0, 204, 255)"));
    save(shape, atRatio(QStringLiteral("shape.png"), ratio));

    for (const char* name : {"minimise", "exit", "music"})
        pictureButton(QString::fromUtf8(name), ratio);
}

} // namespace

int main(int argc, char** argv)
{
    // Painting into images needs no screen and no application object: the build machine may
    // have no display.
    if (argc != 3)
        fail(QStringLiteral("usage: render_assets <source dir> <output dir>"));
    sourceDir = QString::fromLocal8Bit(argv[1]);
    outputDir = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(outputDir))
        fail(QStringLiteral("cannot create %1").arg(outputDir));

    for (int ratio : {1, 2, 3})
        drawings(ratio);

    // Light enough that the orange title on it reads well.
    save(plain(250, 50, QColor(214, 238, 255)), QStringLiteral("titlebar.jpg"), 95);
    save(plain(275, 40, kCyan), QStringLiteral("cyan_tile.jpg"), 100);

    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // The smallest sizes get a simpler drawing that stays readable at a few pixels.
        const QString svg = size <= 24 ? QStringLiteral("icon_small.svg") : QStringLiteral("icon.svg");
        save(render(svg, size, size), QStringLiteral("icon_%1.png").arg(size));
    }
    return 0;
}
