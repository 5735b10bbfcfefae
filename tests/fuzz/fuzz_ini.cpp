// Fuzzes USER.ini access with arbitrary file contents: besides not crashing, a save must
// never lose or garble what it did not write, and what it wrote must read back. The learning
// records are read from the same file: what the reader takes in must read back once saved,
// and a key written changes the one record it names.
// Input: the file's bytes, then three bytes (from the end) choosing section, key and value.
#include "modes/learning/learning_records.h"
#include "platform/ini_file.h"
#include "platform/outside.h"
#include "tests/fuzz/fuzz_fixture.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

namespace {

QString workDir;
QString iniPath;
const QString kMissing = QStringLiteral("\u0001missing");

void require(bool condition, const char* what, const QString& detail = {})
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_ini: %s %s\n", what, qPrintable(detail));
    std::abort();
}

// Names equal as the INI format compares them: ASCII letters ignore case.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

using Records = QMap<QString, modes::LearningRecord>;
const QList<modes::Quiz> kQuizzes = {modes::Quiz::PickFlag, modes::Quiz::PickName, modes::Quiz::FillName};

QList<Records> readRecords()
{
    QList<Records> all;
    for (const modes::Quiz quiz : kQuizzes) {
        modes::LearningRecords records(quiz);
        records.load(iniPath);
        all << records.all();
    }
    return all;
}

// What the reader accepted is what a save would write back.
void requireRecordsReadBack(const QList<Records>& all)
{
    for (const Records& records : all)
        for (auto it = records.cbegin(); it != records.cend(); ++it)
            require(modes::parseLearningRecord(modes::formatLearningRecord(*it)) == *it, "record garbled", it.key());
}

// The records as they must be once value was written under section and key.
QList<Records> afterWriting(QList<Records> all, const QString& section, const QString& key, const QString& value)
{
    const auto code = modes::parseCountryCode(key);
    for (qsizetype i = 0; i < kQuizzes.size(); ++i) {
        if (!code || !sameName(section, modes::LearningRecords::section(kQuizzes[i])))
            continue;
        all[i].remove(*code);
        if (const auto record = modes::parseLearningRecord(value))
            all[i].insert(*code, *record);
    }
    return all;
}

QStringList voiceSettings()
{
    QStringList values;
    for (const QString& k : fuzz::kKeys)
        values << platform::readIniKey(iniPath, fuzz::kSections[0], k, kMissing);
    return values;
}

// A quiz's records saved into whatever the file holds: they read back, the other quizzes'
// records and the voice settings stay.
void requireRecordsSave()
{
    const QList<Records> before = readRecords();
    const QStringList voice = voiceSettings();
    modes::LearningRecords records(modes::Quiz::PickName);
    records.load(iniPath);
    records.recordAnswer(QStringLiteral("de"), modes::Answer::Wrong, QDate(2026, 12, 13), QStringLiteral("be"));
    require(records.save(iniPath), "records not saved");
    QList<Records> expected = before;
    expected[1] = records.all();
    require(readRecords() == expected, "records changed by their save");
    require(voiceSettings() == voice, "voice settings changed by a records save");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    workDir = fuzz::makeWorkDir();
    iniPath = workDir + QStringLiteral("/USER.ini");
    // The work directory is in RAM: a sync there only costs time. In force for the whole run.
    static const platform::ScopedOutside inRam({.syncToDisk = false});
    std::atexit([] { QDir(workDir).removeRecursively(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString& section = fuzz::kSections[input.ConsumeIntegralInRange<qsizetype>(0, fuzz::kSections.size() - 1)];
    const QString& key = fuzz::kKeys[input.ConsumeIntegralInRange<qsizetype>(0, fuzz::kKeys.size() - 1)];
    const QString& value = fuzz::kValues[input.ConsumeIntegralInRange<qsizetype>(0, fuzz::kValues.size() - 1)];
    const std::string content = input.ConsumeRemainingBytesAsString();
    fuzz::writeFile(iniPath, content.data(), qsizetype(content.size()));

    // The keys a faulty save would most likely disturb: those of the same section, the
    // same key elsewhere, and the program's own two. Reading all of them each run is slow.
    QList<std::pair<QString, QString>> watched;
    for (const QString& s : fuzz::kSections)
        for (const QString& k : fuzz::kKeys)
            if (s == section || k == key || s == fuzz::kSections[0])
                watched.append({s, k});
    QStringList before;
    for (const auto& [s, k] : watched)
        before << platform::readIniKey(iniPath, s, k, kMissing);
    const QList<Records> recordsBefore = readRecords();
    requireRecordsReadBack(recordsBefore);

    // Far below the size the writer refuses: the save must succeed and read back.
    require(platform::writeIniKey(iniPath, section, key, value), "write failed", section + u'/' + key);
    const QByteArray saved = fuzz::readFile(iniPath);
    require(platform::readIniKey(iniPath, section, key, kMissing) == value, "value not read back",
            section + u'/' + key + u'=' + value);

    for (qsizetype i = 0; i < watched.size(); ++i) {
        const auto& [s, k] = watched[i];
        if (sameName(s, section) && sameName(k, key))
            continue;
        const QString after = platform::readIniKey(iniPath, s, k, kMissing);
        require(after == before[i], "another key changed",
                s + u'/' + k + QStringLiteral(": ") + before[i] + QStringLiteral(" -> ") + after);
    }

    // Saving the same value again is a fixed point: a save never keeps making the file worse.
    require(platform::writeIniKey(iniPath, section, key, value), "second write failed");
    require(fuzz::readFile(iniPath) == saved, "second save changed the file");

    require(readRecords() == afterWriting(recordsBefore, section, key, value), "records changed by another key");
    requireRecordsSave();
    return 0;
}
