// The main window's own controls: clock, time limit, tune switch, help, exit.
#include "app/globals.h"
#include "app/main_window.h"
#include "modes/quiz_window.h"
#include "platform/clock.h"
#include "platform/program_dir.h"
#include "platform/shell.h"
#include "platform/transparent_label.h"
#include "tests/support/test_support.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void designMatchesLayout();
    void clockShowsTwoDigitParts_data();
    void clockShowsTwoDigitParts();
    void timeLimitStopsClockAndShowsLimit_data();
    void timeLimitStopsClockAndShowsLimit();
    void tuneSwitchToggles();
    void helpOpensHelpFile();
    void reportQuotesCounters();
    void exitDuringQuizRunEndsWithoutReport();

private:
    ProgramRun* run_ = nullptr;
    ScriptedBoxes* boxes_ = nullptr;
};

void MainWindowTest::initTestCase()
{
    boxes_ = new ScriptedBoxes;
    run_ = new ProgramRun;
    QVERIFY(run_->start());
}

void MainWindowTest::cleanupTestCase()
{
    delete run_;
    delete boxes_;
    platform::setClockSource({});
}

// A box a failed test still waited for must not reach the next test.
void MainWindowTest::cleanup()
{
    boxes_->clear();
}

void MainWindowTest::designMatchesLayout()
{
    窗口_主界面* w = 主窗口();
    QCOMPARE(w->size(), QSize(602, 602));
    QCOMPARE(w->windowTitle(), QStringLiteral("Orvanta Ver:1.0"));
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    const struct { const char* name; QRect geometry; } controls[] = {
        {"透明标签正", {20, 30, 80, 20}},    {"透明标签误", {20, 60, 80, 20}},
        {"透明标签分", {20, 90, 80, 20}},    {"透明标签计时", {20, 120, 80, 20}},
        {"组合框限时", {20, 145, 80, 20}},   {"透明标签遮盖", {15, 180, 90, 156}},
        {"按钮学习", {20, 190, 80, 20}},     {"按钮选国旗", {20, 226, 80, 20}},
        {"按钮选国名", {20, 262, 80, 20}},   {"按钮填国名", {20, 300, 80, 20}},
        {"按钮语音设置", {20, 352, 80, 20}}, {"按钮帮助", {20, 390, 80, 20}},
        {"按钮关于", {20, 420, 80, 20}},     {"底层父窗口", {120, 40, 440, 480}},
        {"图形按钮最小化", {555, 15, 16, 16}}, {"图形按钮退出", {575, 15, 16, 16}},
        {"图形按钮音乐", {568, 500, 16, 16}},
    };
    for (const auto& c : controls) {
        auto* control = w->findChild<QWidget*>(QString::fromUtf8(c.name));
        QVERIFY2(control, c.name);
        QCOMPARE(control->geometry(), c.geometry);
    }
    QStringList items;
    for (int i = 0; i < w->组合框限时->count(); ++i)
        items << w->组合框限时->itemText(i);
    QCOMPARE(items, (QStringList{"不限时", "1分钟", "3分钟", "5分钟", "10分钟"}));
    QCOMPARE(w->按钮选国名->property("tag").toString(), QStringLiteral("3"));
}

void MainWindowTest::clockShowsTwoDigitParts_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("shown");
    QTest::newRow("midnight") << QTime(0, 0, 0) << "00:00:00";
    QTest::newRow("morning") << QTime(9, 5, 7) << "09:05:07";
    QTest::newRow("last second") << QTime(23, 59, 59) << "23:59:59";
}

void MainWindowTest::clockShowsTwoDigitParts()
{
    QFETCH(QTime, time);
    QFETCH(QString, shown);
    platform::setClockSource([time] { return QDateTime(QDate(2026, 12, 13), time); });
    子程序_显示当前时间(); // the clock timer's tick handler
    QCOMPARE(主窗口()->透明标签计时->text(), shown);
}

void MainWindowTest::timeLimitStopsClockAndShowsLimit_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("不限时") << 0 << 0 << "00:00";
    QTest::newRow("1分钟") << 1 << 60 << "01:00";
    QTest::newRow("3分钟") << 2 << 180 << "03:00";
    QTest::newRow("5分钟") << 3 << 300 << "05:00";
    QTest::newRow("10分钟") << 4 << 600 << "10:00";
}

void MainWindowTest::timeLimitStopsClockAndShowsLimit()
{
    QFETCH(int, index);
    QFETCH(int, seconds);
    QFETCH(QString, shown);
    窗口_主界面* w = 主窗口();
    w->时钟现时->start(1000);
    w->组合框限时->setCurrentIndex(index);
    子程序_应用限时();
    QCOMPARE(限时秒数(), seconds);
    QCOMPARE(w->透明标签计时->text(), shown);
    QCOMPARE(w->透明标签计时->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(!w->时钟现时->isActive());
    w->组合框限时->setCurrentIndex(0);
    w->时钟现时->start(1000);
}

void MainWindowTest::tuneSwitchToggles()
{
    auto& sound = platform::SoundPlayer::instance();
    QCOMPARE(sound.tuneMode(), platform::TuneMode::Loop);
    testing::click(主窗口(), QStringLiteral("图形按钮音乐"));
    QCOMPARE(sound.tuneMode(), platform::TuneMode::DoNotPlay);
    testing::click(主窗口(), QStringLiteral("图形按钮音乐"));
    QCOMPARE(sound.tuneMode(), platform::TuneMode::Loop);
}

void MainWindowTest::helpOpensHelpFile()
{
    QStringList opened;
    platform::setDesktopOpener([&](const QString& path) { opened << path; return true; });
    testing::click(主窗口(), QStringLiteral("按钮帮助"));
    platform::setDesktopOpener({});
    QCOMPARE(opened, QStringList{platform::programPath(QStringLiteral("help.chm"))});
}

void MainWindowTest::reportQuotesCounters()
{
    子程序_重置计分();
    for (int v : {+1, +1, -1, +1})
        子程序_判定答案(v);
    boxes_->clear();
    子程序_成绩报告();
    QCOMPARE(boxes_->count(), 1);
    QCOMPARE(boxes_->last().title, QStringLiteral("成绩报告"));
    QCOMPARE(boxes_->last().icon, platform::BoxIcon::Information);
    QCOMPARE(boxes_->last().text,
             QStringLiteral("您的测试结束！成绩如下：\u3000\u3000\r\n\r\n正确：3\r\n错误：1\r\n您的得分：10\r\n"));
    子程序_重置计分();
}

void MainWindowTest::exitDuringQuizRunEndsWithoutReport()
{
    testing::click(主窗口(), QStringLiteral("按钮选国旗"));
    testing::settle();
    QWidget* quiz = testing::docked(QStringLiteral("窗口_选国旗"));
    QVERIFY(quiz);
    testing::click(quiz, QStringLiteral("按钮_识国旗开始"));
    QCOMPARE(quiz->findChild<QPushButton*>(QStringLiteral("按钮_识国旗开始"))->text(), QStringLiteral("停止"));
    boxes_->clear();
    testing::click(主窗口(), QStringLiteral("图形按钮退出"));
    testing::settle();
    QVERIFY(!主窗口());
    QCOMPARE(boxes_->count(), 0);
}

QTEST_MAIN(MainWindowTest)
#include "test_app_main_window.moc"
