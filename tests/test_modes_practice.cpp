// The practice scheduler on a fixed date and seed: missed and due countries first, in their
// order; a miss comes back after a few others; never one country twice in a row.
#include "modes/learning/practice_scheduler.h"

#include <QTest>

#include <random>

using modes::LearningRecord;
using modes::PracticeScheduler;

namespace {

const QDate kToday(2026, 12, 13);

LearningRecord boxSince(int box, int daysAgo)
{
    return {box, kToday.addDays(-daysAgo), 1, 1, 0, {}};
}

// Two-letter codes "aa", "ab", ...: the scheduler needs no real country.
QStringList codes(int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result << QString(QChar(u'a' + i / 26)) + QChar(u'a' + i % 26);
    return result;
}

// Every question of a run, answered by answerOf (true: right).
template <typename AnswerOf>
QStringList run(PracticeScheduler& scheduler, AnswerOf answerOf)
{
    QStringList asked;
    for (QString code = scheduler.next(); !code.isEmpty(); code = scheduler.next()) {
        asked << code;
        scheduler.answered(answerOf(code));
        if (asked.size() > 10000)
            break; // a scheduler that never ends fails below instead of hanging
    }
    return asked;
}

} // namespace

class PracticeSchedulerTest : public QObject {
    Q_OBJECT

private slots:
    void missedThenDueThenNew()
    {
        const QMap<QString, LearningRecord> records = {
            {"b1", boxSince(1, 1)}, {"b3", boxSince(1, 3)}, {"b0", boxSince(1, 0)},  // missed
            {"d3", boxSince(2, 5)}, {"d0", boxSince(3, 4)}, {"dx", boxSince(5, 40)}, // due, overdue 3, 0, 10
            {"n2", boxSince(2, 1)}, {"n4", boxSince(4, 2)}, {"n5", boxSince(5, 29)}, // not due yet
            {"z0", boxSince(0, 9)}, // right but slow only, 9 days ago: due, not a miss
        };
        QStringList all = records.keys();
        all << QStringLiteral("f1") << QStringLiteral("f2") << QStringLiteral("f3");
        for (const std::uint32_t seed : {1u, 2u, 77u}) {
            PracticeScheduler scheduler(all, records, kToday, seed);
            QVERIFY(!scheduler.nothingToPractise());
            const QStringList asked = run(scheduler, [](const QString&) { return true; });
            QCOMPARE(asked.mid(0, 7), (QStringList{"b3", "b1", "b0", "dx", "z0", "d3", "d0"}));
            QStringList rest = asked.mid(7);
            rest.sort();
            QCOMPARE(rest, (QStringList{"f1", "f2", "f3"}));
        }
    }

    // No records at all: a first small set of new countries, not every one of them.
    void firstSetIsSmall()
    {
        PracticeScheduler scheduler(codes(195), {}, kToday, 3);
        QVERIFY(scheduler.startsAfresh());
        const QStringList asked = run(scheduler, [](const QString&) { return true; });
        QCOMPARE(asked.size(), PracticeScheduler::kFirstSet);
        PracticeScheduler known(codes(195), {{"aa", boxSince(2, 0)}}, kToday, 3);
        QVERIFY(!known.startsAfresh());
    }

    void sameSeedSameQuestions()
    {
        const auto questions = [](std::uint32_t seed) {
            PracticeScheduler scheduler(codes(60), {}, kToday, seed);
            return run(scheduler, [](const QString& code) { return code.back() != u'c'; });
        };
        QCOMPARE(questions(5), questions(5));
        QVERIFY(questions(5) != questions(6));
    }

    // A child missing about one in three: every miss is asked again after 3 to 6 others,
    // nothing twice in a row, and the run ends once every miss has been answered.
    void missesComeBack()
    {
        QMap<QString, LearningRecord> records;
        const QStringList all = codes(195);
        for (int i = 0; i < 195; i += 3)
            records.insert(all[i], boxSince(1 + i % 5, i % 11));
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            std::mt19937 child(seed);
            PracticeScheduler scheduler(all, records, kToday, seed);
            QList<bool> rightAnswers;
            const QStringList asked = run(scheduler, [&](const QString&) {
                rightAnswers << (child() % 3 != 0);
                return rightAnswers.last();
            });
            QVERIFY(asked.size() < 10000);
            QVERIFY(asked.size() > all.size() / 2);
            QHash<QString, qsizetype> missedAt;
            for (qsizetype i = 0; i < asked.size(); ++i) {
                const QString& code = asked[i];
                if (i > 0)
                    QVERIFY2(asked[i - 1] != code, qPrintable(code));
                if (missedAt.contains(code)) {
                    const qsizetype others = i - missedAt.take(code) - 1;
                    QVERIFY2(others >= 3 && others <= 6, qPrintable(code + u' ' + QString::number(others)));
                }
                if (!rightAnswers[i])
                    missedAt.insert(code, i);
            }
            QVERIFY2(missedAt.isEmpty(), qPrintable(missedAt.keys().join(u' ')));
        }
    }

    void nothingToPractise_data()
    {
        QTest::addColumn<QStringList>("all");
        QTest::newRow("no countries") << QStringList();
        QTest::newRow("every country placed, none due") << QStringList{"n2", "n4"};
    }
    void nothingToPractise()
    {
        QFETCH(QStringList, all);
        const QMap<QString, LearningRecord> records = {{"n2", boxSince(2, 1)}, {"n4", boxSince(4, 7)}};
        PracticeScheduler scheduler(all, records, kToday, 3);
        QVERIFY(scheduler.nothingToPractise());
        QVERIFY(scheduler.next().isEmpty());
    }

    // With too few countries to wait for three others, a miss comes back sooner, but never
    // right after itself.
    void tinyPoolNeverRepeats()
    {
        for (int size = 1; size <= 4; ++size) {
            PracticeScheduler scheduler(codes(size), {}, kToday, 9);
            int wrongLeft = 6;
            const QStringList asked = run(scheduler, [&](const QString&) { return wrongLeft-- <= 0; });
            QVERIFY(asked.size() < 100);
            for (qsizetype i = 1; i < asked.size(); ++i)
                QVERIFY(asked[i] != asked[i - 1]);
        }
    }
};

QTEST_GUILESS_MAIN(PracticeSchedulerTest)
#include "test_modes_practice.moc"
