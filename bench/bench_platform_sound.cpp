// How soon an answer sound starts: from play() of a short, already heard WAV to the mixer
// reporting it, and to the first mixed buffer that carries it (bounded by the buffer size).
// Runs on SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.
#include "platform/sound_player.h"
#include "tests/sound_fixtures.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using platform::SoundPlayer;

std::atomic<int> bufferBytes{0};
std::atomic<bool> listening{false};
std::atomic<Clock::rep> heardAt{0};

// Runs on the audio thread after each buffer is mixed.
void SDLCALL listen(void*, Uint8* stream, int len)
{
    bufferBytes = len;
    if (!listening)
        return;
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    for (int i = 0; i < len / 2; ++i) {
        if (std::abs(int(samples[i])) > 1000) {
            heardAt = Clock::now().time_since_epoch().count();
            listening = false;
            return;
        }
    }
}

SoundPlayer* openPlayer(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SoundPlayer& player = SoundPlayer::instance();
    if (!player.isOpen()) {
        if (!player.open()) {
            state.SkipWithError("no audio device");
            return nullptr;
        }
        Mix_SetPostMix(listen, nullptr);
    }
    return &player;
}

void reportBuffer(benchmark::State& state)
{
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || channels <= 0 || frequency <= 0)
        return;
    const int frames = bufferBytes / (channels * int(SDL_AUDIO_BITSIZE(format) / 8));
    state.counters["buffer_frames"] = frames;
    state.counters["buffer_ms"] = 1000.0 * frames / frequency;
}

void BM_PlayToMixPlaying(benchmark::State& state)
{
    SoundPlayer* player = openPlayer(state);
    if (!player)
        return;
    const QByteArray beep = sound_fixtures::wav(100);
    player->play(beep, false); // decoded and cached, as after the first answer of a quiz
    player->stop();
    for (auto _ : state) {
        const auto start = Clock::now();
        player->play(beep, false);
        while (!Mix_Playing(-1)) {
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        player->stop();
    }
    reportBuffer(state);
}
BENCHMARK(BM_PlayToMixPlaying)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PlayToFirstMixedBuffer(benchmark::State& state)
{
    SoundPlayer* player = openPlayer(state);
    if (!player)
        return;
    const QByteArray beep = sound_fixtures::wav(100);
    player->play(beep, false);
    player->stop();
    int iteration = 0;
    for (auto _ : state) {
        // Clicks come at any moment of the mixer's cycle, not just after a buffer was heard.
        std::this_thread::sleep_for(std::chrono::microseconds(++iteration * 3701 % 12000));
        heardAt = 0;
        listening = true;
        const auto start = Clock::now();
        player->play(beep, false);
        while (heardAt == 0) {
            if (Clock::now() - start > std::chrono::seconds(1)) {
                state.SkipWithError("the sound never reached the mixer");
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const Clock::time_point heard{Clock::duration(heardAt.load())};
        state.SetIterationTime(std::chrono::duration<double>(heard - start).count());
        player->stop();
    }
    reportBuffer(state);
}
BENCHMARK(BM_PlayToFirstMixedBuffer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
