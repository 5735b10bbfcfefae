// The speech engine over the real espeak-ng, playing on SDL's dummy audio driver (real time, no
// sound card). "Audio" here means samples synthesised and queued on the engine's own device.
#include "speech/speech_engine.h"
#include "speech/speech_level.h"

#include <SDL.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const QString kPrompt = QStringLiteral("您未选择国家，请您选择一个国家。");
const QString kLongText = QStringLiteral("中华人民共和国，圣多美和普林西比，刚果（金），美国。");
// Minutes of speech whose synthesis alone runs long enough to be interrupted.
const QString kManyMinutes = kLongText.repeated(60);
// A minute of one voiced syllable after another, with no silence inside.
const QString kHummed = QStringLiteral("妈").repeated(300);
constexpr int kDeadlineMs = 10000; // generous for the sanitizer build; normally well under 1 s
// What a stop leaves queued: the next 6 ms at 22050 Hz, ramped down to silence.
constexpr int kFadeSamples = 22050 * 6 / 1000;
constexpr Uint32 kFadeTailBytes = kFadeSamples * sizeof(short);

// Audio queued on every open SDL device. The engine does not expose its device; SDL numbers
// devices from 2 upwards (1 is the legacy device), and this process opens no other.
Uint32 queuedBytes()
{
    Uint32 total = 0;
    for (SDL_AudioDeviceID id = 1; id <= 16; ++id)
        total += SDL_GetQueuedAudioSize(id);
    return total;
}

// Bytes the audio device has taken but SDL's disk driver may not have written to its file yet:
// the file's stdio buffer (the file system's block size; 4096 bytes, some 90 ms of speech, here)
// and the device buffer being filled (256 samples; counted with room to spare).
qint64 notYetInFile(const QString& file)
{
    struct stat st {};
    const bool known = ::stat(QFile::encodeName(file).constData(), &st) == 0 && st.st_blksize > 0;
    return (known ? qint64(st.st_blksize) : qint64(BUFSIZ)) + 4096;
}

int hanCount(const QString& text)
{
    int n = 0;
    for (QChar c : text)
        n += (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) ? 1 : 0;
    return n;
}

// espeak-ng's output length for one text varies by a few percent from one utterance to the next,
// so "the same text" means within a fifth; a queued or leftover text adds far more.
bool aboutTheSame(long long samples, long long alone)
{
    return alone > 0 && std::llabs(samples - alone) * 5 <= alone;
}

struct Event {
    QString name, text;
};

} // namespace

class SpeechEngineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SpeechEngine> engine;
    QList<Event> events;

    std::unique_ptr<SpeechEngine> chineseEngine()
    {
        auto e = std::make_unique<SpeechEngine>();
        if (e->initialise())
            e->selectVoice(SpeechEngine::kChineseVoiceName);
        return e;
    }

    // An engine whose device is SDL's disk driver, writing what it plays into file.
    void useEngineWritingTo(const QString& file)
    {
        engine.reset();
        const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", file.toUtf8());
        engine = chineseEngine();
        qputenv("SDL_AUDIODRIVER", driver);
    }

    // An engine whose audio cannot start: texts are synthesised at full speed and never played,
    // so isSpeaking() ends with the synthesis. SDL's audio closes with the previous engine.
    void useSilentEngine()
    {
        engine.reset();
        const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        engine = chineseEngine();
        if (driver.isNull())
            qunsetenv("SDL_AUDIODRIVER");
        else
            qputenv("SDL_AUDIODRIVER", driver);
    }

    // Speaks a text to its end and returns the samples it took, or -1 if it never ended.
    long long samplesOf(const QString& text)
    {
        const long long before = engine->samplesProduced();
        engine->speak(0, text);
        if (!QTest::qWaitFor([this] { return !engine->isSpeaking(); }, kDeadlineMs))
            return -1;
        return engine->samplesProduced() - before;
    }

private slots:
    void init()
    {
        engine = chineseEngine();
        QVERIFY(engine->listVoices().size() > 1);
        events.clear();
        engine->setObserver([this](const QString& name, const QString& text) { events.append({name, text}); });
    }

    void cleanup() { engine.reset(); }

    void voiceListNamesTheMandarinVoiceOnce()
    {
        const QStringList voices = engine->listVoices();
        QCOMPARE(voices.count(SpeechEngine::kChineseVoiceName), 1);
        QVERIFY(!voices.contains(QStringLiteral("Chinese (Mandarin, latin as Pinyin)")));
        QVERIFY(voices.contains(QStringLiteral("Chinese (Mandarin, latin as English)")));
        QVERIFY(!engine->selectVoice(QStringLiteral("microsoft simplified chinese"))); // exact match only
        QVERIFY(engine->selectVoice(SpeechEngine::kChineseVoiceName));
    }

    void speakReturnsBeforeSynthesis()
    {
        engine->pauseSynthesis(true);
        const long long before = engine->samplesProduced();
        engine->speak(0, QStringLiteral("中国"));
        QCOMPARE(engine->samplesProduced(), before);
        QVERIFY(engine->isSpeaking());
        QCOMPARE(engine->lastSpokenText(), QStringLiteral("中国"));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].name, QStringLiteral("speak"));
        QCOMPARE(events[0].text, QStringLiteral("中国"));

        engine->pauseSynthesis(false);
        QTRY_VERIFY_WITH_TIMEOUT(engine->samplesProduced() > before, kDeadlineMs);
        // The first chunk may be all leading silence, which is counted but dropped.
        QVERIFY(QTest::qWaitFor([] { return queuedBytes() > 0; }, kDeadlineMs));
        QVERIFY(engine->isSpeaking()); // the queued audio has not played out yet
        QTRY_VERIFY_WITH_TIMEOUT(!engine->isSpeaking(), kDeadlineMs);
        QCOMPARE(queuedBytes(), Uint32(0));
    }

    void stopSilencesAndTheNextTextStandsAlone()
    {
        engine->setRate(10); // short audio, short waits
        const long long alone = samplesOf(QStringLiteral("美国"));
        QVERIFY(alone > 0);
        const QString china = engine->phonemes(QStringLiteral("中国"));

        // Stopped while its synthesis is still running: nothing more comes of the old text.
        engine->speak(0, kManyMinutes);
        QVERIFY(QTest::qWaitFor([] { return queuedBytes() > 0; }, kDeadlineMs));
        engine->stop();
        QVERIFY(!engine->isSpeaking());
        QVERIFY(queuedBytes() <= kFadeTailBytes);
        const long long atStop = engine->samplesProduced();
        QTest::qWait(50);
        QCOMPARE(engine->samplesProduced(), atStop);
        QVERIFY(queuedBytes() <= kFadeTailBytes);
        QCOMPARE(engine->phonemes(QStringLiteral("中国")), china); // no rest of the old text

        engine->speak(0, QStringLiteral("美国"));
        QTRY_VERIFY_WITH_TIMEOUT(!engine->isSpeaking(), kDeadlineMs);
        QVERIFY(aboutTheSame(engine->samplesProduced() - atStop, alone));
    }

    void speakReplacesInsteadOfQueueing()
    {
        engine->setRate(10);
        const long long alone = samplesOf(QStringLiteral("美国"));

        // Both handed over before the worker looks: only the second is synthesised.
        engine->pauseSynthesis(true);
        engine->speak(0, kLongText);
        engine->speak(0, QStringLiteral("美国"));
        long long before = engine->samplesProduced();
        engine->pauseSynthesis(false);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->isSpeaking(), kDeadlineMs);
        QVERIFY(aboutTheSame(engine->samplesProduced() - before, alone));

        // Cut off in the middle: neither its queued audio nor its synthesis goes on.
        engine->speak(0, kManyMinutes);
        QVERIFY(QTest::qWaitFor([] { return queuedBytes() > 0; }, kDeadlineMs));
        before = engine->samplesProduced();
        engine->speak(0, QStringLiteral("美国"));
        // The old text may still hand over a chunk or two before speak() has cut it off, and the
        // new one may have begun by now: the new text's samples lie between these two counts.
        const long long afterSpeak = engine->samplesProduced();
        QVERIFY(queuedBytes() <= Uint32(2 * (afterSpeak - before)) + kFadeTailBytes);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->isSpeaking(), kDeadlineMs);
        const long long end = engine->samplesProduced();
        QVERIFY2(
            (end - afterSpeak) * 5 <= alone * 6 && (end - before) * 5 >= alone * 4,
            qPrintable(QStringLiteral("%1..%2 samples, alone %3").arg(end - afterSpeak).arg(end - before).arg(alone)));
    }

    void stopWithNothingSpokenChangesNothing()
    {
        engine->stop();
        QVERIFY(!engine->isSpeaking());
        QCOMPARE(engine->samplesProduced(), 0LL);
        QCOMPARE(events.size(), 1); // the call is still reported
        QCOMPARE(events[0].name, QStringLiteral("stop"));
    }

    void emptyTextSpeaksNothing()
    {
        engine->speak(0, kLongText);
        QTRY_VERIFY_WITH_TIMEOUT(queuedBytes() > 0, kDeadlineMs);
        engine->speak(0, QString());
        const long long atEmpty = engine->samplesProduced();
        QVERIFY(!engine->isSpeaking());
        QVERIFY(queuedBytes() <= kFadeTailBytes);
        QTest::qWait(50);
        QCOMPARE(engine->samplesProduced(), atEmpty);
        QCOMPARE(engine->lastSpokenText(), QString());
        QCOMPARE(events.last().name, QStringLiteral("speak"));
    }

    void mandarinSyllables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("中国") << QStringLiteral("中国");
        QTest::newRow("美国") << QStringLiteral("美国");
        QTest::newRow("full-width brackets") << QStringLiteral("刚果（金）");
        QTest::newRow("long name") << QStringLiteral("圣多美和普林西比");
        QTest::newRow("prompt") << kPrompt;
    }

    void mandarinSyllables()
    {
        QFETCH(QString, text);
        const QString phonemes = engine->phonemes(text);
        QVERIFY2(!phonemes.contains(QStringLiteral("(en)")), qPrintable(phonemes));
        // One syllable per character, each with its tone number and nothing spelled or counted.
        static const QRegularExpression syllable(QStringLiteral("^[^\\d]+[1-5]{2,3}[^\\d]*$"));
        QStringList syllables;
        for (QString token : phonemes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            token.remove(QStringLiteral("_|"));
            token.remove(QLatin1Char('|'));
            if (!token.isEmpty())
                syllables << token;
        }
        QCOMPARE(syllables.size(), hanCount(text));
        for (const QString& s : syllables)
            QVERIFY2(syllable.match(s).hasMatch(), qPrintable(phonemes));
    }

    void bracketedNameIsSynthesised()
    {
        useSilentEngine();
        QVERIFY(samplesOf(QStringLiteral("刚果（金）")) > samplesOf(QStringLiteral("刚果")));
    }

    void volumeAndRateClamp_data()
    {
        QTest::addColumn<int>("volumeIn");
        QTest::addColumn<int>("volumeOut");
        QTest::addColumn<int>("rateIn");
        QTest::addColumn<int>("rateOut");
        QTest::newRow("inside") << 55 << 55 << -2 << -2;
        QTest::newRow("ends") << 0 << 0 << 10 << 10;
        QTest::newRow("below") << -5 << 0 << -11 << -10;
        QTest::newRow("above") << 150 << 100 << 99 << 10;
    }

    void volumeAndRateClamp()
    {
        QCOMPARE(engine->volume(), 100); // the engine's own defaults until set
        QCOMPARE(engine->rate(), 0);
        QFETCH(int, volumeIn);
        QFETCH(int, rateIn);
        engine->setVolume(volumeIn);
        engine->setRate(rateIn);
        QTEST(engine->volume(), "volumeOut");
        QTEST(engine->rate(), "rateOut");
    }

    // Every one of the 21 steps is faster than the one below it, counted in samples.
    void everyRateStepIsFaster()
    {
        useSilentEngine();
        const QString text = QStringLiteral("中华人民共和国，美利坚合众国");
        QList<long long> lengths;
        for (int rate = -10; rate <= 10; ++rate) {
            engine->setRate(rate);
            lengths << samplesOf(text);
        }
        QString shown;
        for (long long n : lengths)
            shown += QString::number(n) + QLatin1Char(' ');
        for (int i = 1; i < lengths.size(); ++i)
            QVERIFY2(lengths[i] > 0 && lengths[i] < lengths[i - 1], qPrintable(shown));
        // The slowest step is about 175/80 times normal speed, the fastest 175/449 of it.
        const double slow = double(lengths.first()) / lengths[10];
        const double fast = double(lengths.last()) / lengths[10];
        QVERIFY2(slow > 1.6 && slow < 2.6 && fast > 0.2 && fast < 0.5, qPrintable(shown));
        // Muted speech is still synthesised in full.
        engine->setRate(0);
        engine->setVolume(0);
        QVERIFY(aboutTheSame(samplesOf(text), lengths[10]));
    }

    // On SDL's disk driver the played samples land in a file. With the device held, a stop
    // leaves only the ramp behind: each sample within a straight line down to zero, then none.
    void stopRampsDownInsteadOfCutting()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("speech.raw"));
        useEngineWritingTo(file);
        const auto fileSize = [&file] { return QFileInfo(file).size(); };
        // Voiced without a break: espeak-ng's pauses and stop consonants are runs of exact zeros,
        // and a stop inside one would leave nothing to ramp.
        engine->speak(0, kHummed);
        QVERIFY(QTest::qWaitFor([&] { return fileSize() > 22050; }, kDeadlineMs));
        SDL_AudioDeviceID device = 0;
        for (SDL_AudioDeviceID id = 1; id <= 16 && !device; ++id)
            device = SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING ? id : 0;
        QVERIFY(device);
        // A paused device goes on writing silence. What it took before the pause reaches the
        // file once that much more has come out; from then on the file grows by silence only.
        SDL_PauseAudioDevice(device, 1);
        const qint64 unwritten = notYetInFile(file);
        const qint64 atPause = fileSize();
        QVERIFY(QTest::qWaitFor([&] { return fileSize() >= atPause + unwritten; }, kDeadlineMs));
        const qint64 atStop = fileSize();
        engine->stop();
        SDL_PauseAudioDevice(device, 0);
        // The silence still on its way, then the ramp, then enough to be sure nothing follows.
        const qint64 end = atStop + unwritten + 8192;
        QVERIFY(QTest::qWaitFor([&] { return fileSize() >= end; }, kDeadlineMs));
        engine.reset();

        QFile played(file);
        QVERIFY(played.open(QIODevice::ReadOnly));
        played.seek(atStop);
        const QByteArray rest = played.read(end - atStop);
        // A paused device writes silence, so the ramp comes after some zeros.
        const auto* samples = reinterpret_cast<const short*>(rest.constData());
        int count = int(rest.size() / 2);
        while (count > 0 && *samples == 0) {
            ++samples;
            --count;
        }
        int loudest = 0;
        for (int i = 0; i < count; ++i) {
            const int line = 32767 * std::max(0, kFadeSamples - i) / kFadeSamples + 64;
            QVERIFY2(std::abs(samples[i]) <= line, qPrintable(QStringLiteral("sample %1: %2").arg(i).arg(samples[i])));
            loudest = std::max(loudest, std::abs(int(samples[i])));
        }
        QVERIFY(loudest > 0); // it did stop mid-speech, not in a pause of the device's making
    }

    // The gain that brings speech to the music's loudness, and the limiter that keeps it from
    // clipping: quiet samples come out scaled by volume and gain exactly, full-scale ones never
    // above the ceiling, and every sample comes out once, in order, when the text ends.
    void levelScalesAndNeverClips_data()
    {
        QTest::addColumn<double>("amplitude"); // of full scale
        QTest::addColumn<int>("volume");
        QTest::newRow("quiet, full volume") << 0.25 << 100;
        QTest::newRow("quiet, half volume") << 0.25 << 50;
        QTest::newRow("full scale") << 1.0 << 100;
        QTest::newRow("full scale, half volume") << 1.0 << 50;
        QTest::newRow("muted") << 1.0 << 0;
    }

    void levelScalesAndNeverClips()
    {
        QFETCH(double, amplitude);
        QFETCH(int, volume);
        // A 220 Hz tone with a loud 5 ms burst inside, in chunks as espeak-ng hands them over.
        std::vector<short> in(22050);
        for (size_t i = 0; i < in.size(); ++i) {
            const double burst = (i >= 11000 && i < 11110) ? 1.0 : 0.6;
            in[i] = short(std::lround(32767 * amplitude * burst * std::sin(2 * M_PI * 220 * double(i) / 22050)));
        }
        SpeechLevel level(22050);
        std::vector<short> out;
        for (size_t at = 0; at < in.size(); at += 441)
            level.process(in.data() + at, int(std::min<size_t>(441, in.size() - at)), volume, out);
        QVERIFY(out.size() < in.size()); // the look-ahead holds the last few back
        level.flush(out);
        QCOMPARE(out.size(), in.size());
        const double scale = volume / 100.0 * SpeechLevel::kGain;
        int loudest = 0;
        bool exact = true;
        for (size_t i = 0; i < in.size(); ++i) {
            loudest = std::max(loudest, std::abs(int(out[i])));
            exact = exact && std::abs(out[i] - in[i] * scale) <= 1.0;
        }
        QVERIFY2(loudest <= SpeechLevel::kCeilingSample, qPrintable(QString::number(loudest)));
        if (32767 * amplitude * scale <= SpeechLevel::kCeilingSample)
            QVERIFY(exact); // the limiter never touched it
        else
            QVERIFY2(loudest > SpeechLevel::kCeilingSample * 0.95, qPrintable(QString::number(loudest)));
    }

    // What the device plays for a real text: louder than the 70 % of full scale speech used to
    // peak at, never above the limiter's ceiling.
    void playedSpeechIsLoudWithoutClipping()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("speech.raw"));
        useEngineWritingTo(file);
        engine->speak(0, kLongText);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->isSpeaking(), kDeadlineMs);
        // Everything has gone to the device; what it took reaches the file once that much more has.
        const qint64 taken = QFileInfo(file).size() + notYetInFile(file);
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(file).size() >= taken; }, kDeadlineMs));
        engine.reset();
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        const auto* samples = reinterpret_cast<const short*>(bytes.constData());
        int loudest = 0;
        for (qsizetype i = 0; i < bytes.size() / 2; ++i)
            loudest = std::max(loudest, std::abs(int(samples[i])));
        QVERIFY2(loudest <= SpeechLevel::kCeilingSample, qPrintable(QString::number(loudest)));
        QVERIFY2(loudest > 32767 * 70 / 100, qPrintable(QString::number(loudest)));
    }

    void enginesOneAfterAnother()
    {
        // Only one engine at a time drives the library.
        SpeechEngine second;
        QVERIFY(!second.initialise());
        QVERIFY(second.listVoices().isEmpty());
        second.speak(0, QStringLiteral("中国"));
        QVERIFY(!second.isSpeaking());

        engine.reset();
        for (int round = 0; round < 2; ++round) {
            engine.reset();
            engine = chineseEngine();
            QVERIFY(engine->listVoices().contains(SpeechEngine::kChineseVoiceName));
            QVERIFY(engine->phonemes(QStringLiteral("中国")).contains(QStringLiteral("uo35")));
            engine->speak(0, QStringLiteral("中国"));
            QTRY_VERIFY_WITH_TIMEOUT(engine->samplesProduced() > 0, kDeadlineMs);
        }
        // A fresh engine starts from espeak-ng's default voice, not the last one selected.
        engine.reset();
        engine = std::make_unique<SpeechEngine>();
        QVERIFY(engine->initialise());
        QVERIFY(engine->phonemes(QStringLiteral("hello")).contains(QStringLiteral("l")));
        QVERIFY(!engine->phonemes(QStringLiteral("hello")).contains(QStringLiteral("55")));
    }

    void withoutAudioDeviceSynthesisStillRuns()
    {
        useSilentEngine();
        const long long before = engine->samplesProduced();
        engine->speak(0, QStringLiteral("中国"));
        QTRY_VERIFY_WITH_TIMEOUT(engine->samplesProduced() > before, kDeadlineMs);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->isSpeaking(), kDeadlineMs);
        QCOMPARE(queuedBytes(), Uint32(0));
        engine->stop();
    }
};

QTEST_GUILESS_MAIN(SpeechEngineTest)
#include "test_speech_engine.moc"
