// The game's size on screen: the largest scale that fits the work area, never more than the
// desktop and the player ask; every control of the main window inside the work area on small
// and large screens at the usual scale factors; the player's size kept in USER.ini.
#include "app/display_settings.h"
#include "app/main_window.h"
#include "platform/display_scale.h"
#include "platform/ini_file.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QWindow>

namespace {

const QString probeFlag = QStringLiteral("--display-probe");

// One start of the real program on the virtual screen this process was given: the scale it
// drew at, and every control of the main window that is not wholly inside the work area.
int displayProbe()
{
    QTemporaryDir programDir;
    for (const char* file : {"data.EDB", "data.EDT"})
        QFile::copy(testing::binDir() + u'/' + QLatin1String(file), programDir.filePath(QLatin1String(file)));
    ScriptedBoxes boxes;
    ProgramRun run(programDir.path());
    if (!run.start())
        return 2;
    窗口_主界面* window = run.window();
    const QRect workArea = window->screen()->availableGeometry();
    QTextStream out(stdout);
    out << window->devicePixelRatioF() << '\n';
    QList<QWidget*> controls = window->findChildren<QWidget*>();
    controls.prepend(window);
    for (const QWidget* control : controls) {
        if (!control->isVisibleTo(window))
            continue;
        const QRect onScreen(control->mapToGlobal(QPoint()), control->size());
        if (!workArea.contains(onScreen))
            out << control->objectName() << ' ';
    }
    out << '\n';
    return 0;
}

// A screen of Qt's offscreen platform, described in the file its configfile option names.
QString virtualScreenFile(const QTemporaryDir& dir, QSize size)
{
    const QString path = dir.filePath(QStringLiteral("screen.json"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral(R"({"screens":[{"name":"v","x":0,"y":0,"width":%1,"height":%2,)"
                               R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                    .arg(size.width())
                    .arg(size.height())
                    .toUtf8());
    return path;
}

const QList<QSize> kScreens{{1024, 600}, {1366, 768}, {1920, 1080}, {3840, 2160}};
const QList<double> kDesktopScales{1, 1.25, 1.5, 2};

} // namespace

class DisplaySizeTest : public QObject {
    Q_OBJECT

private slots:
    void scaleRule_data()
    {
        QTest::addColumn<QSizeF>("workArea");
        QTest::addColumn<double>("desktop");
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("scale");
        // Too small for the design even at 1: shrunk to fit.
        QTest::newRow("1024x600 x1") << QSizeF(1024, 600) << 1.0 << 100 << 0.99;
        QTest::newRow("1024x600 x2") << QSizeF(1024, 600) << 2.0 << 100 << 0.99;
        QTest::newRow("1366x768 x1") << QSizeF(1366, 768) << 1.0 << 100 << 1.0;
        QTest::newRow("1366x768 x1.25") << QSizeF(1366, 768) << 1.25 << 100 << 1.25;
        QTest::newRow("1366x768 x1.5") << QSizeF(1366, 768) << 1.5 << 100 << 1.27;
        QTest::newRow("1366x768 x1.5, a panel") << QSizeF(1366, 736) << 1.5 << 100 << 1.22;
        QTest::newRow("1920x1080 x1.5") << QSizeF(1920, 1080) << 1.5 << 100 << 1.5;
        QTest::newRow("1920x1080 x2") << QSizeF(1920, 1080) << 2.0 << 100 << 1.79;
        QTest::newRow("3840x2160 x2") << QSizeF(3840, 2160) << 2.0 << 100 << 2.0;
        // The player's choice enlarges, still within the fit.
        QTest::newRow("1920x1080 x1, 150 %") << QSizeF(1920, 1080) << 1.0 << 150 << 1.5;
        QTest::newRow("1920x1080 x1, 200 %") << QSizeF(1920, 1080) << 1.0 << 200 << 1.79;
        QTest::newRow("3840x2160 x2, 150 %") << QSizeF(3840, 2160) << 2.0 << 150 << 3.0;
        QTest::newRow("3840x2160 x2, 200 %") << QSizeF(3840, 2160) << 2.0 << 200 << 3.58;
        QTest::newRow("1366x768 x1, 200 %") << QSizeF(1366, 768) << 1.0 << 200 << 1.27;
    }

    void scaleRule()
    {
        QFETCH(QSizeF, workArea);
        QFETCH(double, desktop);
        QFETCH(int, percent);
        QFETCH(double, scale);
        const double got = platform::gameScale(workArea, desktop, percent);
        QCOMPARE(got, scale);
        QVERIFY(platform::kDesignSide * got <= std::min(workArea.width(), workArea.height()));
    }

    void placedInsideWorkArea_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("centred") << QRect(0, 0, 1000, 800) << QSize(600, 600) << QPoint(200, 100);
        QTest::newRow("panel on top") << QRect(0, 32, 1000, 736) << QSize(600, 600) << QPoint(200, 100);
        // Larger than the work area: its top left corner, with the exit button, stays on screen.
        QTest::newRow("too large") << QRect(0, 32, 1000, 500) << QSize(600, 600) << QPoint(200, 32);
    }

    void placedInsideWorkArea()
    {
        QFETCH(QRect, workArea);
        QFETCH(QSize, size);
        QFETCH(QPoint, topLeft);
        QCOMPARE(platform::placedInside(workArea, size).topLeft(), topLeft);
    }

    void savedSize_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("read");
        QTest::newRow("missing") << QString() << 100;
        QTest::newRow("offered") << "150" << 150;
        QTest::newRow("spaces") << " 200 " << 200;
        QTest::newRow("not offered") << "175" << 100;
        QTest::newRow("junk") << "big" << 100;
    }

    void savedSize()
    {
        QFETCH(QString, written);
        QFETCH(int, read);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("USER.ini"));
        QVERIFY(
            platform::writeIniKey(ini, QStringLiteral("语音设置"), QStringLiteral("朗读音量"), QStringLiteral("80")));
        if (!written.isNull())
            QVERIFY(platform::writeIniKey(ini, QStringLiteral("显示设置"), QStringLiteral("窗口大小"), written));
        QCOMPARE(readSizePercent(ini), read);
        // A choice saved keeps the other sections as they were.
        QVERIFY(saveSizePercent(ini, 125));
        QCOMPARE(readSizePercent(ini), 125);
        QCOMPARE(platform::readIniKey(ini, QStringLiteral("语音设置"), QStringLiteral("朗读音量"), QString()),
                 QStringLiteral("80"));
    }

    // The real program on each virtual screen at each desktop scale: drawn at the scale the rule
    // gives, with the window and all its controls inside the work area.
    void everyScreenFits_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("desktop");
        for (QSize screen : kScreens)
            for (double desktop : kDesktopScales)
                QTest::addRow("%dx%d x%g", screen.width(), screen.height(), desktop) << screen << desktop;
    }

    void everyScreenFits()
    {
        QFETCH(QSize, screen);
        QFETCH(double, desktop);
        QTemporaryDir dir;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=") + virtualScreenFile(dir, screen));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(desktop));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {probeFlag});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
        const double drawnAt = lines.value(0).toDouble();
        const double rule = platform::gameScale(QSizeF(screen), desktop, 100);
        QVERIFY2(qAbs(drawnAt - rule) < 1e-3,
                 qPrintable(QStringLiteral("drawn at %1, the rule says %2").arg(drawnAt).arg(rule)));
        QVERIFY2(lines.value(1).trimmed().isEmpty(), qPrintable(QStringLiteral("outside: ") + lines.value(1)));
    }
};

int main(int argc, char** argv)
{
    testing::useHeadlessDefaults();
    QApplication app(argc, argv);
    if (app.arguments().value(1) == probeFlag)
        return displayProbe();
    DisplaySizeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_app_display_size.moc"
