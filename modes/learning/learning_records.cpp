#include "modes/learning/learning_records.h"

#include "platform/ini_file.h"

#include <algorithm>
#include <array>

namespace modes {
namespace {

constexpr std::array<int, kTopBox + 1> kIntervalDays = {0, 1, 2, 4, 8, 30};
constexpr int kMasteredBox = 4;
constexpr double kQuickPickSeconds = 8;
constexpr double kQuickTypeSeconds = 20;

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Digits only: a sign, spaces inside or a number beyond the range make the value junk.
std::optional<int> parseCount(const QString& field, int highest)
{
    if (field.isEmpty() || field.size() > 9
        || !std::all_of(field.begin(), field.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int value = field.toInt();
    return value <= highest ? std::optional(value) : std::nullopt;
}

std::optional<QDate> parseDay(const QString& field)
{
    if (field.size() != 8 || !parseCount(field, 99991231))
        return std::nullopt;
    const QDate day = QDate::fromString(field, QStringLiteral("yyyyMMdd"));
    return day.isValid() ? std::optional(day) : std::nullopt;
}

int countedUp(int count)
{
    return std::min(count + 1, kMostCounted);
}

} // namespace

std::optional<QString> parseCountryCode(const QString& key)
{
    if (key.size() != 2 || !isAsciiLetter(key[0]) || !isAsciiLetter(key[1]))
        return std::nullopt;
    return key.toLower();
}

std::optional<LearningRecord> parseLearningRecord(const QString& text)
{
    const QStringList fields = text.split(u',');
    if (fields.size() != 6)
        return std::nullopt;
    const auto box = parseCount(fields[0].trimmed(), kTopBox);
    const auto day = parseDay(fields[1].trimmed());
    const auto right = parseCount(fields[2].trimmed(), kMostCounted);
    const auto wrong = parseCount(fields[3].trimmed(), kMostCounted);
    const auto slow = parseCount(fields[4].trimmed(), kMostCounted);
    const QString picked = fields[5].trimmed();
    const auto pickedCode = parseCountryCode(picked);
    if (!box || !day || !right || !wrong || !slow || (!picked.isEmpty() && !pickedCode))
        return std::nullopt;
    return LearningRecord{*box, *day, *right, *wrong, *slow, pickedCode.value_or(QString())};
}

QString formatLearningRecord(const LearningRecord& record)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6")
        .arg(record.box)
        .arg(record.day.toString(QStringLiteral("yyyyMMdd")))
        .arg(record.right)
        .arg(record.wrong)
        .arg(record.slow)
        .arg(record.picked);
}

Answer judgeAnswer(Quiz quiz, bool right, double seconds)
{
    if (!right)
        return Answer::Wrong;
    const double quick = quiz == Quiz::FillName ? kQuickTypeSeconds : kQuickPickSeconds;
    return seconds > quick ? Answer::RightSlow : Answer::RightFast;
}

int reviewInterval(int box)
{
    return kIntervalDays[std::clamp(box, 0, kTopBox)];
}

int daysOverdue(const LearningRecord& record, QDate today)
{
    return int(record.day.addDays(reviewInterval(record.box)).daysTo(today));
}

bool isDue(const LearningRecord& record, QDate today)
{
    return record.box == 0 || daysOverdue(record, today) >= 0;
}

bool isMastered(const LearningRecord& record)
{
    return record.box >= kMasteredBox;
}

std::optional<QDate> nextDueDay(const QMap<QString, LearningRecord>& records, QDate today)
{
    std::optional<QDate> next;
    for (const LearningRecord& record : records) {
        const QDate due = std::min(record.day, today).addDays(reviewInterval(record.box));
        if (record.box > 0 && due > today && (!next || due < *next))
            next = due;
    }
    return next;
}

LearningRecord afterAnswer(const std::optional<LearningRecord>& before, Answer answer, QDate today,
                           const QString& picked)
{
    LearningRecord record = before.value_or(LearningRecord{0, today, 0, 0, 0, {}});
    record.day = std::min(record.day, today); // else it would not come due before that day
    switch (answer) {
    case Answer::Wrong:
        record.box = 1;
        record.day = today;
        record.wrong = countedUp(record.wrong);
        record.picked = picked;
        break;
    case Answer::RightSlow:
        record.day = today;
        record.right = countedUp(record.right);
        record.slow = countedUp(record.slow);
        break;
    case Answer::RightFast:
        if (record.box == 0 || isDue(record, today)) {
            record.box = record.box == 0 ? 2 : std::min(record.box + 1, kTopBox);
            record.day = today;
        }
        record.right = countedUp(record.right);
        break;
    }
    return record;
}

QString LearningRecords::section(Quiz quiz)
{
    switch (quiz) {
    case Quiz::PickFlag: return QStringLiteral("进度_选国旗");
    case Quiz::PickName: return QStringLiteral("进度_选国名");
    case Quiz::FillName: return QStringLiteral("进度_填国名");
    }
    return {};
}

QStringList LearningRecords::sections()
{
    return {section(Quiz::PickFlag), section(Quiz::PickName), section(Quiz::FillName)};
}

namespace {
const QString kTallyKey = QStringLiteral("每日题数");
const QString kDayFormat = QStringLiteral("yyyyMMdd");

QMap<QDate, int> parseTally(const QString& text)
{
    QMap<QDate, int> days;
    for (const QString& entry : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(u':');
        bool ok = false;
        const int count = parts.size() == 2 ? parts[1].toInt(&ok) : 0;
        const QDate day = QDate::fromString(parts.value(0), kDayFormat);
        if (ok && day.isValid() && count > 0 && count <= kMostCounted)
            days.insert(day, count);
    }
    return days;
}

QString formatTally(const QMap<QDate, int>& days)
{
    QStringList entries;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        entries << it.key().toString(kDayFormat) + u':' + QString::number(it.value());
    return entries.join(u';');
}
} // namespace

bool LearningRecords::foldLaterDaysInto(QDate day)
{
    int later = 0;
    while (!perDay_.isEmpty() && perDay_.lastKey() > day)
        later += perDay_.take(perDay_.lastKey());
    if (later == 0)
        return false;
    perDay_[day] = std::min(perDay_.value(day) + later, kMostCounted);
    return true;
}

void LearningRecords::countQuestion(QDate day)
{
    foldLaterDaysInto(day);
    int& count = perDay_[day];
    count = std::min(count + 1, kMostCounted);
    // Only the last days are shown; older ones would only make the file grow.
    while (!perDay_.isEmpty() && perDay_.firstKey().daysTo(day) >= kTalliedDays)
        perDay_.erase(perDay_.begin());
    tallyUnsaved_ = true;
}

void LearningRecords::load(const QString& iniPath, QDate today)
{
    load(platform::IniSnapshot::read(iniPath), today);
}

void LearningRecords::load(const platform::IniSnapshot& settings, QDate today)
{
    records_.clear();
    unsaved_.clear();
    perDay_.clear();
    tallyUnsaved_ = false;
    for (const auto& [key, value] : settings.section(section(quiz_))) {
        if (key == kTallyKey) {
            perDay_ = parseTally(value);
            tallyUnsaved_ = today.isValid() && foldLaterDaysInto(today);
            continue;
        }
        const auto code = parseCountryCode(key);
        auto record = parseLearningRecord(value);
        if (!code || !record)
            continue;
        if (today.isValid() && record->day > today) {
            record->day = today;
            unsaved_.insert(*code);
        }
        records_.insert(*code, *record);
    }
}

bool LearningRecords::save(const QString& iniPath)
{
    if (!hasUnsaved())
        return true;
    QList<std::pair<QString, QString>> keys;
    for (const QString& code : std::as_const(unsaved_))
        keys.append({code, formatLearningRecord(records_.value(code))});
    // In the order of the codes, so that new keys go into the file in a stable order.
    std::sort(keys.begin(), keys.end());
    if (tallyUnsaved_)
        keys.append({kTallyKey, formatTally(perDay_)});
    if (!platform::writeIniKeys(iniPath, section(quiz_), keys))
        return false;
    unsaved_.clear();
    tallyUnsaved_ = false;
    return true;
}

std::optional<LearningRecord> LearningRecords::find(const QString& code) const
{
    const auto it = records_.constFind(code);
    return it == records_.cend() ? std::nullopt : std::optional(*it);
}

bool LearningRecords::recordAnswer(const QString& code, Answer answer, QDate today, const QString& picked)
{
    const auto key = parseCountryCode(code);
    if (!key)
        return false;
    // Anything but a country's code (what was typed, say) would not read back.
    records_.insert(*key, afterAnswer(find(*key), answer, today, parseCountryCode(picked).value_or(QString())));
    unsaved_.insert(*key);
    return true;
}

bool clearLearningRecords(const QString& iniPath)
{
    return platform::removeIniSections(iniPath, LearningRecords::sections());
}

} // namespace modes
