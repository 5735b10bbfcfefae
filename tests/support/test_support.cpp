#include "tests/support/test_support.h"

#include "app/globals.h"
#include "app/main_window.h"
#include "app/navigation.h"
#include "app/program.h"
#include "app/splash_window.h"
#include "app/startup.h"
#include "countries/database_builder.h"
#include "data/database_password.h"
#include "platform/gui_thread.h"
#include "platform/program_dir.h"
#include "platform/random.h"
#include "speech/speech_engine.h"

#include <QAbstractButton>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <limits>

ScriptedBoxes::ScriptedBoxes()
{
    platform::setBoxResponder([this](const platform::BoxRequest& request) {
        boxes_.append(request);
        if (onBox_) {
            auto fn = std::move(onBox_);
            onBox_ = nullptr;
            fn(request);
        }
        if (!answers_.isEmpty())
            return answers_.takeFirst();
        return request.buttons == platform::BoxButtons::YesNo ? platform::BoxAnswer::No
                                                              : platform::BoxAnswer::Ok;
    });
}

ScriptedBoxes::~ScriptedBoxes()
{
    platform::setBoxResponder({});
}

SoundLog::SoundLog()
{
    platform::SoundPlayer::instance().setObserver(
        [this](const platform::SoundEvent& event) { events_.append(event); });
}

SoundLog::~SoundLog()
{
    platform::SoundPlayer::instance().setObserver({});
}

int SoundLog::count(platform::SoundEvent::Kind kind) const
{
    return int(std::count_if(events_.begin(), events_.end(),
                             [kind](const platform::SoundEvent& e) { return e.kind == kind; }));
}

ProgramRun::ProgramRun(const QString& programDir)
{
    platform::setProgramDirectory(programDir.isEmpty() ? testing::binDir() : programDir);
    static bool platformReady = false;
    if (!platformReady) {
        准备平台();
        platformReady = true;
    }
    program_ = std::make_unique<Program>();
}

ProgramRun::~ProgramRun()
{
    exit();
    program_.reset();
    platform::setProgramDirectory(QString());
}

bool ProgramRun::start()
{
    auto* window = new 窗口_主界面(*program_);
    // The splash runs modally inside the created handler: let its own ticks close it.
    QTimer::singleShot(0, [] {
        if (auto* splash = dynamic_cast<窗口_启动画面*>(testing::topLevel(QStringLiteral("窗口_启动画面"))))
            for (int i = 0; i < 9 && splash->isVisible(); ++i)
                splash->进度步进();
    });
    started_ = window->创建完毕();
    if (!started_)
        delete window;
    platform::seedRandom(20261213);
    testing::settle();
    return started_;
}

窗口_主界面* ProgramRun::window() const
{
    return 主窗口();
}

void ProgramRun::exit()
{
    if (窗口_主界面* w = 主窗口()) {
        w->close();
        testing::settle();
    }
}

namespace testing {

QString binDir()
{
    return QStringLiteral(ORVANTA_BIN_DIR);
}

QWidget* topLevel(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName)
            return w;
    return nullptr;
}

QWidget* docked(const QString& objectName)
{
    QWidget* w = 当前子窗口();
    return w && w->objectName() == objectName ? w : nullptr;
}

void settle()
{
    platform::finishWorkers();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void click(QWidget* parent, const QString& name)
{
    auto* button = parent->findChild<QWidget*>(name);
    QVERIFY2(button, qPrintable(QStringLiteral("no control named ") + name));
    QTest::mouseClick(button, Qt::LeftButton);
}

namespace {
// The real table's lines as column name -> value, read by header name so that columns may
// be added in any order.
QList<QHash<QString, QString>> readTableRows()
{
    QList<QHash<QString, QString>> rows;
    QFile table(QStringLiteral(ORVANTA_SOURCE_DIR "/countries/countries.tsv"));
    if (!table.open(QIODevice::ReadOnly))
        return rows;
    const QStringList header = QString::fromUtf8(table.readLine()).trimmed().split(QLatin1Char('\t'));
    while (!table.atEnd()) {
        QString line = QString::fromUtf8(table.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList cols = line.split(QLatin1Char('\t'));
        if (cols.size() < 4)
            continue;
        QHash<QString, QString> row;
        for (int k = 0; k < header.size(); ++k)
            row.insert(header[k], cols.value(k));
        rows.append(row);
    }
    return rows;
}
} // namespace

bool makeFixtureDatabase(const QString& dir, int n, const std::function<void(QList<builder::Country>&)>& adjust)
{
    const QList<QHash<QString, QString>> rows = readTableRows();
    if (rows.isEmpty())
        return false;
    QList<builder::Country> countries;
    for (const QHash<QString, QString>& row : rows) {
        if (countries.size() >= n)
            break;
        builder::Country c;
        c.code = row.value(QStringLiteral("code"));
        c.zh = row.value(QStringLiteral("zh"));
        c.en = row.value(QStringLiteral("en"));
        c.continent = row.value(QStringLiteral("continent"));
        c.pinyin = row.value(QStringLiteral("pinyin"));
        c.capitalLatitude = row.value(QStringLiteral("capital_lat")).toDouble();
        c.capitalLongitude = row.value(QStringLiteral("capital_lon")).toDouble();
        c.areaKm2 = row.value(QStringLiteral("area_km2")).toDouble();
        c.notes = QStringLiteral("拼音：\n首都：") + c.zh;
        QFile flag(QStringLiteral("/usr/share/iso-flags-svg/country-4x3/") + c.code + QStringLiteral(".svg"));
        if (flag.open(QIODevice::ReadOnly))
            c.flag = flag.readAll();
        countries.append(c);
    }
    if (adjust)
        adjust(countries);
    return builder::writeDatabase(countries, databasePassword(), dir);
}

bool makeFixtureDatabase(const QString& dir, const QStringList& codes)
{
    // The table's look-alike column, so that pairs among the chosen countries stay pairs.
    QHash<QString, QString> partnerOf;
    for (const QHash<QString, QString>& row : readTableRows())
        partnerOf.insert(row.value(QStringLiteral("code")), row.value(QStringLiteral("lookalike")));
    return makeFixtureDatabase(dir, std::numeric_limits<int>::max(), [&](QList<builder::Country>& countries) {
        countries.removeIf([&](const builder::Country& c) { return !codes.contains(c.code); });
        for (builder::Country& c : countries)
            if (codes.contains(partnerOf.value(c.code)))
                c.lookalike = partnerOf.value(c.code);
    });
}

} // namespace testing
