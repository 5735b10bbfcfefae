#pragma once
// How well a child remembers one country in one quiz, after the FSRS-6 memory model: a memory
// state (stability: days until the chance of recall falls to 90 %; difficulty 1…10; the day of
// the last review), the chance of recall on a given day, the state after a review, and the days
// until the chance of recall falls to a desired retention.
//
// Pure: days are whole calendar days, nothing is read from the clock or a file. Every number
// the model uses is in MemoryModelParameters, so a fit per child can later replace them in one
// place. Checked against the ts-fsrs package (tests/test_modes_memory_model.cpp).
#include <QDate>

#include <array>

namespace modes {

// The answer to one question, as FSRS grades a review.
enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// Our answers in FSRS terms: a miss is Again, a right answer after the time a quick one takes is
// Hard, a quick right answer Good. Nothing in the quizzes is Easy.
Grade gradeOfAnswer(bool right, bool slow);

struct MemoryModelParameters {
    // FSRS-6's published default weights w0…w20 (fitted on many Anki users, none of ours).
    std::array<double, 21> weights{0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                   0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                   1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
    // The chance of recall at which a country is due again.
    double desiredRetention = 0.9;
    // The longest interval, and the bounds stability and difficulty are kept in.
    int maximumInterval = 36500;
    double minimumStability = 0.001;
    double maximumStability = 36500;
    double minimumDifficulty = 1;
    double maximumDifficulty = 10;
};

struct MemoryState {
    double stability = 0;
    double difficulty = 0;
    QDate lastReview; // invalid: never asked
    bool isNew() const { return !lastReview.isValid(); }
};

class MemoryModel {
public:
    explicit MemoryModel(const MemoryModelParameters& parameters = {});

    const MemoryModelParameters& parameters() const { return parameters_; }

    // The chance of recall `elapsedDays` days after a review that left this stability.
    double recall(double stability, int elapsedDays) const;
    // The chance of recall on a day; 0 for a country never asked. A day before the last review
    // (a clock set back) counts as the day of the last review.
    double recall(const MemoryState& state, QDate day) const;

    // The state after a review on a day. A second review on the same day (a miss brought back
    // in the same run) follows FSRS's same-day rule, as does a day before the last review.
    MemoryState reviewed(const MemoryState& state, Grade grade, QDate day) const;

    // Whole days (at least 1, at most maximumInterval) until the chance of recall falls to
    // `retention`, which is kept within (0, 1); not a number: the desired retention.
    int intervalDays(double stability, double retention) const;
    int intervalDays(double stability) const { return intervalDays(stability, parameters_.desiredRetention); }
    // The day a country is due again; invalid for one never asked.
    QDate dueDay(const MemoryState& state) const;

private:
    double w(int i) const { return parameters_.weights[static_cast<std::size_t>(i)]; }
    double decay() const { return w(20); }
    double curveFactor() const;
    double initialStability(Grade grade) const;
    double initialDifficulty(Grade grade) const;
    double nextDifficulty(double difficulty, Grade grade) const;
    double stabilityAfterRecall(const MemoryState& state, double recall, Grade grade) const;
    double stabilityAfterLapse(const MemoryState& state, double recall) const;
    double stabilitySameDay(double stability, Grade grade) const;
    double clampStability(double stability) const;
    double clampDifficulty(double difficulty) const;

    MemoryModelParameters parameters_;
};

} // namespace modes
