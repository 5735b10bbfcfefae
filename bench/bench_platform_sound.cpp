// How soon a sound starts: from play() of a short, already heard WAV to the mixer reporting
// it, and to the first mixed buffer that carries it (bounded by the buffer size); and from
// play() of a real anthem's MIDI to its first sound, rendered afresh and heard before, with
// the longest the mixer went without mixing meanwhile; how long the GUI thread's calls take
// while an anthem renders; and how soon a stop or switching the tune off is silent.
// Runs on SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.
#include "platform/sound_player.h"
#include "tests/sound_fixtures.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using platform::SoundPlayer;

std::atomic<int> bufferBytes{0};
std::atomic<bool> listening{false};
std::atomic<Clock::rep> heardAt{0};
std::atomic<Clock::rep> lastMixedAt{0};
std::atomic<Clock::rep> longestMixGap{0};
std::atomic<bool> awaitingSilence{false};
std::atomic<Clock::rep> silentAt{0};

// Runs on the audio thread after each buffer is mixed.
void SDLCALL listen(void*, Uint8* stream, int len)
{
    bufferBytes = len;
    const Clock::rep now = Clock::now().time_since_epoch().count();
    const Clock::rep before = lastMixedAt.exchange(now);
    if (before != 0 && now - before > longestMixGap)
        longestMixGap = now - before;
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    if (awaitingSilence) {
        // Below FluidSynth's dither and a fade's last steps, as the sound tests judge silence.
        if (std::all_of(samples, samples + len / 2, [](Sint16 s) { return std::abs(int(s)) < 100; })) {
            silentAt = now;
            awaitingSilence = false;
        }
    }
    if (!listening)
        return;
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

void resetMixGap()
{
    longestMixGap = 0;
    lastMixedAt = 0;
}

// The longest the mixer went without mixing a buffer since resetMixGap(). With WAVs alone it
// shows what the machine's load does to the audio thread; with an anthem rendering, what the
// render adds to that.
void reportMixGap(benchmark::State& state)
{
    state.counters["max_mix_gap_ms"] =
        std::chrono::duration<double, std::milli>(Clock::duration(longestMixGap.load())).count();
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
        // Repeating, so a busy machine that keeps this thread waiting cannot let it end unseen.
        player->play(beep, true);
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
    resetMixGap();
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
    reportMixGap(state);
}
BENCHMARK(BM_PlayToFirstMixedBuffer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Waits until a mixed buffer carries sound (listening set before the call that starts it);
// false after two seconds.
bool waitHeard()
{
    const auto start = Clock::now();
    while (heardAt == 0) {
        if (Clock::now() - start > std::chrono::seconds(2))
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Runs `call` while something sounds and records, as the iteration's time, how long from the
// call until the first mixed buffer that is silent: the call itself, the fade, and the
// buffer already under way.
bool timeCallToSilence(benchmark::State& state, const std::function<void()>& call)
{
    silentAt = 0;
    awaitingSilence = true;
    const auto start = Clock::now();
    call();
    while (silentAt == 0) {
        if (Clock::now() - start > std::chrono::seconds(2)) {
            awaitingSilence = false;
            state.SkipWithError("never silent after the call");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const Clock::time_point silent{Clock::duration(silentAt.load())};
    state.SetIterationTime(std::chrono::duration<double>(silent - start).count());
    return true;
}

// A repeating answer sound stopped, as the Back button and every new question do.
void BM_StopToSilence(benchmark::State& state)
{
    SoundPlayer* player = openPlayer(state);
    if (!player)
        return;
    const QByteArray beep = sound_fixtures::wav(100);
    int iteration = 0;
    for (auto _ : state) {
        heardAt = 0;
        listening = true;
        player->play(beep, true);
        if (!waitHeard()) {
            state.SkipWithError("the sound never reached the mixer");
            return;
        }
        // Stops come at any moment of the mixer's cycle.
        std::this_thread::sleep_for(std::chrono::microseconds(++iteration * 3701 % 12000));
        if (!timeCallToSilence(state, [player] { player->stop(); }))
            return;
    }
    reportBuffer(state);
}
BENCHMARK(BM_StopToSilence)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// The tune switched off with the music button while it plays music without rests.
void BM_TuneOffToSilence(benchmark::State& state)
{
    SoundPlayer* player = openPlayer(state);
    if (!player)
        return;
    player->setTune(sound_fixtures::longMidi(60));
    int iteration = 0;
    for (auto _ : state) {
        heardAt = 0;
        listening = true;
        player->setTuneMode(platform::TuneMode::Loop);
        if (!waitHeard()) {
            state.SkipWithError("the tune never reached the mixer");
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(++iteration * 3701 % 12000));
        if (!timeCallToSilence(state, [player] { player->setTuneMode(platform::TuneMode::DoNotPlay); }))
            return;
    }
    reportBuffer(state);
}
BENCHMARK(BM_TuneOffToSilence)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// The anthem as the build makes it: its ABC source compiled by abc2midi.
QByteArray anthem(const char* code)
{
    QTemporaryDir dir;
    const QString midi = dir.filePath(QStringLiteral("anthem.mid"));
    const QString abc = QStringLiteral(ORVANTA_SOURCE_DIR "/countries/anthems/%1.abc").arg(QString::fromUtf8(code));
    QProcess abc2midi; // its messages stay out of the report
    abc2midi.start(QStringLiteral("abc2midi"), {abc, QStringLiteral("-o"), midi});
    abc2midi.waitForFinished();
    QFile file(midi);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same music in bytes never played before, so the player renders it afresh: a text event
// carrying `n` goes at the start of the first track.
QByteArray unheard(const QByteArray& midi, quint32 n)
{
    const qsizetype track = midi.indexOf("MTrk");
    if (track < 0 || midi.size() < track + 8)
        return midi;
    const auto* length = reinterpret_cast<const uchar*>(midi.constData() + track + 4);
    const quint32 grown =
        (quint32(length[0]) << 24 | quint32(length[1]) << 16 | quint32(length[2]) << 8 | length[3]) + 8;
    QByteArray out = midi.left(track + 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((grown >> shift) & 0xFF));
    out.append("\0\xFF\x01\x04", 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((n >> shift) & 0xFF));
    return out + midi.mid(track + 8);
}

// Waits for the first mixed buffer with sound after `start`; false after ten seconds.
bool heardSince(Clock::time_point start, double* seconds)
{
    while (heardAt == 0) {
        if (Clock::now() - start > std::chrono::seconds(10))
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    *seconds = std::chrono::duration<double>(Clock::time_point{Clock::duration(heardAt.load())} - start).count();
    return true;
}

// Plays the bytes once and records, as the iteration's time, how long until they are heard.
bool timePlayToSound(benchmark::State& state, SoundPlayer* player, const QByteArray& bytes)
{
    heardAt = 0;
    listening = true;
    const auto start = Clock::now();
    player->play(bytes, false);
    double seconds = 0;
    if (!heardSince(start, &seconds)) {
        state.SkipWithError("the anthem never reached the mixer");
        return false;
    }
    state.SetIterationTime(seconds);
    return true;
}

void BM_AnthemToFirstSound(benchmark::State& state, const char* code)
{
    SoundPlayer* player = openPlayer(state);
    if (!player)
        return;
    const QByteArray midi = anthem(code);
    if (midi.isEmpty()) {
        state.SkipWithError("abc2midi made no anthem");
        return;
    }
    quint32 n = 0;
    resetMixGap();
    for (auto _ : state) {
        if (!timePlayToSound(state, player, unheard(midi, ++n)))
            return;
        // Let the render go on a while, as it does while the child listens.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        player->stop();
    }
    reportMixGap(state);
    state.counters["midi_bytes"] = double(midi.size());
}
BENCHMARK_CAPTURE(BM_AnthemToFirstSound, cn, "cn")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_AnthemToFirstSound, us, "us")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The child presses the anthem's button again: it was rendered to the end the first time.
void BM_SameAnthemAgainToFirstSound(benchmark::State& state, const char* code)
{
    SoundPlayer* player = openPlayer(state);
    if (!player)
        return;
    const QByteArray midi = anthem(code);
    if (midi.isEmpty()) {
        state.SkipWithError("abc2midi made no anthem");
        return;
    }
    // Nothing tells when a render is over; a hearing that starts within play() came from one.
    player->play(midi, false);
    bool rendered = false;
    for (int wait = 2; wait <= 16 && !rendered; wait *= 2) {
        std::this_thread::sleep_for(std::chrono::seconds(wait));
        player->play(midi, false); // renders it anew when the last render was not over
        rendered = Mix_Playing(-1);
    }
    player->stop();
    if (!rendered) {
        state.SkipWithError("the anthem was never rendered to its end");
        return;
    }
    for (auto _ : state) {
        if (!timePlayToSound(state, player, midi))
            return;
        player->stop();
    }
}
BENCHMARK_CAPTURE(BM_SameAnthemAgainToFirstSound, us, "us")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// While a long anthem renders, the calls the GUI thread makes must not wait for the render: the
// tune switched on and off, an answer sound, a stop, and closing the device. Each iteration's
// time is the slowest of those calls; the longest the mixer went without mixing meanwhile is
// reported beside it.
void BM_CallsDuringAnthemRender(benchmark::State& state)
{
    SoundPlayer* player = openPlayer(state);
    if (!player)
        return;
    player->setTune(sound_fixtures::tinyMidi());
    const QByteArray beep = sound_fixtures::wav(100);
    double slowestClose = 0;
    int n = 0;
    resetMixGap();
    for (auto _ : state) {
        player->play(sound_fixtures::longMidi(120, ++n % 12), false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the render under way
        double slowest = 0;
        const auto timed = [&slowest](const auto& call) {
            const auto start = Clock::now();
            call();
            slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - start).count());
        };
        timed([&] { player->setTuneMode(platform::TuneMode::Loop); });
        timed([&] { player->setTuneMode(platform::TuneMode::DoNotPlay); });
        timed([&] { player->play(beep, false); });
        timed([&] { player->play(sound_fixtures::longMidi(120, 13 + n % 12), true); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        timed([&] { player->stop(); });
        state.SetIterationTime(slowest);
        if (n % 5 == 0) { // closing mid-render, then opening again for the next calls
            player->play(sound_fixtures::longMidi(120, 30 + n), true);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const auto start = Clock::now();
            player->close();
            slowestClose =
                std::max(slowestClose, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (!openPlayer(state))
                return;
        }
    }
    reportMixGap(state);
    state.counters["slowest_close_ms"] = slowestClose;
}
BENCHMARK(BM_CallsDuringAnthemRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
