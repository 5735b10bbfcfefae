#pragma once
// What a child has learnt in each quiz, country by country, kept in USER.ini between runs:
// a Leitner box per country, moved by each answer, and the counts behind it.
//
// One section per quiz ([进度_选国旗], [进度_选国名], [进度_填国名]), one key per country: its ISO
// code, lower case, with the value "box,yyyymmdd,right,wrong,slow,picked", e.g.
// "cn=3,20261213,7,2,1,tw". Box 0 is a country asked but never yet answered right in time;
// boxes 1-5 come due after 1, 2, 4, 8 and 30 days. right counts every right answer, slow those
// of them given after the time a quick answer takes; picked is the code the child chose
// instead at the last wrong answer (empty when none, or in the fill-in quiz when what was
// typed names no country).
#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class IniSnapshot;
}

namespace modes {

enum class Quiz { PickFlag, PickName, FillName };

struct LearningRecord {
    int box = 0;
    QDate day; // of the last change of box or day
    int right = 0;
    int wrong = 0;
    int slow = 0;
    QString picked;

    bool operator==(const LearningRecord&) const = default;
};

constexpr int kTopBox = 5;
// Counts stop here, so that 195 countries of three quizzes stay under 20 KB on disk.
constexpr int kMostCounted = 9999;

// Nothing for a value that is junk or out of range: such a country counts as never asked.
std::optional<LearningRecord> parseLearningRecord(const QString& text);
QString formatLearningRecord(const LearningRecord& record);
// Two ASCII letters, returned lower case; nothing for any other key.
std::optional<QString> parseCountryCode(const QString& key);

enum class Answer { Wrong, RightFast, RightSlow };

// Slow: over 8 s in a quiz where the answer is picked, over 20 s where it is typed.
Answer judgeAnswer(Quiz quiz, bool right, double seconds);
// Days from a change until a country in that box (1-5) is asked again.
int reviewInterval(int box);
// Boxes 1-5 once their interval has passed; box 0 always.
bool isDue(const LearningRecord& record, QDate today);
// Days past the due day: 0 on it, negative before.
int daysOverdue(const LearningRecord& record, QDate today);
bool isMastered(const LearningRecord& record);
// The first day after today on which one of these comes due; nothing when none will.
std::optional<QDate> nextDueDay(const QMap<QString, LearningRecord>& records, QDate today);

// The Leitner step; a day after today counts as today. Wrong: box 1. Right in time: box 2 when never placed, one box up
// (at most 5) when due, else as it was. Right but slow: the box stays, the day is renewed. The counts always follow the
// answer; picked is kept from the last wrong answer.
LearningRecord afterAnswer(const std::optional<LearningRecord>& before, Answer answer, QDate today,
                           const QString& picked = {});

// The records of one quiz as kept in USER.ini. A save writes only what changed since the
// last good save, in one replacement of the file: whatever else it holds stays byte for byte.
// When the file cannot be read or written, the records live on in memory.
class LearningRecords {
public:
    explicit LearningRecords(Quiz quiz) : quiz_(quiz) {}

    static QString section(Quiz quiz);
    // All three sections, for 清除记录.
    static QStringList sections();

    Quiz quiz() const { return quiz_; }
    // Replaces what is held by the quiz's section of the file; junk is left out. A day after
    // `today` (written while the clock was wrong) is taken as today, and saved so next time;
    // without a valid `today`, days are taken as they are.
    void load(const QString& iniPath, QDate today = {});
    void load(const platform::IniSnapshot& settings, QDate today = {});
    // False when the file could not be written; the changes are kept for the next try.
    bool save(const QString& iniPath);

    const QMap<QString, LearningRecord>& all() const { return records_; }
    std::optional<LearningRecord> find(const QString& code) const;
    // False, and nothing kept, for a code that is not two letters; a picked that is not is
    // kept as empty.
    bool recordAnswer(const QString& code, Answer answer, QDate today, const QString& picked = {});
    bool hasUnsaved() const { return !unsaved_.isEmpty() || tallyUnsaved_; }

    // Questions asked on each of the last kTalliedDays days, kept in the section under the key
    // 每日题数 as "yyyymmdd:n;yyyymmdd:n". Days after the one counted are counted as it.
    static constexpr int kTalliedDays = 14;
    void countQuestion(QDate day);
    const QMap<QDate, int>& questionsPerDay() const { return perDay_; }

private:
    Quiz quiz_;
    QMap<QString, LearningRecord> records_;
    QSet<QString> unsaved_;
    QMap<QDate, int> perDay_;
    bool tallyUnsaved_ = false;

    // Moves the counts of days after `day` onto it; true when there were any.
    bool foldLaterDaysInto(QDate day);
};

// Removes the records of every quiz from the file, nothing else.
bool clearLearningRecords(const QString& iniPath);

} // namespace modes
