#pragma once
// Which country a practice run (只练我的错题) asks next. The plan is made once, from the records
// as they stood when the run began: the countries in box 1 (missed before; the longest missed
// first), then those due again (the most overdue first; a country only answered right but
// slowly, box 0, is due from its last answer on), then those never asked.
// A country missed during the run comes back as soon as three other questions have passed,
// before anything planned. No country is asked twice in a row.
//
// Pure and seedable: ties and the order of the never-asked countries come from the seed, so
// a test knows each question in advance.
#include "modes/learning/learning_records.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <random>

namespace modes {

class PracticeScheduler {
public:
    // codes: every country the quiz can ask; records of other codes are not looked at.
    PracticeScheduler(const QStringList& codes, const QMap<QString, LearningRecord>& records, QDate today,
                      std::uint32_t seed);

    // True when there was nothing to practise from the start.
    bool nothingToPractise() const { return nothingPlanned_; }
    // With no records at all, the plan is a first small set of new countries, not all of them.
    static constexpr int kFirstSet = 10;
    bool startsAfresh() const { return afresh_; }
    // The country to ask now; empty once the practice is over. Each call is one question.
    QString next();
    // The answer to the question next() gave last.
    void answered(bool right);

private:
    struct Miss {
        QString code;
        int askedAt = 0;
    };

    void plan(const QMap<QString, LearningRecord>& records, QDate today);
    QString nextMiss(bool evenIfEarly);
    QString filler();
    QString asked(const QString& code);

    QStringList codes_;
    std::mt19937 random_;
    std::deque<QString> planned_;
    QList<Miss> misses_;
    QString last_; // the country asked last
    bool awaitingAnswer_ = false;
    int questions_ = 0;
    bool nothingPlanned_ = false;
    bool afresh_ = false;
};

} // namespace modes
