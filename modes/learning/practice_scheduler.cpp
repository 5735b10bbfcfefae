#include "modes/learning/practice_scheduler.h"

#include <algorithm>

namespace modes {
namespace {

// Long enough that the answer just shown is not simply still in mind, soon enough that the
// child still remembers having missed it.
constexpr int kOthersBeforeReturn = 3;

// Sorted by the key; equal keys in an order the seed decides.
template <typename Key>
QStringList ordered(QStringList codes, std::mt19937& random, Key key)
{
    std::shuffle(codes.begin(), codes.end(), random);
    std::stable_sort(codes.begin(), codes.end(), [&](const QString& a, const QString& b) { return key(a) < key(b); });
    return codes;
}

} // namespace

PracticeScheduler::PracticeScheduler(const QStringList& codes, const QMap<QString, LearningRecord>& records,
                                     QDate today, std::uint32_t seed)
    : codes_(codes), random_(seed)
{
    codes_.removeDuplicates();
    plan(records, today);
    nothingPlanned_ = planned_.empty();
}

void PracticeScheduler::plan(const QMap<QString, LearningRecord>& records, QDate today)
{
    QStringList missed, due, fresh;
    for (const QString& code : std::as_const(codes_)) {
        const auto record = records.constFind(code);
        if (record == records.cend())
            fresh << code;
        else if (record->box == 1)
            missed << code;
        else if (isDue(*record, today)) // box 0, answered right but slowly, included: not a miss
            due << code;
    }
    const auto day = [&](const QString& code) { return records.value(code).day; };
    const auto lateness = [&](const QString& code) { return -daysOverdue(records.value(code), today); };
    const auto none = [](const QString&) { return 0; };
    afresh_ = fresh.size() == codes_.size();
    QStringList newOnes = ordered(fresh, random_, none);
    if (afresh_)
        newOnes = newOnes.mid(0, kFirstSet);
    for (const QStringList& part : {ordered(missed, random_, day), ordered(due, random_, lateness), newOnes})
        planned_.insert(planned_.end(), part.begin(), part.end());
}

QString PracticeScheduler::next()
{
    QString code = nextMiss(false);
    if (code.isEmpty() && !planned_.empty()) {
        code = planned_.front();
        planned_.pop_front();
    }
    // Only misses are left, none of them ready: others are asked in between while there are any.
    if (code.isEmpty() && !misses_.isEmpty())
        code = filler();
    if (code.isEmpty())
        code = nextMiss(true);
    return asked(code);
}

void PracticeScheduler::answered(bool right)
{
    if (!right && awaitingAnswer_)
        misses_.append({last_, questions_ - 1});
    awaitingAnswer_ = false; // one answer per question
}

// The earliest miss that may come back now; never the country just asked.
QString PracticeScheduler::nextMiss(bool evenIfEarly)
{
    for (qsizetype i = 0; i < misses_.size(); ++i) {
        const Miss& miss = misses_[i];
        const int othersSince = questions_ - miss.askedAt - 1;
        if (miss.code != last_ && (evenIfEarly || othersSince >= kOthersBeforeReturn))
            return misses_.takeAt(i).code;
    }
    return {};
}

// Any country but the one just asked and those waiting to come back.
QString PracticeScheduler::filler()
{
    QStringList candidates;
    for (const QString& code : std::as_const(codes_)) {
        const bool waiting =
            std::any_of(misses_.cbegin(), misses_.cend(), [&](const Miss& m) { return m.code == code; });
        if (code != last_ && !waiting)
            candidates << code;
    }
    if (candidates.isEmpty())
        return {};
    return candidates[std::uniform_int_distribution<qsizetype>(0, candidates.size() - 1)(random_)];
}

QString PracticeScheduler::asked(const QString& code)
{
    last_ = code;
    awaitingAnswer_ = !code.isEmpty();
    if (awaitingAnswer_)
        ++questions_;
    return code;
}

} // namespace modes
