// How fast a child comes to know the flags, with a simulated learner the game cannot see:
//  - plain: every question drawn uniformly, a wrong answer only boings (the game as it was);
//  - shown: the same drawing, the right answer shown after a wrong one;
//  - practice: the answer shown, and the questions chosen by the practice scheduler from the
//    learning records the answers leave (the day's questions beyond its plan drawn uniformly).
// Figure: days until 90 % of the 195 flags are recalled with R >= 0.9 on the next morning,
// the mean over a few learners with fixed seeds. Practice must need at most two thirds of the
// days that shown needs. Beside it, what keeping the records costs: one quiz's save at the end
// of a run, and a quiz window's read, in a USER.ini holding every country of the three quizzes.
//
// The learner: each flag it has met has a stability S (days); R = 0.9^(t/S) is the chance of
// recalling it t days after it was last studied. A recall is right and raises S, the more the
// harder the recall was (low R); a recall with R below one half is slow to come. Without a
// recall the child guesses one of five, quickly, and is right one time in five. A lucky guess
// (the game says it was right) and a wrong answer whose right answer is shown set S to
// 0.4 days; a wrong answer without it teaches nothing.
#include "modes/learning/learning_records.h"
#include "modes/learning/practice_scheduler.h"
#include "platform/ini_file.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kCountries = 195;
constexpr int kQuestionsPerDay = 30;
constexpr int kLearners = 16;
constexpr int kMostDays = 1000; // "never" in the figures
constexpr double kKnownShare = 0.9;
constexpr double kKnownRecall = 0.9;
// The model's constants are FSRS-4.5's defaults (open-spaced-repetition): the stability after
// a first failed recall (w0), and the stability increase w8, w9, w10 at the difficulty FSRS
// gives a card first failed (D = w4 + 2 w5 = 6.8).
constexpr double kFirstStability = 0.4;
constexpr double kGrowthScale = 4.44 * (11 - 6.8); // e^w8 (11 - D)
constexpr double kGrowthDamping = 0.14;            // w9
constexpr double kGrowthEffort = 0.94;             // w10
constexpr double kQuestionDays = 30.0 / 86400;     // half a minute per question
const QDate kFirstDay(2026, 1, 5);

enum class Teaching { Plain, Shown, Practice };

class SimulatedLearner {
public:
    explicit SimulatedLearner(std::uint32_t seed) : random_(seed), memories_(kCountries) {}

    struct Answer {
        bool right = false;
        double seconds = 0;
    };

    Answer answer(int country, double now, bool shownWhenWrong)
    {
        Memory& m = memories_[size_t(country)];
        const double r = recall(m, now);
        if (chance() < r) {
            m.stability *= growth(m.stability, r);
            m.studied = now;
            return {true, r < 0.5 ? 12.0 : 3.0};
        }
        const bool lucky = chance() < 0.2;
        // A lucky guess is confirmed by the right-answer sound: it teaches as a shown answer does.
        if (lucky || shownWhenWrong)
            m = {true, kFirstStability, now};
        return {lucky, 4.0};
    }

    int known(double now) const
    {
        int count = 0;
        for (const Memory& m : memories_)
            count += recall(m, now) >= kKnownRecall;
        return count;
    }

private:
    struct Memory {
        bool met = false;
        double stability = 0;
        double studied = 0;
    };

    // FSRS's stability increase after a recall, at a fixed difficulty: none for a recall that
    // took no effort (R = 1), more the harder it was, less for what is already stable.
    static double growth(double stability, double r)
    {
        return 1 + kGrowthScale * std::pow(stability, -kGrowthDamping) * (std::exp(kGrowthEffort * (1 - r)) - 1);
    }
    static double recall(const Memory& m, double now)
    {
        return m.met ? std::pow(0.9, (now - m.studied) / m.stability) : 0;
    }
    double chance() { return std::uniform_real_distribution<double>(0, 1)(random_); }

    std::mt19937 random_;
    std::vector<Memory> memories_;
};

QStringList countryCodes()
{
    QStringList codes;
    for (int i = 0; i < kCountries; ++i)
        codes << QString(QChar(u'a' + i / 26)) + QChar(u'a' + i % 26);
    return codes;
}

// One learner's days until it knows enough flags; kMostDays when it never does.
class Course {
public:
    Course(Teaching teaching, std::uint32_t seed)
        : teaching_(teaching), seed_(seed), learner_(seed), drawing_(seed + 7919), codes_(countryCodes())
    {}

    int daysToKnow()
    {
        for (int day = 0; day < kMostDays; ++day) {
            playDay(day);
            if (learner_.known(day + 1) >= std::ceil(kKnownShare * kCountries))
                return day + 1;
        }
        return kMostDays;
    }

private:
    void playDay(int day)
    {
        const QDate today = kFirstDay.addDays(day);
        modes::PracticeScheduler scheduler(codes_, records_.all(), today, seed_ * 1000003u + std::uint32_t(day));
        for (int q = 0; q < kQuestionsPerDay; ++q) {
            const QString planned = teaching_ == Teaching::Practice ? scheduler.next() : QString();
            const int country = planned.isEmpty() ? uniformCountry() : int(codes_.indexOf(planned));
            const auto answer = learner_.answer(country, day + q * kQuestionDays, teaching_ != Teaching::Plain);
            if (!planned.isEmpty())
                scheduler.answered(answer.right);
            records_.recordAnswer(codes_[country],
                                  modes::judgeAnswer(modes::Quiz::PickFlag, answer.right, answer.seconds), today);
        }
    }

    int uniformCountry() { return std::uniform_int_distribution<int>(0, kCountries - 1)(drawing_); }

    Teaching teaching_;
    std::uint32_t seed_;
    SimulatedLearner learner_;
    std::mt19937 drawing_;
    QStringList codes_;
    modes::LearningRecords records_{modes::Quiz::PickFlag};
};

double meanDaysToKnow(Teaching teaching)
{
    double total = 0;
    for (int k = 0; k < kLearners; ++k)
        total += Course(teaching, std::uint32_t(101 + k)).daysToKnow();
    return total / kLearners;
}

void BM_DaysToKnowNinetyPercent(benchmark::State& state)
{
    const auto teaching = Teaching(state.range(0));
    double days = 0;
    for (auto _ : state)
        days = meanDaysToKnow(teaching);
    state.counters["days"] = days;
    state.counters["never"] = days >= kMostDays;
    if (teaching == Teaching::Practice)
        state.counters["practice_to_shown"] = days / meanDaysToKnow(Teaching::Shown);
}
BENCHMARK(BM_DaysToKnowNinetyPercent)
    ->ArgName("teaching")
    ->Arg(int(Teaching::Plain))
    ->Arg(int(Teaching::Shown))
    ->Arg(int(Teaching::Practice))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// USER.ini as it stands after long play: the voice settings and every country of the three
// quizzes recorded.
QString fullSettingsFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("USER.ini"));
    platform::writeIniKeys(
        path, QStringLiteral("语音设置"),
        {{QStringLiteral("朗读音量"), QStringLiteral("80")}, {QStringLiteral("朗读语速"), QStringLiteral("-2")}});
    for (const modes::Quiz quiz : {modes::Quiz::PickFlag, modes::Quiz::PickName, modes::Quiz::FillName}) {
        modes::LearningRecords records(quiz);
        for (const QString& code : countryCodes())
            records.recordAnswer(code, modes::Answer::Wrong, kFirstDay, QStringLiteral("zz"));
        records.save(path);
    }
    return path;
}

// A run's end: every country of one quiz changed (the most a save can have to write), saved
// into the full file, with the file synced to disk as the game does it.
void BM_SaveEveryRecord(benchmark::State& state)
{
    const QTemporaryDir dir;
    const QString path = fullSettingsFile(dir);
    modes::LearningRecords records(modes::Quiz::PickName);
    records.load(path);
    int day = 1;
    for (auto _ : state) {
        for (const QString& code : countryCodes())
            records.recordAnswer(code, modes::Answer::RightFast, kFirstDay.addDays(day), {});
        ++day;
        if (!records.save(path))
            state.SkipWithError("the records were not saved");
    }
    state.counters["file_bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_SaveEveryRecord)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A quiz window's one read of its records from the full file.
void BM_LoadRecords(benchmark::State& state)
{
    const QTemporaryDir dir;
    const QString path = fullSettingsFile(dir);
    modes::LearningRecords records(modes::Quiz::FillName);
    for (auto _ : state)
        records.load(path);
    if (records.all().size() != kCountries)
        state.SkipWithError("the records did not read back");
}
BENCHMARK(BM_LoadRecords)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
