// The memory model against the ts-fsrs package, the reference implementation of FSRS: the
// state after each review of a table of review histories (on time, late, early, on the same
// day, misses in a row, a long gap), the interval for a range of desired retentions, and the
// chance of recall after some days.
//
// The expected values were printed by modes/learning/tools/fsrs_reference.mjs with ts-fsrs 5.4.2
// (FSRS-6.0), its default weights (the same as MemoryModelParameters'), same-day reviews on
// (enable_short_term) and no fuzz.
#include "modes/learning/memory_model.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

using modes::Grade;
using modes::MemoryModel;
using modes::MemoryModelParameters;
using modes::MemoryState;

namespace {

const QDate kFirstDay(2026, 3, 2);
// No chance of recall before the first review.
constexpr double kNoRecall = std::numeric_limits<double>::quiet_NaN();

struct Step {
    int day; // days after the first review
    Grade grade;
    double recallBefore;
    double stability;
    double difficulty;
    int interval;
};

struct History {
    const char* name;
    std::vector<Step> steps;
};

// clang-format off
const std::vector<History> kHistories = {
    {"good at each due day",
     {
      {0, Grade::Good, kNoRecall, 2.30650000000, 2.11810397000, 2},
      {2, Grade::Good, 0.909493260000, 10.9643319400, 2.11121424000, 11},
      {13, Grade::Good, 0.899776720000, 46.2802149400, 2.10433140000, 46},
      {59, Grade::Good, 0.900416690000, 162.862198870, 2.09745544000, 163},
      {222, Grade::Good, 0.899941880000, 497.447204990, 2.09058635000, 497},
      {719, Grade::Good, 0.900061780000, 1345.52877622, 2.08372413000, 1346}}},
    {"again then good the same day",
     {
      {0, Grade::Again, kNoRecall, 0.212000000000, 6.41330000000, 1},
      {0, Grade::Good, 1.00000000000, 0.246689190000, 6.40211507000, 1},
      {1, Grade::Good, 0.780850280000, 2.02147724000, 6.39094132000, 2},
      {4, Grade::Good, 0.870676640000, 7.86369875000, 6.37977875000, 8},
      {15, Grade::Good, 0.875338290000, 25.3434934200, 6.36862734000, 25}}},
    {"hard start, reviews late",
     {
      {0, Grade::Hard, kNoRecall, 1.29310000000, 5.11217071000, 1},
      {5, Grade::Good, 0.785385200000, 10.1294365400, 5.10228691000, 10},
      {30, Grade::Good, 0.827298080000, 49.0543891700, 5.09241299000, 49},
      {200, Grade::Hard, 0.795827070000, 153.610840530, 6.72734342000, 154}}},
    {"easy start, easy again",
     {
      {0, Grade::Easy, kNoRecall, 8.29560000000, 1.00000000000, 8},
      {10, Grade::Easy, 0.886657220000, 75.3479340300, 1.00000000000, 75},
      {60, Grade::Easy, 0.925639340000, 347.696355730, 1.00000000000, 348},
      {400, Grade::Easy, 0.901530420000, 1650.21402810, 1.00000000000, 1650}}},
    {"lapse after a long stability",
     {
      {0, Grade::Good, kNoRecall, 2.30650000000, 2.11810397000, 2},
      {3, Grade::Good, 0.880947960000, 13.8269032700, 2.11121424000, 14},
      {12, Grade::Good, 0.926719290000, 44.8181850100, 2.10433140000, 45},
      {50, Grade::Good, 0.910931890000, 145.908213750, 2.09745544000, 146},
      {400, Grade::Again, 0.829861530000, 5.09057620000, 7.38771571000, 5},
      {400, Grade::Good, 1.00000000000, 5.09057620000, 7.37555636000, 5},
      {401, Grade::Good, 0.973207810000, 7.06257920000, 7.36340917000, 7}}},
    {"reviewed early",
     {
      {0, Grade::Good, kNoRecall, 2.30650000000, 2.11810397000, 2},
      {1, Grade::Good, 0.946847500000, 7.31530068000, 2.11121424000, 7},
      {2, Grade::Good, 0.980794200000, 11.9910269000, 2.10433140000, 12},
      {3, Grade::Easy, 0.987955120000, 20.2646812900, 1.00000000000, 20}}},
    {"many misses push difficulty up",
     {
      {0, Grade::Again, kNoRecall, 0.212000000000, 6.41330000000, 1},
      {1, Grade::Again, 0.766195730000, 0.100885790000, 8.80630447000, 1},
      {2, Grade::Again, 0.693681760000, 0.0550345300000, 9.59286876000, 1},
      {3, Grade::Again, 0.636029860000, 0.0333691900000, 9.85140709000, 1},
      {4, Grade::Again, 0.590728100000, 0.0219344800000, 9.93638689000, 1},
      {5, Grade::Again, 0.554688620000, 0.0153557100000, 9.96431917000, 1},
      {6, Grade::Again, 0.525546630000, 0.0113041200000, 9.97350032000, 1},
      {7, Grade::Again, 0.501615100000, 0.00866866000000, 9.97651811000, 1},
      {8, Grade::Good, 0.481694740000, 0.0736544800000, 9.96176996000, 1}}},
    {"same day again and again",
     {
      {0, Grade::Good, kNoRecall, 2.30650000000, 2.11810397000, 2},
      {0, Grade::Again, 1.00000000000, 0.775083980000, 7.39450274000, 1},
      {0, Grade::Hard, 1.00000000000, 0.775083980000, 8.25557787000, 1},
      {0, Grade::Good, 1.00000000000, 0.828164800000, 8.24255066000, 1},
      {0, Grade::Easy, 1.00000000000, 1.51564187000, 7.64052135000, 2},
      {1, Grade::Good, 0.925962060000, 3.39104596000, 7.62810920000, 3}}},
    {"a long gap after a miss",
     {
      {0, Grade::Again, kNoRecall, 0.212000000000, 6.41330000000, 1},
      {3000, Grade::Hard, 0.229759420000, 4.37852688000, 7.60420977000, 4},
      {3001, Grade::Easy, 0.969325520000, 7.87819990000, 6.78887669000, 8}}},
    {"slow but right each time",
     {
      {0, Grade::Hard, kNoRecall, 1.29310000000, 5.11217071000, 1},
      {1, Grade::Hard, 0.916669720000, 3.24941173000, 6.74045952000, 3},
      {4, Grade::Hard, 0.905392120000, 6.72834639000, 7.82139350000, 7},
      {11, Grade::Hard, 0.897257760000, 11.9164324100, 8.53896785000, 12},
      {23, Grade::Hard, 0.899519170000, 18.2362886100, 9.01532714000, 18}}},
};

struct IntervalCase {
    double stability;
    double retention;
    int days;
};

const std::vector<IntervalCase> kIntervals = {
    {0.212, 0.7, 2},
    {0.212, 0.8, 1},
    {0.212, 0.9, 1},
    {0.212, 0.95, 1},
    {0.212, 0.99, 1},
    {1, 0.7, 9},
    {1, 0.8, 3},
    {1, 0.9, 1},
    {1, 0.95, 1},
    {1, 0.99, 1},
    {2.3065, 0.7, 21},
    {2.3065, 0.8, 8},
    {2.3065, 0.9, 2},
    {2.3065, 0.95, 1},
    {2.3065, 0.99, 1},
    {10, 0.7, 93},
    {10, 0.8, 33},
    {10, 0.9, 10},
    {10, 0.95, 4},
    {10, 0.99, 1},
    {100, 0.7, 929},
    {100, 0.8, 332},
    {100, 0.9, 100},
    {100, 0.95, 40},
    {100, 0.99, 7},
    {5000, 0.7, 36500},
    {5000, 0.8, 16580},
    {5000, 0.9, 5000},
    {5000, 0.95, 2013},
    {5000, 0.99, 343},
    {36500, 0.7, 36500},
    {36500, 0.8, 36500},
    {36500, 0.9, 36500},
    {36500, 0.95, 14693},
    {36500, 0.99, 2507},
};

struct RecallCase {
    double stability;
    int days;
    double recall;
};

const std::vector<RecallCase> kRecalls = {
    {0.212, 0, 1.00000000000},
    {0.212, 1, 0.766195730000},
    {0.212, 3, 0.659503210000},
    {0.212, 30, 0.466871280000},
    {0.212, 365, 0.317910620000},
    {3, 0, 1.00000000000},
    {3, 1, 0.957335800000},
    {3, 3, 0.900000000000},
    {3, 30, 0.692826640000},
    {3, 365, 0.477789590000},
    {30, 0, 1.00000000000},
    {30, 1, 0.995053870000},
    {30, 3, 0.985682410000},
    {30, 30, 0.900000000000},
    {30, 365, 0.673913570000},
};
// clang-format on

// ts-fsrs keeps 8 decimals, of the chance of recall too: a review just after the last one
// (recall near 1) turns that rounding into a few parts in 10^7 of its stability.
bool near(double actual, double expected)
{
    return std::abs(actual - expected) <= 1e-7 + 1e-6 * std::abs(expected);
}

QByteArray describe(const char* what, double actual, double expected)
{
    return QByteArray(what) + ": " + QByteArray::number(actual, 'g', 12) + ", expected "
           + QByteArray::number(expected, 'g', 12);
}

} // namespace

class MemoryModelTest : public QObject {
    Q_OBJECT

private slots:
    void historiesMatchTheReference_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < static_cast<int>(kHistories.size()); ++i)
            QTest::newRow(kHistories[static_cast<std::size_t>(i)].name) << i;
    }

    void historiesMatchTheReference()
    {
        QFETCH(int, index);
        const MemoryModel model;
        MemoryState state;
        int step = 0;
        for (const Step& expected : kHistories[static_cast<std::size_t>(index)].steps) {
            const QDate day = kFirstDay.addDays(expected.day);
            const QByteArray where = "review " + QByteArray::number(++step) + ", ";
            if (!std::isnan(expected.recallBefore)) {
                const double recall = model.recall(state, day);
                QVERIFY2(near(recall, expected.recallBefore),
                         where + describe("recall", recall, expected.recallBefore));
            }
            state = model.reviewed(state, expected.grade, day);
            QVERIFY2(near(state.stability, expected.stability),
                     where + describe("stability", state.stability, expected.stability));
            QVERIFY2(near(state.difficulty, expected.difficulty),
                     where + describe("difficulty", state.difficulty, expected.difficulty));
            QCOMPARE(model.intervalDays(state.stability), expected.interval);
            QCOMPARE(state.lastReview, day);
            QCOMPARE(model.dueDay(state), day.addDays(expected.interval));
        }
    }

    void intervalsMatchTheReference()
    {
        const MemoryModel model;
        for (const IntervalCase& c : kIntervals) {
            const QByteArray where =
                "stability " + QByteArray::number(c.stability) + ", retention " + QByteArray::number(c.retention);
            QVERIFY2(model.intervalDays(c.stability, c.retention) == c.days,
                     where + ": " + QByteArray::number(model.intervalDays(c.stability, c.retention)));
        }
    }

    void recallMatchesTheReference()
    {
        const MemoryModel model;
        for (const RecallCase& c : kRecalls) {
            const double recall = model.recall(c.stability, c.days);
            QVERIFY2(near(recall, c.recall), describe("recall", recall, c.recall));
        }
    }
    void answersMapToGrades_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("slow");
        QTest::addColumn<Grade>("grade");
        QTest::newRow("wrong") << false << false << Grade::Again;
        QTest::newRow("wrong and slow") << false << true << Grade::Again;
        QTest::newRow("right but slow") << true << true << Grade::Hard;
        QTest::newRow("right fast") << true << false << Grade::Good;
    }

    void answersMapToGrades()
    {
        QFETCH(bool, right);
        QFETCH(bool, slow);
        QFETCH(Grade, grade);
        QCOMPARE(modes::gradeOfAnswer(right, slow), grade);
    }

    void aCountryNeverAskedHasNoRecallAndNoDueDay()
    {
        const MemoryModel model;
        const MemoryState never;
        QVERIFY(never.isNew());
        QCOMPARE(model.recall(never, kFirstDay), 0.0);
        QVERIFY(!model.dueDay(never).isValid());
    }

    // A record dated after today (a clock set back) is read as reviewed today: full recall,
    // the same-day rule, and its date kept rather than moved back.
    void aDayBeforeTheLastReviewCountsAsTheSameDay()
    {
        const MemoryModel model;
        const MemoryState first = model.reviewed({}, Grade::Good, kFirstDay);
        const QDate earlier = kFirstDay.addDays(-30);
        QCOMPARE(model.recall(first, earlier), 1.0);
        const MemoryState sameDay = model.reviewed(first, Grade::Again, kFirstDay);
        const MemoryState backwards = model.reviewed(first, Grade::Again, earlier);
        QCOMPARE(backwards.stability, sameDay.stability);
        QCOMPARE(backwards.difficulty, sameDay.difficulty);
        QCOMPARE(backwards.lastReview, kFirstDay);
    }

    // A retention of 1 or more, or 0 or less, still gives a whole number of days in range.
    void retentionOutOfRangeStaysInRange()
    {
        const MemoryModel model;
        QCOMPARE(model.intervalDays(10, 1.0), 1);
        QCOMPARE(model.intervalDays(10, 1.5), 1);
        QCOMPARE(model.intervalDays(10, 0.0), model.parameters().maximumInterval);
        QCOMPARE(model.intervalDays(10, -1.0), model.parameters().maximumInterval);
        QCOMPARE(model.intervalDays(10, std::numeric_limits<double>::quiet_NaN()), 10);
    }

    // Every number comes from the parameters: a lower desired retention asks later, other
    // weights give another state.
    void theParametersDecide()
    {
        MemoryModelParameters relaxed;
        relaxed.desiredRetention = 0.8;
        const MemoryModel standard;
        const MemoryModel model(relaxed);
        const MemoryState state = model.reviewed({}, Grade::Good, kFirstDay);
        QCOMPARE(model.dueDay(state), kFirstDay.addDays(8)); // 2 days at 0.9
        QCOMPARE(standard.dueDay(state), kFirstDay.addDays(2));

        MemoryModelParameters other;
        other.weights[2] = 5;
        QCOMPARE(MemoryModel(other).reviewed({}, Grade::Good, kFirstDay).stability, 5.0);
    }
};

QTEST_GUILESS_MAIN(MemoryModelTest)
#include "test_modes_memory_model.moc"
