#pragma once
// The records of the three quizzes, kept by the main window for the program's whole run: a
// quiz window reads its quiz's records from USER.ini when it opens, and 窗口_学习进度 all three,
// unless they hold changes a save could not write, which then live on in memory until the game
// ends.
#include "modes/learning/learning_records.h"
#include "platform/clock.h"
#include "platform/ini_file.h"

#include <array>

namespace modes {

class LearningProgress {
public:
    QString iniPath; // USER.ini

    LearningRecords& of(Quiz quiz) { return records_[size_t(quiz)]; }
    const LearningRecords& of(Quiz quiz) const { return records_[size_t(quiz)]; }
    void open(Quiz quiz)
    {
        if (!of(quiz).hasUnsaved())
            of(quiz).load(iniPath, platform::localNow().date());
    }
    // One read of the file for the three.
    void openAll()
    {
        const platform::IniSnapshot settings = platform::IniSnapshot::read(iniPath);
        const QDate today = platform::localNow().date();
        for (LearningRecords& records : records_)
            if (!records.hasUnsaved())
                records.load(settings, today);
    }
    // At the end of a run; false when the file could not be written.
    bool save(Quiz quiz)
    {
        kept_ = of(quiz).save(iniPath);
        return kept_;
    }
    // As the game closes: what no run's end has written yet (a run under way, a save that
    // failed), one save for each quiz that holds any.
    void saveUnsaved()
    {
        for (const LearningRecords& records : records_)
            if (records.hasUnsaved())
                save(records.quiz());
    }
    // False once a save failed, until one succeeds.
    bool kept() const { return kept_; }
    // True the first time in a game that a save has failed: the parent is told once, not
    // after every run.
    bool firstLoss()
    {
        if (kept_ || lossTold_)
            return false;
        lossTold_ = true;
        return true;
    }
    // 清除记录: every quiz's records, on disk and in memory.
    bool clear()
    {
        const bool cleared = clearLearningRecords(iniPath);
        for (LearningRecords& records : records_)
            records = LearningRecords(records.quiz());
        return cleared;
    }

private:
    std::array<LearningRecords, 3> records_{LearningRecords(Quiz::PickFlag), LearningRecords(Quiz::PickName),
                                            LearningRecords(Quiz::FillName)};
    bool kept_ = true;
    bool lossTold_ = false;
};

} // namespace modes
