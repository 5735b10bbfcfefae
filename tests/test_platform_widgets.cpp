// Drawing pictures from bytes and keeping what was drawn: proportions and real pixel size kept,
// junk shows nothing, equal input comes back from the cache, any other input is drawn anew,
// and the cache stays within its count and memory budget. A picture box shows an image drawn
// for it as it is. PNGs read without the image plugins; text condensed just enough to fit.
#include "platform/fonts.h"
#include "platform/gui_thread.h"
#include "platform/picture_box.h"
#include "platform/picture_render.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// A 4:3 flag of two bands; the colour is given as six hex digits so variants keep one length.
QByteArray flagSvg(const char* lower = "0000ff", const char* comment = "")
{
    return QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" "
                      "height=\"480\" viewBox=\"0 0 640 480\"><!--")
           + comment
           + "--><rect width=\"640\" height=\"240\" fill=\"#ff0000\"/>"
             "<rect y=\"240\" width=\"640\" height=\"240\" fill=\"#"
           + lower + "\"/></svg>";
}

// Thousands of small shapes, as in a detailed coat of arms: tens of milliseconds to parse and draw.
QByteArray heavySvg(int variant = 0)
{
    QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\">");
    for (int i = 0; i < 6000; ++i)
        svg += QStringLiteral("<path d=\"M%1 %2c3 1 6 4 9 9s-4 6-9 3z\" fill=\"#%3\"/>")
                   .arg((i * 37 + variant) % 620)
                   .arg(i * 91 % 460)
                   .arg(i % 0xffffff, 6, 16, QLatin1Char('0'))
                   .toUtf8();
    return svg + "</svg>";
}

QByteArray tallPng()
{
    QImage image(20, 40, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

using platform::PictureCache;
using platform::renderPictureImage;

// Pixels only: the ratio is compared on its own.
QImage pixelsOf(const QPixmap& pixmap)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.0);
    return image;
}

// What the cache must hand out: the same as drawing without it.
QImage drawnDirectly(const QByteArray& bytes, const QSize& box, qreal dpr)
{
    return renderPictureImage(bytes, box * dpr).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class TestPlatformWidgets : public QObject {
    Q_OBJECT

private slots:
    void drawsKeepingProportions_data();
    void drawsKeepingProportions();
    void equalInputComesFromTheCache();
    void otherInputIsDrawnAnew_data();
    void otherInputIsDrawnAnew();
    void keepsTheMostRecentWithinItsCount_data();
    void keepsTheMostRecentWithinItsCount();
    void keepsSlowDrawingsLonger();
    void keepsWithinItsMemoryBudget();
    void sharedCacheStaysBounded();
    void pictureBoxShowsAFinishedImage();
    void transparentPartsShowTheBoxBackground();
    void waitForWorkersHasABound();
    void readsPngByItsOwnReader();
    void condensesToTheWidestStretchThatFits_data();
    void condensesToTheWidestStretchThatFits();
};

void TestPlatformWidgets::drawsKeepingProportions_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<QSize>("pixels"); // 0 x 0: no picture
    QTest::addColumn<int>("kept");

    QTest::newRow("svg, wide into square") << flagSvg() << QSize(128, 128) << 1.0 << QSize(128, 96) << 1;
    QTest::newRow("svg, drawn at real pixels") << flagSvg() << QSize(128, 128) << 2.0 << QSize(256, 192) << 1;
    QTest::newRow("png, tall into square") << tallPng() << QSize(80, 80) << 1.0 << QSize(40, 80) << 1;
    QTest::newRow("junk") << QByteArray("<svg but not really") << QSize(80, 80) << 1.0 << QSize(0, 0) << 0;
    QTest::newRow("no bytes") << QByteArray() << QSize(80, 80) << 1.0 << QSize(0, 0) << 0;
    QTest::newRow("empty box") << flagSvg() << QSize(0, 80) << 1.0 << QSize(0, 0) << 0;
}

void TestPlatformWidgets::drawsKeepingProportions()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, box);
    QFETCH(qreal, dpr);
    QFETCH(QSize, pixels);
    QFETCH(int, kept);

    PictureCache cache(8, 1 << 20);
    const QPixmap picture = cache.picture(bytes, box, dpr);
    QCOMPARE(picture.size(), pixels);
    QCOMPARE(cache.count(), kept);
    if (!pixels.isEmpty()) {
        QCOMPARE(picture.devicePixelRatio(), dpr);
        QCOMPARE(pixelsOf(picture), drawnDirectly(bytes, box, dpr));
    }
}

void TestPlatformWidgets::equalInputComesFromTheCache()
{
    PictureCache cache(8, 1 << 20);
    const QByteArray bytes = flagSvg();
    const QPixmap first = cache.picture(bytes, QSize(128, 128), 1.0);
    // Equal bytes read again from the database live in another buffer.
    const QByteArray again(bytes.constData(), bytes.size());
    const QPixmap second = cache.picture(again, QSize(128, 128), 1.0);
    QCOMPARE(second.cacheKey(), first.cacheKey());
    QCOMPARE(cache.count(), 1);
    QCOMPARE(cache.memoryBytes(), qint64(128 * 96 * first.depth() / 8));
}

void TestPlatformWidgets::otherInputIsDrawnAnew_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<qreal>("dpr");

    QTest::newRow("other size") << flagSvg() << QSize(80, 80) << 1.0;
    // The same 128 x 128 device pixels, but for a screen of twice the density.
    QTest::newRow("other device pixel ratio") << flagSvg() << QSize(64, 64) << 2.0;
    QTest::newRow("other bytes, same length") << flagSvg("00ff00") << QSize(128, 128) << 1.0;
    QTest::newRow("other bytes, other length") << flagSvg("00ff00", "a comment") << QSize(128, 128) << 1.0;
}

void TestPlatformWidgets::otherInputIsDrawnAnew()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, box);
    QFETCH(qreal, dpr);

    PictureCache cache(8, 1 << 20);
    const QPixmap first = cache.picture(flagSvg(), QSize(128, 128), 1.0);
    const QPixmap other = cache.picture(bytes, box, dpr);
    QVERIFY(other.cacheKey() != first.cacheKey());
    QCOMPARE(pixelsOf(other), drawnDirectly(bytes, box, dpr));
    QCOMPARE(other.devicePixelRatio(), dpr);
    QCOMPARE(cache.count(), 2);
}

void TestPlatformWidgets::keepsTheMostRecentWithinItsCount_data()
{
    QTest::addColumn<double>("slowDrawMs");
    QTest::newRow("all quick to draw") << 1000.0;
    QTest::newRow("all slow to draw") << 0.0;
}

void TestPlatformWidgets::keepsTheMostRecentWithinItsCount()
{
    QFETCH(double, slowDrawMs);
    PictureCache cache(3, 1 << 20, slowDrawMs);
    const QByteArray bytes = flagSvg();
    auto draw = [&](int width) { return cache.picture(bytes, QSize(width, width), 1.0).cacheKey(); };
    const qint64 a = draw(40), b = draw(44), c = draw(48);
    QCOMPARE(draw(40), a); // a is now the most recent, b the least
    draw(52);
    QCOMPARE(cache.count(), 3);
    QCOMPARE(draw(40), a);
    QCOMPARE(draw(48), c);
    QVERIFY(draw(44) != b); // pushed out, drawn again
    QCOMPARE(cache.count(), 3);
}

// Browsing many plain flags does not push out the one that took long to draw; but slow
// drawings never take more than half of the cache, so a plain flag still finds room.
void TestPlatformWidgets::keepsSlowDrawingsLonger()
{
    PictureCache cache(4, 1 << 24, 2.0);
    const QByteArray heavy = heavySvg();
    const qint64 key = cache.picture(heavy, QSize(40, 40), 1.0).cacheKey();
    for (int i = 0; i < 10; ++i)
        cache.picture(flagSvg("0000ff", QByteArray::number(i).constData()), QSize(40, 40), 1.0);
    QCOMPARE(cache.count(), 4);
    QCOMPARE(cache.picture(heavy, QSize(40, 40), 1.0).cacheKey(), key);

    PictureCache small(2, 1 << 24, 2.0);
    small.picture(heavySvg(1), QSize(40, 40), 1.0);
    small.picture(heavySvg(2), QSize(40, 40), 1.0);
    const qint64 plain = small.picture(flagSvg(), QSize(40, 40), 1.0).cacheKey();
    QCOMPARE(small.count(), 2);
    QCOMPARE(small.picture(flagSvg(), QSize(40, 40), 1.0).cacheKey(), plain);
}

void TestPlatformWidgets::keepsWithinItsMemoryBudget()
{
    const QByteArray bytes = flagSvg();
    const qint64 onePicture = PictureCache(1, 1 << 20).picture(bytes, QSize(40, 40), 1.0).depth() / 8 * 40 * 30;
    PictureCache cache(100, 2 * onePicture);
    for (int i = 0; i < 5; ++i)
        cache.picture(flagSvg("0000ff", QByteArray::number(i).constData()), QSize(40, 40), 1.0);
    QCOMPARE(cache.count(), 2);
    QCOMPARE(cache.memoryBytes(), 2 * onePicture);

    // Bigger than the whole budget: shown, but not kept, and the others stay.
    const QPixmap big = cache.picture(bytes, QSize(400, 400), 1.0);
    QCOMPARE(big.size(), QSize(400, 300));
    QCOMPARE(cache.count(), 2);
    QVERIFY(cache.memoryBytes() <= 2 * onePicture);

    cache.clear();
    QCOMPARE(cache.count(), 0);
    QCOMPARE(cache.memoryBytes(), qint64(0));
}

// The cache every picture box draws through: two hundred different flags later it holds a few
// dozen within a few megabytes, and the latest is still served from it.
void TestPlatformWidgets::sharedCacheStaysBounded()
{
    PictureCache& shared = PictureCache::shared();
    QByteArray last;
    qint64 lastKey = 0;
    for (int i = 0; i < 200; ++i) {
        last = flagSvg("0000ff", QByteArray::number(i).constData());
        lastKey = platform::renderPicture(last, QSize(128, 128)).cacheKey();
    }
    QVERIFY2(shared.count() >= 24 && shared.count() <= 100, qPrintable(QString::number(shared.count())));
    QVERIFY(shared.memoryBytes() <= 16 * 1024 * 1024);
    QCOMPARE(platform::renderPicture(last, QSize(128, 128)).cacheKey(), lastKey);
}

// An image drawn for the box is shown as it is, at the box's pixel size. Bytes shown before do
// not come back when the box is next resized (here: the resize a hidden box gets when shown).
void TestPlatformWidgets::pictureBoxShowsAFinishedImage()
{
    platform::PictureBox box;
    box.resize(130, 100);
    const QSize pixels = box.contentsRect().size() * box.devicePixelRatioF();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::green);
    box.setPictureBytes(flagSvg());
    box.setPicture(image);
    box.show();

    QVERIFY(box.hasPicture());
    QCOMPARE(box.picture().size(), pixels);
    QCOMPARE(box.picture().deviceIndependentSize().toSize(), box.contentsRect().size());
    QCOMPARE(pixelsOf(box.picture()), image);

    box.clearPicture();
    QVERIFY(!box.hasPicture());
}

// A flag that is no rectangle (Nepal's pennant) has a transparent background: around it and
// through it the box shows its own grey, never a white card, whether the box draws the bytes
// itself or is handed the image drawn ahead.
void TestPlatformWidgets::transparentPartsShowTheBoxBackground()
{
    // A red pennant, taller than wide, its right half cut away: transparent there.
    const QByteArray pennant("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"400\" "
                             "viewBox=\"0 0 300 400\"><path d=\"M0,0 L300,200 L0,400 Z\" fill=\"#dc143c\"/></svg>");
    platform::PictureBox box;
    box.resize(130, 130);
    box.show();
    const QColor background = box.palette().color(QPalette::Window);
    QVERIFY(background != QColor(Qt::white));
    for (int drawnAhead = 0; drawnAhead < 2; ++drawnAhead) {
        if (drawnAhead)
            box.setPicture(platform::renderPictureImage(pennant, box.contentsRect().size() * box.devicePixelRatioF()));
        else
            box.setPictureBytes(pennant);
        QVERIFY(box.hasPicture());
        const QImage shown = box.grab().toImage();
        const QRect area = box.contentsRect();
        // Beside the pennant (it is narrower than the box), above its slanted edge, and inside it.
        QCOMPARE(shown.pixelColor(area.left() + 2, area.center().y()), background);
        QCOMPARE(shown.pixelColor(area.center().x() + 30, area.top() + 12), background);
        QCOMPARE(shown.pixelColor(area.center().x() - 20, area.center().y()), QColor(0xdc, 0x14, 0x3c));
    }
}

// The exit step waits for the workers with a bound, so a worker stuck for good (a flag drawing
// blocked in a read) cannot hold the game open.
void TestPlatformWidgets::waitForWorkersHasABound()
{
    std::atomic<bool> release = false;
    platform::startWorker([&release] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    QVERIFY(!platform::finishWorkers(std::chrono::milliseconds(20)));
    release = true;
    QVERIFY(platform::finishWorkers(std::chrono::seconds(30)));
}

// The PNG reader that leaves Qt's image plugins alone reads what QImage reads; other bytes
// under the name give no picture.
void TestPlatformWidgets::readsPngByItsOwnReader()
{
    QTemporaryDir dir;
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 128));
    const QString png = dir.filePath(QStringLiteral("p.png"));
    QVERIFY(image.save(png, "PNG"));
    QCOMPARE(platform::readPng(png), QImage(png));
    const QString jpeg = dir.filePath(QStringLiteral("j.png"));
    QVERIFY(image.save(jpeg, "JPG"));
    QVERIFY(platform::readPng(jpeg).isNull());
}

// The stretch found with few fonts tried is the one stepping down one by one would find.
void TestPlatformWidgets::condensesToTheWidestStretchThatFits_data()
{
    QTest::addColumn<int>("percentOfWidth");
    QTest::newRow("fits already") << 100;
    QTest::newRow("a little too wide") << 97;
    QTest::newRow("half") << 50;
    QTest::newRow("a fifth") << 20;
    QTest::newRow("never fits") << 0;
}

void TestPlatformWidgets::condensesToTheWidestStretchThatFits()
{
    QFETCH(int, percentOfWidth);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    const QString text(37, QLatin1Char('='));
    const int width = platform::textWidth(font, text) * percentOfWidth / 100;
    int expected = 100;
    for (QFont f = font; expected > 1 && platform::textWidth(f, text) > width; f.setStretch(--expected)) {
    }
    const QFont condensed = platform::condensedToFit(font, text, width);
    QCOMPARE(condensed.stretch() > 0 ? condensed.stretch() : 100, expected);
    QCOMPARE(condensed.pixelSize(), 16);
}

QTEST_MAIN(TestPlatformWidgets)
#include "test_platform_widgets.moc"
