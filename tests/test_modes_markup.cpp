// Names and notes come from the country files: every window shows them as the text they
// are. A label left to guess would render markup, load any file an <img> names, and
// could hang the game on one like /dev/zero.
#include "countries/database_builder.h"
#include "tests/support/test_support.h"

#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {
const int kCountries = 5;

QSet<QString> g_shownTexts; // every name and note of the fixture

QWidget* mainWindow()
{
    return testing::topLevel(QStringLiteral("窗口_主界面"));
}

// Every label showing a fixture text must show it as plain text; returns how many did.
int checkLabelsArePlain(QWidget* window)
{
    int showing = 0;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!g_shownTexts.contains(label->text()))
            continue;
        ++showing;
        if (label->textFormat() != Qt::PlainText)
            qWarning("%s shows %s as markup", qPrintable(label->objectName()), qPrintable(label->text()));
        if (label->textFormat() != Qt::PlainText)
            return -1;
    }
    return showing;
}
} // namespace

class MarkupTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    ScriptedBoxes* boxes_ = nullptr;
    ProgramRun* run_ = nullptr;

    QWidget* enter(const QString& button, const QString& window)
    {
        testing::click(mainWindow(), button);
        testing::settle();
        return testing::docked(window);
    }
    void leave(QWidget* window, const QString& backButton = QStringLiteral("按钮_返回"))
    {
        testing::click(window, backButton);
        testing::settle();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(testing::makeFixtureDatabase(dir_.path(), kCountries, [](QList<builder::Country>& countries) {
            for (int i = 0; i < countries.size(); ++i) {
                builder::Country& c = countries[i];
                c.zh = QStringLiteral("<b>国</b>%1").arg(i);
                c.en = QStringLiteral("<i>Land</i> %1 <img src=\"missing.png\">").arg(i);
                c.notes = QStringLiteral("<h1>注</h1> a < b & c > d");
                g_shownTexts << c.zh << c.en << c.notes;
            }
        }));
        for (const QString& text : std::as_const(g_shownTexts))
            QVERIFY(Qt::mightBeRichText(text) || text.contains(QLatin1Char('<')));
        boxes_ = new ScriptedBoxes;
        run_ = new ProgramRun(dir_.path());
        QVERIFY(run_->start());
    }
    void cleanupTestCase()
    {
        delete run_;
        delete boxes_;
    }
    // A box a failed test still waited for must not reach the next test.
    void cleanup() { boxes_->clear(); }

    void learnModeShowsNamesLiterally()
    {
        QWidget* learn = enter(QStringLiteral("按钮学习"), QStringLiteral("窗口_学知识"));
        QVERIFY(learn);
        auto* list = learn->findChild<QListWidget*>(QStringLiteral("列表框_全部国名"));
        QVERIFY(list && list->count() == kCountries);
        QVERIFY(g_shownTexts.contains(list->item(0)->text()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        testing::settle();
        QCOMPARE(checkLabelsArePlain(learn), 2); // Chinese and English name
        leave(learn);
    }

    void quizzesShowNamesLiterally_data()
    {
        QTest::addColumn<QString>("modeButton");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("startButton");
        QTest::addColumn<QString>("backButton");
        QTest::newRow("pick the flag") << "按钮选国旗"
                                       << "窗口_选国旗"
                                       << "按钮_识国旗开始"
                                       << "按钮_返回";
        QTest::newRow("pick the name") << "按钮选国名"
                                       << "窗口_选国名"
                                       << "按钮选国名开始"
                                       << "按钮1";
    }
    void quizzesShowNamesLiterally()
    {
        QFETCH(QString, modeButton);
        QFETCH(QString, window);
        QFETCH(QString, startButton);
        QFETCH(QString, backButton);
        QWidget* quiz = enter(modeButton, window);
        QVERIFY(quiz);
        testing::click(quiz, startButton);
        testing::settle();
        const int labels = checkLabelsArePlain(quiz);
        auto* list = quiz->findChild<QListWidget*>();
        const bool listShowsNames = list && list->count() == 5 && g_shownTexts.contains(list->item(0)->text());
        QVERIFY2(labels == 1 || (labels == 0 && listShowsNames), "a name is shown as markup, or nowhere");
        testing::click(quiz, startButton); // stop; the report box is answered
        testing::settle();
        leave(quiz, backButton);
    }
};

QTEST_MAIN(MarkupTest)
#include "test_modes_markup.moc"
