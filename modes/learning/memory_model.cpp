#include "modes/learning/memory_model.h"

#include <algorithm>
#include <cmath>

namespace modes {

Grade gradeOfAnswer(bool right, bool slow)
{
    if (!right) {
        return Grade::Again;
    }
    return slow ? Grade::Hard : Grade::Good;
}

namespace {

double gradeValue(Grade grade)
{
    return static_cast<double>(static_cast<int>(grade));
}

} // namespace

MemoryModel::MemoryModel(const MemoryModelParameters& parameters) : parameters_(parameters) {}

// Chosen so that the chance of recall is 90 % after exactly `stability` days.
double MemoryModel::curveFactor() const
{
    return std::pow(0.9, -1.0 / decay()) - 1.0;
}

double MemoryModel::recall(double stability, int elapsedDays) const
{
    const double days = std::max(elapsedDays, 0);
    return std::pow(1.0 + curveFactor() * days / clampStability(stability), -decay());
}

double MemoryModel::recall(const MemoryState& state, QDate day) const
{
    if (state.isNew()) {
        return 0;
    }
    return recall(state.stability, static_cast<int>(state.lastReview.daysTo(day)));
}

MemoryState MemoryModel::reviewed(const MemoryState& state, Grade grade, QDate day) const
{
    MemoryState next;
    next.lastReview = state.isNew() || day > state.lastReview ? day : state.lastReview;
    if (state.isNew()) {
        next.stability = initialStability(grade);
        next.difficulty = clampDifficulty(initialDifficulty(grade));
        return next;
    }
    const int elapsed = static_cast<int>(state.lastReview.daysTo(day));
    if (elapsed <= 0) {
        next.stability = stabilitySameDay(state.stability, grade);
    } else {
        const double chance = recall(state.stability, elapsed);
        next.stability =
            grade == Grade::Again ? stabilityAfterLapse(state, chance) : stabilityAfterRecall(state, chance, grade);
    }
    next.stability = clampStability(next.stability);
    next.difficulty = nextDifficulty(state.difficulty, grade);
    return next;
}

int MemoryModel::intervalDays(double stability, double retention) const
{
    // A retention of 1 would ask again at once, 0 never: both are kept just inside, and one
    // that is not a number at all (a damaged setting) is the usual one.
    const double wanted = std::isnan(retention) ? parameters_.desiredRetention : retention;
    const double r = std::clamp(wanted, 0.01, 0.99);
    const double days = clampStability(stability) / curveFactor() * (std::pow(r, -1.0 / decay()) - 1.0);
    const double rounded = std::round(days);
    return static_cast<int>(std::clamp(rounded, 1.0, static_cast<double>(parameters_.maximumInterval)));
}

QDate MemoryModel::dueDay(const MemoryState& state) const
{
    if (state.isNew()) {
        return {};
    }
    return state.lastReview.addDays(intervalDays(state.stability));
}

double MemoryModel::initialStability(Grade grade) const
{
    return clampStability(w(static_cast<int>(grade) - 1));
}

// Unclamped, as the mean reversion below uses it for Easy.
double MemoryModel::initialDifficulty(Grade grade) const
{
    return w(4) - std::exp(w(5) * (gradeValue(grade) - 1.0)) + 1.0;
}

double MemoryModel::nextDifficulty(double difficulty, Grade grade) const
{
    const double change = -w(6) * (gradeValue(grade) - 3.0);
    // The change shrinks as difficulty nears 10, so it cannot stick there.
    const double damped = difficulty + change * (10.0 - difficulty) / 9.0;
    // A slow pull back towards the difficulty of a first Easy.
    const double reverted = w(7) * initialDifficulty(Grade::Easy) + (1.0 - w(7)) * damped;
    return clampDifficulty(reverted);
}

double MemoryModel::stabilityAfterRecall(const MemoryState& state, double recall, Grade grade) const
{
    const double hardPenalty = grade == Grade::Hard ? w(15) : 1.0;
    const double easyBonus = grade == Grade::Easy ? w(16) : 1.0;
    const double growth = std::exp(w(8)) * (11.0 - state.difficulty) * std::pow(state.stability, -w(9))
                          * (std::exp(w(10) * (1.0 - recall)) - 1.0) * hardPenalty * easyBonus;
    return state.stability * (growth + 1.0);
}

double MemoryModel::stabilityAfterLapse(const MemoryState& state, double recall) const
{
    const double lapse = w(11) * std::pow(state.difficulty, -w(12)) * (std::pow(state.stability + 1.0, w(13)) - 1.0)
                         * std::exp(w(14) * (1.0 - recall));
    // Never more than a same-day miss would leave.
    const double sameDayMiss = state.stability / std::exp(w(17) * w(18));
    return std::min(lapse, sameDayMiss);
}

double MemoryModel::stabilitySameDay(double stability, Grade grade) const
{
    double factor = std::exp(w(17) * (gradeValue(grade) - 3.0 + w(18))) * std::pow(stability, -w(19));
    // A right answer on the same day never lowers stability.
    if (grade != Grade::Again) {
        factor = std::max(factor, 1.0);
    }
    return stability * factor;
}

double MemoryModel::clampStability(double stability) const
{
    return std::clamp(stability, parameters_.minimumStability, parameters_.maximumStability);
}

double MemoryModel::clampDifficulty(double difficulty) const
{
    return std::clamp(difficulty, parameters_.minimumDifficulty, parameters_.maximumDifficulty);
}

} // namespace modes
