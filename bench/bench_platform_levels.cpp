// How loud each kind of sound comes out, so that none of them startles after another: the
// tune, three anthems, the two answer sounds and a spoken sentence, each as it leaves the
// program (the mixer's output for music and sounds, the speech device's for speech).
//
// Loudness here is a gated RMS: the power of every 50 ms window louder than -50 dBFS,
// averaged and given in dBFS (0 = a full-scale square wave). The gate leaves out the silence
// between notes and words, which would otherwise make sparse music seem quiet.
#include "assets/assets.h"
#include "platform/sound_player.h"
#include "speech/speech_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using platform::SoundPlayer;
using platform::TuneMode;

std::mutex recordLock;
std::vector<Sint16> recorded; // interleaved, as mixed

void SDLCALL record(void*, Uint8* stream, int len)
{
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    std::lock_guard lock(recordLock);
    recorded.insert(recorded.end(), samples, samples + len / 2);
}

struct Level {
    double gatedRms = -200;
    double peak = -200;
};

double dbfs(double amplitude)
{
    return amplitude > 0 ? 20 * std::log10(amplitude / 32768.0) : -200;
}

Level levelOf(const std::vector<Sint16>& samples, int rate, int channels)
{
    Level level;
    const size_t window = size_t(rate / 20) * size_t(channels);
    double power = 0;
    int windows = 0;
    int peak = 0;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i) {
            sum += double(samples[i]) * samples[i];
            peak = std::max(peak, std::abs(int(samples[i])));
        }
        const double mean = sum / double(window);
        if (dbfs(std::sqrt(mean)) > -50) {
            power += mean;
            ++windows;
        }
    }
    // A full-scale square wave has the RMS of 32768; a sine of full scale reads -3 dBFS.
    if (windows > 0)
        level.gatedRms = dbfs(std::sqrt(power / windows));
    level.peak = dbfs(peak);
    return level;
}

void report(benchmark::State& state, const Level& level)
{
    state.counters["gated_rms_dbfs"] = level.gatedRms;
    state.counters["peak_dbfs"] = level.peak;
}

QByteArray anthem(const char* code)
{
    QTemporaryDir dir;
    const QString midi = dir.filePath(QStringLiteral("anthem.mid"));
    const QString abc = QStringLiteral(ORVANTA_SOURCE_DIR "/countries/anthems/%1.abc").arg(QString::fromUtf8(code));
    QProcess abc2midi;
    abc2midi.start(QStringLiteral("abc2midi"), {abc, QStringLiteral("-o"), midi});
    abc2midi.waitForFinished();
    QFile file(midi);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

SoundPlayer* openPlayer(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SoundPlayer& player = SoundPlayer::instance();
    if (!player.isOpen() && !player.open()) {
        state.SkipWithError("no audio device");
        return nullptr;
    }
    Mix_SetPostMix(record, nullptr);
    return &player;
}

// Records what the mixer puts out while `start` plays, for `seconds` of samples.
Level mixed(SoundPlayer& player, const std::function<void()>& start, double seconds)
{
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    {
        std::lock_guard lock(recordLock);
        recorded.clear();
    }
    start();
    const size_t wanted = size_t(seconds * rate) * size_t(channels);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard lock(recordLock);
        if (recorded.size() >= wanted)
            break;
    }
    player.stop();
    player.setTuneMode(TuneMode::DoNotPlay);
    std::lock_guard lock(recordLock);
    recorded.resize(wanted);
    return levelOf(recorded, rate, channels);
}

void BM_TuneLevel(benchmark::State& state)
{
    SoundPlayer* player = openPlayer(state);
    if (!player)
        return;
    Level level;
    for (auto _ : state) {
        level = mixed(
            *player,
            [player] {
                player->setTune(assets::bytes(assets::kTune));
                player->setTuneMode(TuneMode::Loop);
            },
            20);
    }
    report(state, level);
}
BENCHMARK(BM_TuneLevel)->Iterations(1)->Unit(benchmark::kSecond);

void BM_AnthemLevel(benchmark::State& state, const char* code)
{
    SoundPlayer* player = openPlayer(state);
    if (!player)
        return;
    const QByteArray midi = anthem(code);
    Level level;
    for (auto _ : state)
        level = mixed(
            *player, [&] { player->play(midi, false); }, 20);
    report(state, level);
}
BENCHMARK_CAPTURE(BM_AnthemLevel, cn, "cn")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_AnthemLevel, us, "us")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_AnthemLevel, fr, "fr")->Iterations(1)->Unit(benchmark::kSecond);

void BM_AnswerSoundLevel(benchmark::State& state, const char* which)
{
    SoundPlayer* player = openPlayer(state);
    if (!player)
        return;
    const QByteArray wav = assets::bytes(std::string(which) == "right" ? assets::kRightSound : assets::kWrongSound);
    Level level;
    for (auto _ : state)
        level = mixed(
            *player, [&] { player->play(wav, false); }, 0.5);
    report(state, level);
}
BENCHMARK_CAPTURE(BM_AnswerSoundLevel, right, "right")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_AnswerSoundLevel, wrong, "wrong")->Iterations(1)->Unit(benchmark::kSecond);

// Speech plays on a device of its own; on SDL's disk driver its samples land in a file.
void BM_SpeechLevel(benchmark::State& state)
{
    SoundPlayer::instance().close();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("speech.raw"));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.toUtf8().constData(), 1);
    Level level;
    for (auto _ : state) {
        SpeechEngine engine;
        if (!engine.initialise() || !engine.selectVoice(SpeechEngine::kChineseVoiceName)) {
            state.SkipWithError("no Mandarin voice");
            return;
        }
        engine.speak(0, QStringLiteral("您未选择国家，请您选择一个国家。中华人民共和国，美利坚合众国。"));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        while (engine.isSpeaking())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    QFile raw(file);
    raw.open(QIODevice::ReadOnly);
    const QByteArray bytes = raw.readAll();
    const auto* samples = reinterpret_cast<const Sint16*>(bytes.constData());
    level = levelOf(std::vector<Sint16>(samples, samples + bytes.size() / 2), 22050, 1);
    report(state, level);
}
BENCHMARK(BM_SpeechLevel)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
