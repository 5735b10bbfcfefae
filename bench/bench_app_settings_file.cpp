// USER.ini at start-up and at a run's end: the reads the main window makes while the game
// starts, and one save of a run's answers, for a file as long play leaves it (13 KB) and for
// the largest the game accepts (4 MiB, nearly all of it one-character comment lines).
#include "app/display_settings.h"
#include "modes/learning/learning_records.h"
#include "modes/learning/learning_settings.h"
#include "platform/ini_file.h"
#include "speech/speech_engine.h"
#include "speech/voice_settings_window.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

enum class Size { LongPlay, Largest };

// The most the game reads, less a little room for the saves to come.
constexpr qint64 kLargest = 4 * 1024 * 1024 - 4096;
constexpr int kRecordedCountries = 170; // of each quiz: a file of about 13 KB
constexpr int kRunAnswers = 30;         // a run of two minutes or so
const QDate kFirstDay(2026, 12, 1);

QString codeOf(int i)
{
    return QString(QChar(u'a' + i / 26)) + QChar(u'a' + i % 26);
}

// Every section the game keeps, with the countries of three quizzes recorded.
void writeLongPlayFile(const QString& path)
{
    platform::writeIniKeys(
        path, QStringLiteral("语音设置"),
        {{QStringLiteral("朗读音量"), QStringLiteral("80")}, {QStringLiteral("朗读语速"), QStringLiteral("-2")}});
    platform::writeIniKeys(path, QStringLiteral("显示设置"), {{QStringLiteral("窗口大小"), QStringLiteral("125")}});
    modes::LearningSettings on;
    on.showAnswer = on.reviewMisses = on.keepProgress = true;
    modes::saveLearningSettings(path, on);
    for (const modes::Quiz quiz : {modes::Quiz::PickFlag, modes::Quiz::PickName, modes::Quiz::FillName}) {
        modes::LearningRecords records(quiz);
        for (int i = 0; i < kRecordedCountries; ++i)
            records.recordAnswer(codeOf(i), modes::Answer::Wrong, kFirstDay, QStringLiteral("zz"));
        records.countQuestion(kFirstDay);
        records.save(path);
    }
}

// The largest file: one-character comment lines ahead of the sections fill it to the limit,
// so that every key is found only after all of them.
void padToLargest(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray sections = file.readAll();
    file.close();
    const qint64 lines = (kLargest - sections.size()) / 3;
    QByteArray bytes = QByteArray(";\r\n").repeated(lines) + sections;
    bytes.prepend(QByteArray(kLargest - bytes.size(), ' '));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// The file is put where a player's USER.ini lives, on a disk (not a tmpfs): a save syncs it.
class SettingsFile {
    QTemporaryDir dir_{QDir::currentPath() + QStringLiteral("/bench-settings-XXXXXX")};

public:
    explicit SettingsFile(Size size)
    {
        writeLongPlayFile(path);
        if (size == Size::Largest)
            padToLargest(path);
    }
    const QString path = dir_.filePath(QStringLiteral("USER.ini"));
};

void countFile(benchmark::State& state, const QString& path)
{
    state.counters["file_bytes"] = double(QFileInfo(path).size());
}

// What 窗口_主界面 reads from USER.ini while the game starts, as it reads it: the window size,
// the voice settings and the learning aids' switches, from one read of the file.
void BM_StartupReads(benchmark::State& state)
{
    const SettingsFile file(Size(state.range(0)));
    SpeechEngine speech;
    int percent = 0;
    for (auto _ : state) {
        const platform::IniSnapshot settings = platform::IniSnapshot::read(file.path);
        percent = readSizePercent(settings); // for the scale and the size menu
        子程序_应用语音设置(speech, settings);
        benchmark::DoNotOptimize(modes::readLearningSettings(settings));
    }
    if (percent != 125 || speech.volume() != 80)
        state.SkipWithError("the settings did not read back");
    countFile(state, file.path);
}
BENCHMARK(BM_StartupReads)
    ->ArgName("largest")
    ->Arg(int(Size::LongPlay))
    ->Arg(int(Size::Largest))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A run's end (停止, time up, 返回, the game closed during a run): its answers, countries met
// before, saved in one replacement of the file, synced to disk as the game does it. The
// report waits for this.
void BM_SaveRun(benchmark::State& state)
{
    const SettingsFile file(Size(state.range(0)));
    modes::LearningRecords records(modes::Quiz::PickName);
    records.load(file.path);
    int day = 1;
    for (auto _ : state) {
        for (int i = 0; i < kRunAnswers; ++i) {
            records.recordAnswer(codeOf((day * 7 + i) % kRecordedCountries), modes::Answer::RightFast,
                                 kFirstDay.addDays(day));
            records.countQuestion(kFirstDay.addDays(day));
        }
        ++day;
        if (!records.save(file.path))
            state.SkipWithError("the records were not saved");
    }
    countFile(state, file.path);
}
BENCHMARK(BM_SaveRun)
    ->ArgName("largest")
    ->Arg(int(Size::LongPlay))
    ->Arg(int(Size::Largest))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
