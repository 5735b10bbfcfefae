// How soon a country name is heard: the cost of speak() on the caller's thread (target 1 ms at
// most), and the time from speak() of 中华人民共和国 to its first samples queued on the engine's
// audio device (target 100 ms at most). Runs on SDL's dummy driver unless SDL_AUDIODRIVER says
// otherwise; prints both figures against their targets at the end.
#include "speech/speech_engine.h"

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

void BM_SpeakToFirstAudio(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        engine->stop();
        const long long before = engine->samplesProduced();
        const auto start = Clock::now();
        engine->speak(0, kName);
        while (engine->samplesProduced() == before) {
            if (Clock::now() - start > std::chrono::seconds(2)) {
                state.SkipWithError("no audio within 2 s");
                return;
            }
            std::this_thread::yield();
        }
        const auto heard = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(heard - start).count());
        firstAudioMs.push_back(elapsedMs(start, heard));
    }
    engine->stop();
}
BENCHMARK(BM_SpeakToFirstAudio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The median, the 99th percentile and the worst call; on a shared machine the worst of a million
// calls is mostly the scheduler, so the target is judged by the 99th percentile.
void report(const char* what, std::vector<double> ms, double targetMs)
{
    if (ms.empty()) {
        std::printf("%-24s no measurements\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[ms.size() * 99 / 100];
    std::printf("%-24s median %.4f ms, 99%% %.4f ms, worst %.3f ms (%zu runs), target <= %.0f ms: %s\n",
                what, median, p99, ms.back(), ms.size(), targetMs, p99 <= targetMs ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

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
    report("speak() to first audio", firstAudioMs, 100);
    engine.reset();
    return 0;
}
