// The embedded assets: every resource is there in its format and size, the pictures keep the
// promises the windows rely on (the work area continues the background, the shape picture is
// white exactly outside its drawing), and the sounds and the tune are well-formed.
#include "assets/assets.h"
#include "platform/picture_render.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QQueue>
#include <QtEndian>
#include <QtTest>

namespace {

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

double meanLightness(const QImage& image)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < 128)
                continue;
            sum += qRed(p) + qGreen(p) + qBlue(p);
            ++count;
        }
    return count ? sum / count : 0;
}

quint32 le32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint16 le16(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 be32(const QByteArray& b, int at)
{
    return qFromBigEndian<quint32>(b.constData() + at);
}
quint16 be16(const QByteArray& b, int at)
{
    return qFromBigEndian<quint16>(b.constData() + at);
}

quint32 readVarLen(const QByteArray& b, int& at)
{
    quint32 value = 0;
    for (int i = 0; i < 4 && at < b.size(); ++i) {
        const auto byte = static_cast<quint8>(b[at++]);
        value = value << 7 | (byte & 0x7f);
        if (!(byte & 0x80))
            break;
    }
    return value;
}

} // namespace

class TestAssets : public QObject {
    Q_OBJECT

private slots:
    void picturesHaveTheirFormatAndSize_data();
    void picturesHaveTheirFormatAndSize();
    void workAreaIsTheBackgroundUnderTheWorkArea();
    void shapePictureIsWhiteExactlyOutsideItsDrawing();
    void plainPictures();
    void pictureButtonStatesDiffer_data();
    void pictureButtonStatesDiffer();
    void answerSounds_data();
    void answerSounds();
    void tuneIsALoopingMultiTrackMidiFile();
};

void TestAssets::picturesHaveTheirFormatAndSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    // The drawings windows show come at 1, 2 and 3 device pixels per window pixel.
    for (int ratio : {1, 2, 3}) {
        const auto drawn = [ratio](const char* what, const QString& path, const char* format, QSize size) {
            QTest::addRow("%s %dx", what, ratio)
                << platform::pictureAtRatio(path, ratio) << QByteArray(format) << size * ratio;
        };
        drawn("background", assets::kBackground, "jpeg", QSize(602, 602));
        drawn("work area", assets::kWorkArea, "jpeg", QSize(440, 480));
        drawn("shape", assets::kShape, "png", QSize(478, 432));
        for (const QString& button : {assets::kMinimise, assets::kExit, assets::kMusic})
            for (const char* state : {"normal", "hover", "pressed"})
                drawn(qPrintable(button.section(QLatin1Char('/'), -1) + QString::fromUtf8(state)),
                      button + QString::fromUtf8(state) + QStringLiteral(".png"), "png", QSize(16, 16));
    }
    QTest::newRow("title bar") << assets::kTitleBar << QByteArray("jpeg") << QSize(250, 50);
    QTest::newRow("cyan tile") << assets::kCyanTile << QByteArray("jpeg") << QSize(275, 40);
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::addRow("icon %d", size) << assets::kIconPrefix + QString::number(size) + QStringLiteral(".png")
                                       << QByteArray("png") << QSize(size, size);
}

void TestAssets::picturesHaveTheirFormatAndSize()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    // Opened straight from the resource system: the program never has to initialise it.
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QImageReader reader(path);
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
}

void TestAssets::workAreaIsTheBackgroundUnderTheWorkArea()
{
    const QImage background = QImage(assets::kBackground).convertToFormat(QImage::Format_RGB32);
    const QImage workArea = QImage(assets::kWorkArea).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(workArea.size(), QSize(440, 480));

    // Both are JPEGs of the same pixels, so at the work area they differ only by compression
    // noise.
    auto meanDifference = [&](int left, int top) {
        double sum = 0;
        for (int y = 0; y < workArea.height(); ++y)
            for (int x = 0; x < workArea.width(); ++x)
                sum += channelDistance(workArea.pixel(x, y), background.pixel(left + x, top + y));
        return sum / (workArea.width() * workArea.height());
    };
    const double atWorkArea = meanDifference(120, 40);
    QVERIFY2(atWorkArea < 2.0, qPrintable(QString::number(atWorkArea)));
    // Cuts taken at the origin or with x and y swapped would not match.
    for (const QPoint& wrong : {QPoint(0, 0), QPoint(40, 120), QPoint(120, 0), QPoint(0, 40)})
        QVERIFY(meanDifference(wrong.x(), wrong.y()) > atWorkArea + 5);
    for (const QPoint& p : {QPoint(0, 0), QPoint(439, 0), QPoint(0, 479), QPoint(439, 479), QPoint(220, 240)})
        QVERIFY2(channelDistance(workArea.pixel(p), background.pixel(p + QPoint(120, 40))) <= 16,
                 qPrintable(QStringLiteral("at %1,%2").arg(p.x()).arg(p.y())));
}

void TestAssets::shapePictureIsWhiteExactlyOutsideItsDrawing()
{
    const QImage shape = QImage(assets::kShape).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shape.size(), QSize(478, 432));
    const QRgb white = qRgb(255, 255, 255);
    const QRgb cyan = qRgb(0, 204, 255);

    // The windows cut away the white; it must all lie outside, reachable from the border, or
    // the windows get holes. Flood the outside from every white border pixel.
    const int w = shape.width(), h = shape.height();
    QVector<bool> outside(w * h, false);
    QQueue<QPoint> queue;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || outside[y * w + x] || shape.pixel(x, y) != white)
            return;
        outside[y * w + x] = true;
        queue.enqueue(QPoint(x, y));
    };
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        visit(0, y);
        visit(w - 1, y);
    }
    while (!queue.isEmpty()) {
        const QPoint p = queue.dequeue();
        visit(p.x() + 1, p.y());
        visit(p.x() - 1, p.y());
        visit(p.x(), p.y() + 1);
        visit(p.x(), p.y() - 1);
    }
    int holes = 0, fringe = 0, outsidePixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = shape.pixel(x, y);
            if (outside[y * w + x]) {
                ++outsidePixels;
            } else if (p == white) {
                ++holes;
            } else {
                // A near-white pixel on the outline would show as a pale halo once cut out.
                const bool onOutline = (x > 0 && outside[y * w + x - 1]) || (x + 1 < w && outside[y * w + x + 1])
                                       || (y > 0 && outside[(y - 1) * w + x])
                                       || (y + 1 < h && outside[(y + 1) * w + x]);
                if (onOutline && std::min({qRed(p), qGreen(p), qBlue(p)}) >= 235)
                    ++fringe;
            }
        }
    QCOMPARE(holes, 0);
    QCOMPARE(fringe, 0);
    // There is an outside to cut away, in every corner, and it is not most of the picture.
    for (const QPoint& corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        QVERIFY(outside[corner.y() * w + corner.x()]);
    QVERIFY(outsidePixels > w * h / 20 && outsidePixels < w * h / 2);

    // Texts and the about window's button sit on the middle of the panel, whose labels carry
    // the cyan tile: it must be plain cyan there.
    for (const QRect& area : {QRect(QPoint(84, 72), QPoint(359, 400)), QRect(QPoint(64, 300), QPoint(405, 400))})
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (shape.pixel(x, y) != cyan)
                    QFAIL(qPrintable(QStringLiteral("not cyan at %1,%2").arg(x).arg(y)));
}

void TestAssets::plainPictures()
{
    // The cyan tile must match the shape picture's panel it is laid on.
    const QImage tile = QImage(assets::kCyanTile).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            QVERIFY(channelDistance(tile.pixel(x, y), qRgb(0, 204, 255)) <= 2);

    // The title bar is one light blue.
    const QImage bar = QImage(assets::kTitleBar).convertToFormat(QImage::Format_RGB32);
    const QRgb first = bar.pixel(0, 0);
    QVERIFY(qBlue(first) > qRed(first) && qBlue(first) >= 200 && qGray(first) >= 180);
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < bar.width(); ++x)
            QVERIFY(channelDistance(bar.pixel(x, y), first) <= 2);
}

void TestAssets::pictureButtonStatesDiffer_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("minimise") << assets::kMinimise;
    QTest::newRow("exit") << assets::kExit;
    QTest::newRow("music") << assets::kMusic;
}

void TestAssets::pictureButtonStatesDiffer()
{
    QFETCH(QString, prefix);
    const QImage normal(prefix + QStringLiteral("normal.png"));
    const QImage hover(prefix + QStringLiteral("hover.png"));
    const QImage pressed(prefix + QStringLiteral("pressed.png"));
    QVERIFY(!normal.isNull() && !hover.isNull() && !pressed.isNull());
    // Pointed at is visibly lighter, pressed visibly darker.
    QVERIFY(meanLightness(hover) > meanLightness(normal) + 30);
    QVERIFY(meanLightness(pressed) < meanLightness(normal) - 30);
    // The pictures sit on the sky: their bottom-right corner is see-through.
    QCOMPARE(qAlpha(normal.pixel(15, 15)), 0);
}

void TestAssets::answerSounds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("seconds");
    QTest::newRow("right") << assets::kRightSound << 0.72;
    QTest::newRow("wrong") << assets::kWrongSound << 0.52;
}

void TestAssets::answerSounds()
{
    QFETCH(QString, path);
    QFETCH(double, seconds);
    const QByteArray wav = assets::bytes(path);
    QVERIFY(wav.size() > 44);
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    QCOMPARE(le32(wav, 4), quint32(wav.size() - 8));
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(le32(wav, 16), 16u);
    QCOMPARE(le16(wav, 20), quint16(1)); // PCM
    QCOMPARE(le16(wav, 22), quint16(1)); // mono
    QCOMPARE(le32(wav, 24), 22050u);     // samples per second
    QCOMPARE(le32(wav, 28), 22050u);     // bytes per second
    QCOMPARE(le16(wav, 32), quint16(1)); // block align
    QCOMPARE(le16(wav, 34), quint16(8)); // bits per sample
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    const quint32 dataSize = le32(wav, 40);
    QVERIFY(44 + dataSize <= quint32(wav.size()));
    QVERIFY(std::abs(dataSize / 22050.0 - seconds) <= 0.05);

    // Audible, never clipped, and starting and ending at silence so there is no click.
    const QByteArray data = wav.mid(44, dataSize);
    int peak = 0;
    for (char c : data)
        peak = std::max(peak, std::abs(int(static_cast<quint8>(c)) - 128));
    QVERIFY(peak >= 40);
    QVERIFY(peak <= 125);
    QVERIFY(std::abs(int(static_cast<quint8>(data.front())) - 128) <= 2);
    QVERIFY(std::abs(int(static_cast<quint8>(data.back())) - 128) <= 2);
}

void TestAssets::tuneIsALoopingMultiTrackMidiFile()
{
    const QByteArray midi = assets::bytes(assets::kTune);
    QVERIFY(midi.size() > 14);
    QCOMPARE(midi.left(4), QByteArray("MThd"));
    QCOMPARE(be32(midi, 4), 6u);
    QCOMPARE(be16(midi, 8), quint16(1));
    const int trackCount = be16(midi, 10);
    const int division = be16(midi, 12);
    QVERIFY(trackCount >= 4);
    QVERIFY(division > 0 && division < 0x8000);

    int at = 14, tracks = 0, tracksWithNotes = 0;
    quint32 tempo = 500000; // microseconds per quarter note until a tempo event says otherwise
    QList<quint32> endTicks;
    while (at + 8 <= midi.size()) {
        QCOMPARE(midi.mid(at, 4), QByteArray("MTrk"));
        const int end = at + 8 + int(be32(midi, at + 4));
        QVERIFY(end <= midi.size());
        int p = at + 8, notes = 0;
        quint32 tick = 0;
        quint8 running = 0;
        bool ended = false;
        while (p < end && !ended) {
            tick += readVarLen(midi, p);
            const auto status = static_cast<quint8>(midi[p]);
            if (status == 0xff) {
                const auto type = static_cast<quint8>(midi[p + 1]);
                p += 2;
                const quint32 length = readVarLen(midi, p);
                if (type == 0x51 && length == 3)
                    tempo = quint32(quint8(midi[p])) << 16 | quint32(quint8(midi[p + 1])) << 8 | quint8(midi[p + 2]);
                ended = type == 0x2f;
                p += int(length);
            } else if (status == 0xf0 || status == 0xf7) {
                ++p;
                p += int(readVarLen(midi, p));
            } else {
                if (status & 0x80) {
                    running = status;
                    ++p;
                }
                const int kind = running & 0xf0;
                if (kind == 0x90 && static_cast<quint8>(midi[p + 1]) > 0)
                    ++notes;
                p += (kind == 0xc0 || kind == 0xd0) ? 1 : 2;
            }
        }
        QVERIFY2(ended && p == end, "every track closes with End-of-Track");
        endTicks.append(tick);
        tracksWithNotes += notes > 0;
        ++tracks;
        at = end;
    }
    QCOMPARE(tracks, trackCount);
    QVERIFY(tracksWithNotes >= 3); // a lead, chords and bass on separate tracks

    // Every track ends on the same tick, so a looping player starts again without a gap,
    // after one to two minutes of music.
    for (quint32 tick : endTicks)
        QCOMPARE(tick, endTicks.first());
    const double seconds = double(endTicks.first()) / division * tempo / 1e6;
    QVERIFY2(seconds >= 60 && seconds <= 120, qPrintable(QString::number(seconds)));
}

QTEST_GUILESS_MAIN(TestAssets)
#include "test_platform_assets.moc"
