// The sound playback over the real SDL2_mixer and FluidSynth, on SDL's dummy (or disk) audio
// driver. A post-mix hook reads what the mixer really puts out, so "sounds" means samples.
#include "platform/sound_player.h"
#include "tests/sound_fixtures.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstdlib>

using platform::SoundEvent;
using platform::SoundPlayer;
using platform::TuneMode;
using sound_fixtures::longMidi;
using sound_fixtures::tinyMidi;
using sound_fixtures::wav;

namespace {

constexpr int kSilent = 100;    // peaks below this are FluidSynth's dither and dying tails
constexpr int kSounding = 1000; // a note or a beep peaks far above this
// A MIDI sounds once its first fraction of a second is rendered: milliseconds on an idle
// machine, far more on a loaded one or under the sanitizers.
constexpr int kDecodeDeadlineMs = 8000;
// What a child would notice as a stutter or a frozen window; far above a mixer buffer.
constexpr int kPromptMs = 200;

// The loudest sample the mixer has put out since the last reset.
std::atomic<int> loudest{0};
// The longest wait between two mixed buffers since the last reset, in nanoseconds.
std::atomic<qint64> lastMixedAt{0};
std::atomic<qint64> longestMixGap{0};

void SDLCALL measureOutput(void*, Uint8* stream, int len)
{
    const qint64 now = std::chrono::steady_clock::now().time_since_epoch().count();
    const qint64 before = lastMixedAt.exchange(now);
    if (before != 0 && now - before > longestMixGap)
        longestMixGap = now - before;
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    int peak = 0;
    for (int i = 0; i < len / 2; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    int seen = loudest.load();
    while (peak > seen && !loudest.compare_exchange_weak(seen, peak)) {
    }
}

int loudestOver(int milliseconds)
{
    loudest = 0;
    QTest::qWait(milliseconds);
    return loudest.load();
}

// Waits for the mixer to put out sound; false when none came within the time.
bool soundsWithin(int milliseconds)
{
    loudest = 0;
    QElapsedTimer clock;
    clock.start();
    while (loudest.load() <= kSounding) {
        if (clock.elapsed() > milliseconds)
            return false;
        QTest::qWait(5);
    }
    return true;
}

void resetMixGaps()
{
    lastMixedAt = 0;
    longestMixGap = 0;
}

qint64 longestMixGapMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::duration(longestMixGap.load())).count();
}

// The chunk sounding on the mixer's channels, and how many channels sound.
Mix_Chunk* soundingChunk(int* channelsSounding = nullptr)
{
    Mix_Chunk* chunk = nullptr;
    int sounding = 0;
    for (int i = 0; i < Mix_AllocateChannels(-1); ++i) {
        if (Mix_Playing(i)) {
            chunk = Mix_GetChunk(i);
            ++sounding;
        }
    }
    if (channelsSounding)
        *channelsSounding = sounding;
    return chunk;
}

} // namespace

class SoundPlayerTest : public QObject {
    Q_OBJECT

    SoundPlayer& player = SoundPlayer::instance();
    QList<SoundEvent> events;
    QTemporaryDir scratch;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
            qputenv("SDL_AUDIODRIVER", "dummy");
        if (!player.open()) {
            // Some SDL builds leave the dummy driver out; the disk driver writes to a file.
            qputenv("SDL_AUDIODRIVER", "disk");
            qputenv("SDL_DISKAUDIOFILE", scratch.filePath(QStringLiteral("out.raw")).toUtf8());
            QVERIFY2(player.open(), SDL_GetError());
        }
        QVERIFY(player.isOpen());
        QVERIFY(player.open()); // opening again keeps the device
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        QVERIFY(Mix_QuerySpec(&frequency, &format, &channels));
        QCOMPARE(format, Uint16(AUDIO_S16SYS)); // what measureOutput reads
        Mix_SetPostMix(measureOutput, nullptr);
        player.setObserver([this](const SoundEvent& e) { events.append(e); });
    }

    void cleanup()
    {
        player.stop();
        player.setTuneMode(TuneMode::DoNotPlay);
        events.clear();
    }

    void cleanupTestCase()
    {
        player.setObserver({});
        player.close();
    }

    void tuneLoopsUntilSetToDoNotPlay()
    {
        player.setTune(tinyMidi());
        player.setTuneMode(TuneMode::Loop);
        QVERIFY(player.tuneSounding());
        QTest::qWait(1000); // four passes of the tune; one pass has rung out by now
        QVERIFY(player.tuneSounding());
        QVERIFY(loudestOver(300) > kSounding);

        player.setTuneMode(TuneMode::DoNotPlay);
        QVERIFY(!player.tuneSounding());
        QVERIFY(!Mix_PlayingMusic());
        QTest::qWait(50);
        QVERIFY(loudestOver(200) < kSilent);
        QCOMPARE(player.tuneMode(), TuneMode::DoNotPlay);
    }

    void tuneOncePlaysToItsEnd()
    {
        player.setTune(tinyMidi());
        player.setTuneMode(TuneMode::Once);
        QVERIFY(player.tuneSounding());
        QVERIFY(loudestOver(200) > kSounding);
        QTest::qWait(1000);
        QVERIFY(loudestOver(300) < kSilent); // no second pass
        // FluidSynth lets the last notes ring for two seconds before it reports the end.
        QTRY_VERIFY_WITH_TIMEOUT(!player.tuneSounding(), 3000);
        QCOMPARE(player.tuneMode(), TuneMode::Once);
    }

    void settingAnotherTuneKeepsTheMode()
    {
        player.setTuneMode(TuneMode::Loop);
        player.setTune(QByteArray("not a tune at all"));
        QVERIFY(!player.tuneSounding());
        player.setTune(tinyMidi());
        QVERIFY(player.tuneSounding());
        QVERIFY(loudestOver(200) > kSounding);
    }

    void wavPlaysOnceAndEnds()
    {
        player.play(wav(200), false);
        QVERIFY(player.playing());
        QVERIFY(loudestOver(100) > kSounding);
        QTRY_VERIFY_WITH_TIMEOUT(!player.playing(), 1000);
        QVERIFY(loudestOver(100) < kSilent);
    }

    void repeatGoesOnUntilStop()
    {
        player.play(wav(50), true);
        QTest::qWait(300); // six lengths of the sound
        QVERIFY(player.playing());
        QVERIFY(loudestOver(100) > kSounding);
        player.stop();
        QVERIFY(!player.playing());
        QTest::qWait(30);
        QVERIFY(loudestOver(150) < kSilent);
        player.stop(); // stopping again is harmless
        QVERIFY(!player.playing());
    }

    void newPlayCutsOffTheLastOne()
    {
        player.play(wav(100, 20), true);
        player.play(wav(100, 30), false);
        int sounding = 0;
        QVERIFY(soundingChunk(&sounding));
        QCOMPARE(sounding, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!player.playing(), 1000);
        QVERIFY(loudestOver(150) < kSilent); // the repeating one is gone too
    }

    void answerSoundsAreDecodedOnce()
    {
        const QByteArray right = wav(200, 20);
        const QByteArray wrong = wav(150, 30);
        player.play(right, false);
        Mix_Chunk* rightChunk = soundingChunk();
        player.play(wrong, false);
        Mix_Chunk* wrongChunk = soundingChunk();
        QVERIFY(rightChunk && wrongChunk && rightChunk != wrongChunk);
        // A quiz plays them thousands of times, from fresh copies of the bytes.
        for (int i = 0; i < 2000; ++i) {
            const bool isRight = i % 2 == 0;
            const QByteArray& bytes = isRight ? right : wrong;
            player.play(QByteArray(bytes.constData(), bytes.size()), false);
            QCOMPARE(soundingChunk(), isRight ? rightChunk : wrongChunk);
        }
    }

    void midiPlaysOnTheSoundChannel()
    {
        player.play(tinyMidi(), false);
        QVERIFY(player.playing()); // while it renders
        QVERIFY(soundsWithin(kDecodeDeadlineMs));
        int sounding = 0;
        QVERIFY(soundingChunk(&sounding));
        QCOMPARE(sounding, 1);
        QVERIFY(!Mix_PlayingMusic()); // the tune's stream stays free
        // A single hearing ends by itself, though nobody asks whether it still plays.
        QTRY_VERIFY_WITH_TIMEOUT(!Mix_Playing(-1), 3000);
        QVERIFY(!player.playing());
    }

    void midiRepeatsWithoutAPause_data()
    {
        QTest::addColumn<bool>("heardBefore");
        QTest::newRow("rendering as it plays") << false;
        QTest::newRow("rendered before") << true;
    }

    void midiRepeatsWithoutAPause()
    {
        QFETCH(bool, heardBefore);
        const QByteArray tune = tinyMidi(heardBefore ? 76 : 67);
        if (heardBefore) {
            player.play(tune, false);
            QVERIFY(soundsWithin(kDecodeDeadlineMs));
            QTRY_VERIFY_WITH_TIMEOUT(!player.playing(), 3000);
        }
        player.play(tune, true);
        QVERIFY(soundsWithin(kDecodeDeadlineMs));
        // A pass is the note and its ring-out. The silent seconds FluidSynth renders after
        // them would leave some of these windows without a note.
        for (int window = 0; window < 4; ++window)
            QVERIFY2(loudestOver(600) > kSounding, qPrintable(QString::number(window)));
        QVERIFY(player.playing());
    }

    void sameMidiAgainStartsAtOnce()
    {
        const QByteArray anthem = tinyMidi(79);
        player.play(anthem, false);
        QVERIFY(soundsWithin(kDecodeDeadlineMs));
        QTRY_VERIFY_WITH_TIMEOUT(!player.playing(), 3000);
        player.play(wav(50), false); // an answer sound between does not make it render again
        QTRY_VERIFY_WITH_TIMEOUT(!player.playing(), 1000);

        player.play(anthem, false);
        QVERIFY(Mix_Playing(-1)); // started in play() itself: nothing left to render
        QVERIFY(soundsWithin(500));
    }

    // The child presses 听国歌 and then Back: the tune comes back on and an answer sound may
    // play, while the anthem is still rendering.
    void longMidiRenderBlocksNothing()
    {
        player.setTune(tinyMidi());
        const QByteArray anthem = longMidi(120, 1);
        resetMixGaps();
        QElapsedTimer clock;
        clock.start();
        player.play(anthem, false);
        QVERIFY2(clock.elapsed() < kPromptMs, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(soundsWithin(kDecodeDeadlineMs)); // heard long before it is all rendered

        clock.restart();
        player.setTuneMode(TuneMode::Loop);
        player.setTuneMode(TuneMode::DoNotPlay);
        QVERIFY2(clock.elapsed() < kPromptMs, qPrintable(QString::number(clock.elapsed())));
        QTest::qWait(300);
        QVERIFY2(longestMixGapMs() < kPromptMs, qPrintable(QString::number(longestMixGapMs())));

        clock.restart();
        player.play(wav(100), false);
        QVERIFY2(clock.elapsed() < kPromptMs, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(!player.playing(), 1000);
        QVERIFY(loudestOver(1000) < kSilent); // the anthem it cut off never comes back
    }

    void stopDuringRenderNeverSounds_data()
    {
        QTest::addColumn<bool>("letItSound");
        QTest::newRow("stopped at once") << false;
        QTest::newRow("stopped while it sounds") << true;
    }

    void stopDuringRenderNeverSounds()
    {
        QFETCH(bool, letItSound);
        // Five minutes of music: rendering all of it would take seconds.
        player.play(longMidi(300, letItSound ? 3 : 2), true);
        if (letItSound)
            QVERIFY(soundsWithin(kDecodeDeadlineMs));
        player.stop();
        QVERIFY(!player.playing());
        QTest::qWait(30);
        QVERIFY(loudestOver(1000) < kSilent);
        QVERIFY(!player.playing());

        // The render was given up at once, so a new tune does not wait for it.
        QElapsedTimer clock;
        clock.start();
        player.play(tinyMidi(letItSound ? 81 : 83), false);
        QVERIFY(soundsWithin(kDecodeDeadlineMs));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    void tuneAndSoundChannelAreIndependent()
    {
        player.setTune(tinyMidi());
        player.setTuneMode(TuneMode::Loop);
        player.play(wav(50), true);
        player.setTuneMode(TuneMode::DoNotPlay);
        QVERIFY(player.playing());
        QVERIFY(loudestOver(150) > kSounding); // only the sound is left to make it

        player.setTuneMode(TuneMode::Loop);
        player.stop();
        QVERIFY(player.tuneSounding());
        QCOMPARE(player.tuneMode(), TuneMode::Loop);
        QVERIFY(loudestOver(300) > kSounding); // only the tune is left to make it
    }

    void bytesThatAreNoAudioDoNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray noise(4096, '\0');
        QRandomGenerator random(7);
        for (char& c : noise)
            c = char(random.bounded(256));
        const QByteArray junk = noise.left(1000);
        QByteArray wavHeaderOnly = wav(0);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("hello, world");
        QTest::newRow("noise") << noise;
        QTest::newRow("WAV header, no samples") << wavHeaderOnly;
        QTest::newRow("RIFF WAVE junk") << QByteArray("RIFF\x10\0\0\0WAVE", 12) + junk;
        QTest::newRow("MThd junk") << QByteArray("MThd") + junk;
        QTest::newRow("MIDI header, no track") << tinyMidi().left(14);
        QTest::newRow("OggS junk") << QByteArray("OggS") + junk;
        QTest::newRow("ID3 junk") << QByteArray("ID3") + junk;
        QTest::newRow("MP3 sync junk") << QByteArray("\xFF\xFB", 2) + junk;
    }

    void bytesThatAreNoAudioDoNothing()
    {
        QFETCH(QByteArray, bytes);
        player.play(wav(50), true);
        for (bool repeat : {false, true}) {
            player.play(bytes, repeat);
            QTRY_VERIFY_WITH_TIMEOUT(!player.playing(), kDecodeDeadlineMs);
            QVERIFY(loudestOver(100) < kSilent); // and what played before is cut off
            QCOMPARE(events.last().kind, SoundEvent::Play);
            QCOMPARE(events.last().bytes, bytes);
            QCOMPARE(events.last().repeat, repeat);
        }
    }

    void observerSeesEveryRequest()
    {
        const QByteArray beep = wav(50);
        player.play(beep, true);
        player.setTuneMode(TuneMode::Loop);
        player.stop();
        player.setTuneMode(TuneMode::DoNotPlay);
        QCOMPARE(events.size(), 4);
        QCOMPARE(events[0].kind, SoundEvent::Play);
        QCOMPARE(events[0].bytes, beep);
        QVERIFY(events[0].repeat);
        QCOMPARE(events[1].kind, SoundEvent::TuneModeSet);
        QCOMPARE(events[1].mode, TuneMode::Loop);
        QCOMPARE(events[2].kind, SoundEvent::Stop);
        QCOMPARE(events[3].kind, SoundEvent::TuneModeSet);
        QCOMPARE(events[3].mode, TuneMode::DoNotPlay);
    }

    // Last: closes the device in the middle of things and opens it again.
    void closeIsSafeAnytimeAndReopens()
    {
        player.setTune(tinyMidi());
        player.setTuneMode(TuneMode::Loop);
        player.play(wav(50), true);
        player.play(longMidi(300, 4), true);
        QTest::qWait(100); // a render under way
        QElapsedTimer clock;
        clock.start();
        player.close();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!player.isOpen());
        QVERIFY(!player.playing());
        QVERIFY(!player.tuneSounding());
        QVERIFY(!SDL_WasInit(SDL_INIT_AUDIO));

        events.clear();
        player.play(wav(50), false);
        player.setTuneMode(TuneMode::Loop);
        player.stop();
        QVERIFY(!player.playing());
        QCOMPARE(events.size(), 3); // requests are still seen
        player.close();

        QVERIFY(player.open());
        Mix_SetPostMix(measureOutput, nullptr);
        QVERIFY(player.tuneSounding()); // the tune and its mode outlive the device
        QVERIFY(loudestOver(300) > kSounding);
        player.play(wav(100), false);
        QVERIFY(player.playing());
    }
};

QTEST_GUILESS_MAIN(SoundPlayerTest)
#include "test_platform_sound.moc"
