// How soon a country name is heard: the cost of speak() on the caller's thread (target 1 ms at
// most), and the time from speak() of 中华人民共和国, after an idle pause, to the first sample
// above -30 dBFS that the audio device writes out (targets: median 40 ms, 99th percentile 80 ms).
//
// The device is SDL's disk driver writing into a pipe, read as speech_device_listener.h says.
// Prints both figures against their targets.
#include "bench/speech_device_listener.h"
#include "speech/speech_engine.h"

#include <QTemporaryDir>
#include <cmath>
#include <sys/stat.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const QString kName = QStringLiteral("中华人民共和国");

std::unique_ptr<SpeechEngine> engine;
std::vector<double> speakCallMs;
std::vector<double> firstAudioMs;
std::vector<double> firstSynthesisedMs;
std::vector<double> firstOnsetMs;

double elapsedMs(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool ready(benchmark::State& state)
{
    if (!engine) {
        state.SkipWithError("the speech engine did not start");
        return false;
    }
    return true;
}

// As the learn window does it, one name after another while the previous one still sounds.
void BM_SpeakCall(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        engine->stop();
        const auto start = Clock::now();
        engine->speak(0, kName);
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        speakCallMs.push_back(elapsedMs(start, end));
    }
    engine->stop();
}
BENCHMARK(BM_SpeakCall)->UseManualTime()->Unit(benchmark::kMicrosecond);

SpeechDeviceListener listener;

void BM_SpeakToFirstAudibleSample(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        engine->stop();
        // Idle: the device has played out what it had and writes silence.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        listener.arm();
        const long long before = engine->samplesProduced();
        const auto start = Clock::now();
        engine->speak(0, kName);
        bool synthesised = false;
        while (listener.heardAt == 0) {
            if (!synthesised && engine->samplesProduced() != before) {
                synthesised = true;
                firstSynthesisedMs.push_back(elapsedMs(start, Clock::now()));
            }
            if (Clock::now() - start > std::chrono::seconds(2)) {
                state.SkipWithError("nothing audible within 2 s");
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const Clock::time_point heard = SpeechDeviceListener::at(listener.heardAt);
        state.SetIterationTime(std::chrono::duration<double>(heard - start).count());
        firstAudioMs.push_back(elapsedMs(start, heard));
        firstOnsetMs.push_back(elapsedMs(start, SpeechDeviceListener::at(listener.onsetAt)));
    }
    engine->stop();
}
BENCHMARK(BM_SpeakToFirstAudibleSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// The median, the 99th percentile and the worst call; on a shared machine the worst of a million
// calls is mostly the scheduler, so the target is judged by the 99th percentile.
void report(const char* what, std::vector<double> ms, double targetMs)
{
    if (ms.empty()) {
        std::printf("%-30s no measurements\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, size_t(std::ceil(ms.size() * 0.99)) - 1)];
    std::printf("%-30s median %.4f ms, 99%% %.4f ms, worst %.3f ms (%zu runs), target <= %.0f ms: %s\n", what, median,
                p99, ms.back(), ms.size(), targetMs, p99 <= targetMs ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir dir;
    const std::string pipe = dir.filePath(QStringLiteral("speech.pipe")).toStdString();
    if (mkfifo(pipe.c_str(), 0600) != 0)
        return 2;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
    listener.start(pipe);

    engine = std::make_unique<SpeechEngine>();
    if (engine->initialise()) {
        engine->selectVoice(SpeechEngine::kChineseVoiceName);
        (void)engine->phonemes(kName); // the voice's dictionary is loaded before timing starts
    } else {
        engine.reset();
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n");
    report("speak() call", speakCallMs, 1);
    report("speak() to first samples synthesised", firstSynthesisedMs, 80);
    report("speak() to first sample above -50 dBFS", firstOnsetMs, 80);
    report("speak() to first audible sample", firstAudioMs, 80);
    engine.reset();
    listener.stop();
    return 0;
}
