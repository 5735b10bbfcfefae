#include "speech/speech_engine.h"

#include "speech/pinyin_converter.h"
#include "speech/speech_output.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>


#include <QHash>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

const QString SpeechEngine::kChineseVoiceName = QStringLiteral("Microsoft Simplified Chinese");

namespace {

// espeak-ng's Mandarin voice that reads Chinese characters as pinyin syllables with tones. The
// plain "cmn" voice of Debian's dictionary spells many characters as English letters instead.
const char kMandarinVoiceFile[] = "cmn-latn-pinyin";

// espeak-ng 1.51 cannot be started again once it has been terminated (the second terminate
// hangs on a stale flag of its internal queue thread), and the program's tests create one engine
// after another. So the library is started once per process by the first engine's worker and
// terminated when the process exits. Only one engine at a time may use it.
std::atomic<bool> g_libraryInUse{false};
bool g_libraryStarted = false; // touched only by the worker of the engine holding g_libraryInUse

void terminateLibraryAtExit()
{
    // An engine still alive at exit may have its worker inside the library: leave it alone then.
    if (!g_libraryInUse.exchange(true))
        espeak_ng_Terminate();
}

// espeak-ng's own range, less its top: at 450 words a minute it switches to another way of
// speeding up that speaks slower than 449 does.
constexpr int kSlowestWpm = 80;
constexpr int kFastestWpm = 449;

// -10..10 over kSlowestWpm..kFastestWpm with 0 at espeak-ng's normal speed. Each half scales the
// speed by one factor per step, so every step is heard as the same change and none is lost to
// rounding (the smallest step is 6 words a minute).
int wordsPerMinute(int rate)
{
    const double end = rate < 0 ? kSlowestWpm : kFastestWpm;
    const double wpm = espeakRATE_NORMAL * std::pow(end / espeakRATE_NORMAL, std::abs(rate) / 10.0);
    return int(std::lround(wpm));
}

// What espeak-ng puts out peaks at full scale; this leaves room under the loudest syllable and
// brings speech to the loudness of the answer sounds and the music.
constexpr int kSpeechGainPercent = 70;
// espeak-ng starts each text with about 12 ms of silence; samples this quiet are skipped until
// the first one that is not, so speech starts when asked.
constexpr int kLeadingSilence = 64;
// espeak-ng hands its samples over in chunks of this length; short chunks reach the device
// sooner after speak().
constexpr int kChunkMilliseconds = 20;

} // namespace

struct SpeechEngine::Impl {
    enum class State { NotStarted, Ready, Failed };

    // One text to synthesise, with the settings in force when it was handed over.
    struct SpeakJob {
        QByteArray utf8;
        QByteArray voice; // espeak-ng voice identifier; empty = the library's default voice
        int volume = 100;
        int wordsPerMinute = espeakRATE_NORMAL;
        unsigned long long generation = 0;
    };

    struct InitResult {
        bool ok = false;
        int sampleRate = 0;
        QStringList names;
        QHash<QString, QByteArray> identifiers;
    };

    // --- GUI thread only ---
    State state = State::NotStarted;
    bool ownsLibrary = false;
    QStringList voiceNames;
    QStringList withheldVoices; // tests: voices to report as not installed
    QHash<QString, QByteArray> voiceIdentifiers; // listed name -> espeak-ng identifier
    QByteArray selectedVoice;
    int volume = 100;
    int rate = 0;
    QString lastText;
    PinyinConverter pinyin;
    std::function<void(const QString&, const QString&)> observer;

    // --- shared with the worker ---
    std::thread worker;
    std::mutex mutex; // guards the job slots and flags below
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks; // library queries, run in order
    std::optional<SpeakJob> pendingSpeak;    // texts replace each other, never queue
    bool paused = false;
    bool quit = false;

    // Held while a chunk is checked and queued, and while stop clears the device, so that no
    // chunk of an outdated text can slip into the device after it was cleared.
    std::mutex audioMutex;
    SpeechOutput output;
    std::atomic<unsigned long long> generation{0}; // bumped by every speak and stop
    std::atomic<unsigned long long> finishedGeneration{0};
    std::atomic<bool> active{false}; // a text was handed over and not stopped since
    std::atomic<long long> samples{0};

    // --- worker thread only ---
    QByteArray loadedVoice;
    bool voiceLoaded = false;
    int loadedWordsPerMinute = espeakRATE_NORMAL;
    std::vector<short> scaled;

    void notify(const QString& event, const QString& text) const
    {
        if (observer)
            observer(event, text);
    }

    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        }
        wake.notify_all();
    }

    // Fades the device out and makes any running synthesis give up at its next chunk.
    void cutOff()
    {
        std::lock_guard lock(audioMutex);
        ++generation;
        active = false;
        output.fadeOut();
    }

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quit || !tasks.empty() || (pendingSpeak && !paused); });
            if (quit)
                break;
            if (!tasks.empty()) {
                auto task = std::move(tasks.front());
                tasks.pop_front();
                lock.unlock();
                task();
                lock.lock();
                continue;
            }
            SpeakJob job = std::move(*pendingSpeak);
            pendingSpeak.reset();
            lock.unlock();
            synthesise(job);
            finishedGeneration = job.generation;
            lock.lock();
        }
        lock.unlock();
        espeak_SetSynthCallback(nullptr);
    }

    InitResult startLibrary()
    {
        InitResult result;
        if (!g_libraryStarted) {
            espeak_ng_InitializePath(nullptr);
            espeak_ng_ERROR_CONTEXT context = nullptr;
            const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
            espeak_ng_ClearErrorContext(&context);
            if (status != ENS_OK)
                return result;
            if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, kChunkMilliseconds, nullptr) != ENS_OK)
                return result;
            g_libraryStarted = true;
            std::atexit(terminateLibraryAtExit);
        }
        espeak_SetSynthCallback(&Impl::onSynthesised);
        // A previous engine may have left another voice or speed behind.
        voiceLoaded = false;
        if (!useVoice(QByteArray()))
            return result;
        espeak_SetParameter(espeakRATE, espeakRATE_NORMAL, 0);
        espeak_SetParameter(espeakVOLUME, 100, 0);
        loadedWordsPerMinute = espeakRATE_NORMAL;

        for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v) {
            const QByteArray identifier((*v)->identifier);
            const QByteArray file = identifier.mid(identifier.lastIndexOf('/') + 1);
            const QString name = file.compare(kMandarinVoiceFile, Qt::CaseInsensitive) == 0
                                     ? kChineseVoiceName
                                     : QString::fromUtf8((*v)->name);
            if (name.isEmpty() || result.identifiers.contains(name))
                continue;
            result.names.append(name);
            result.identifiers.insert(name, identifier);
        }
        result.sampleRate = espeak_ng_GetSampleRate();
        result.ok = result.sampleRate > 0;
        return result;
    }

    // Loading a voice reads its dictionary, so it is done only when the voice changes.
    bool useVoice(const QByteArray& identifier)
    {
        if (voiceLoaded && identifier == loadedVoice)
            return true;
        const char* name = identifier.isEmpty() ? ESPEAKNG_DEFAULT_VOICE : identifier.constData();
        if (espeak_ng_SetVoiceByName(name) != ENS_OK)
            return false;
        loadedVoice = identifier;
        voiceLoaded = true;
        return true;
    }

    void synthesise(const SpeakJob& job)
    {
        if (job.generation != generation)
            return; // stopped or replaced while it waited
        if (!useVoice(job.voice) && !voiceLoaded)
            return;
        if (job.wordsPerMinute != loadedWordsPerMinute) {
            espeak_SetParameter(espeakRATE, job.wordsPerMinute, 0);
            loadedWordsPerMinute = job.wordsPerMinute;
        }
        SynthTarget target{this, &job};
        const espeak_ng_STATUS status =
            espeak_ng_Synthesize(job.utf8.constData(), size_t(job.utf8.size()) + 1, 0, POS_CHARACTER,
                                 0, espeakCHARS_UTF8, nullptr, &target);
        if (status == ENS_SPEECH_STOPPED) {
            // An abandoned text leaves its unread rest in espeak-ng's reader, and the next phoneme
            // query would start with it. Running an empty text to its end resets the reader; its
            // few samples of silence go nowhere.
            espeak_ng_Synthesize("", 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        }
    }

    struct SynthTarget {
        Impl* engine;
        const SpeakJob* job;
        bool heard = false; // a sample above the leading silence has been delivered
    };

    // Called by espeak-ng on the worker for every chunk; returning 1 abandons the text. Chunks
    // without a target are discarded.
    static int onSynthesised(short* wav, int count, espeak_EVENT* events)
    {
        auto* target = events ? static_cast<SynthTarget*>(events->user_data) : nullptr;
        if (!target)
            return 0;
        return target->engine->deliver(*target, wav, count) ? 0 : 1;
    }

    bool deliver(SynthTarget& target, short* wav, int count)
    {
        const SpeakJob& job = *target.job;
        std::lock_guard lock(audioMutex);
        if (job.generation != generation)
            return false;
        if (!wav || count <= 0)
            return true;
        samples += count;
        if (!target.heard) {
            const short* first = std::find_if(wav, wav + count, [](short s) { return std::abs(s) > kLeadingSilence; });
            target.heard = first != wav + count;
            count -= int(first - wav);
            wav += first - wav;
        }
        if (count == 0)
            return true;
        const int gain = job.volume * kSpeechGainPercent;
        scaled.resize(size_t(count));
        std::transform(wav, wav + count, scaled.begin(), [gain](short s) { return short(s * gain / 10000); });
        output.queue(scaled.data(), count);
        return true;
    }
};

SpeechEngine::SpeechEngine() : d(std::make_unique<Impl>()) {}

SpeechEngine::~SpeechEngine()
{
    if (d->worker.joinable()) {
        d->cutOff();
        {
            std::lock_guard lock(d->mutex);
            d->quit = true;
        }
        d->wake.notify_all();
        d->worker.join();
    }
    if (d->ownsLibrary)
        g_libraryInUse = false;
}

bool SpeechEngine::initialise()
{
    if (d->state != Impl::State::NotStarted)
        return d->state == Impl::State::Ready;
    d->state = Impl::State::Failed;
    if (g_libraryInUse.exchange(true))
        return false; // another engine is speaking with the library
    d->ownsLibrary = true;

    d->worker = std::thread([this] { d->run(); });
    std::promise<Impl::InitResult> started;
    auto result = started.get_future();
    d->post([this, &started] { started.set_value(d->startLibrary()); });
    Impl::InitResult init = result.get();
    if (!init.ok)
        return false;

    d->voiceNames = init.names;
    d->voiceIdentifiers = init.identifiers;
    d->output.open(init.sampleRate);
    d->state = Impl::State::Ready;
    return true;
}

QStringList SpeechEngine::listVoices() const
{
    QStringList names = d->voiceNames;
    for (const QString& withheld : d->withheldVoices)
        names.removeAll(withheld);
    return names;
}

void SpeechEngine::withholdVoice(const QString& name)
{
    d->withheldVoices.append(name);
}

bool SpeechEngine::selectVoice(const QString& name)
{
    d->notify(QStringLiteral("voice"), name);
    const auto found = d->voiceIdentifiers.constFind(name);
    if (d->state != Impl::State::Ready || found == d->voiceIdentifiers.cend())
        return false;
    d->selectedVoice = *found;
    // Load it now, so that the first text does not wait for the dictionary.
    const QByteArray identifier = *found;
    d->post([this, identifier] { d->useVoice(identifier); });
    return true;
}

void SpeechEngine::setVolume(int volume)
{
    d->volume = std::clamp(volume, 0, 100);
}

void SpeechEngine::setRate(int rate)
{
    d->rate = std::clamp(rate, -10, 10);
}

int SpeechEngine::volume() const
{
    return d->volume;
}

int SpeechEngine::rate() const
{
    return d->rate;
}

void SpeechEngine::speak(int option, const QString& text)
{
    (void)option; // always 0: plain text, spoken at once
    d->lastText = text;
    d->cutOff();
    if (!text.isEmpty() && d->state == Impl::State::Ready) {
        Impl::SpeakJob job;
        job.utf8 = d->pinyin.convert(text).toUtf8();
        job.voice = d->selectedVoice;
        job.volume = d->volume;
        job.wordsPerMinute = wordsPerMinute(d->rate);
        {
            std::lock_guard lock(d->mutex);
            job.generation = d->generation;
            d->active = true;
            d->pendingSpeak = std::move(job);
        }
        d->wake.notify_all();
    }
    d->notify(QStringLiteral("speak"), text);
}

void SpeechEngine::stop()
{
    const QString cut = isSpeaking() ? d->lastText : QString();
    if (d->active)
        d->cutOff();
    d->notify(QStringLiteral("stop"), cut);
}

bool SpeechEngine::isSpeaking() const
{
    if (!d->active)
        return false;
    if (d->finishedGeneration != d->generation)
        return true; // still waiting for or inside synthesis
    return d->output.sounding();
}

QString SpeechEngine::phonemes(const QString& text)
{
    if (d->state != Impl::State::Ready || text.isEmpty())
        return QString();
    std::promise<QString> answer;
    auto result = answer.get_future();
    const QByteArray utf8 = text.toUtf8();
    const QByteArray voice = d->selectedVoice;
    d->post([this, &answer, utf8, voice] {
        QStringList clauses;
        if (d->useVoice(voice)) {
            const void* next = utf8.constData();
            while (next) {
                if (const char* clause = espeak_TextToPhonemes(&next, espeakCHARS_UTF8, 0))
                    clauses.append(QString::fromUtf8(clause).trimmed());
                else
                    break;
            }
        }
        clauses.removeAll(QString());
        answer.set_value(clauses.join(QLatin1Char(' ')));
    });
    return result.get();
}

bool SpeechEngine::addReading(const QString& word, const QString& markedPinyin)
{
    return d->pinyin.addReading(word, markedPinyin);
}

QString SpeechEngine::spokenForm(const QString& text) const
{
    return d->pinyin.convert(text);
}

QString SpeechEngine::lastSpokenText() const
{
    return d->lastText;
}

long long SpeechEngine::samplesProduced() const
{
    return d->samples;
}

void SpeechEngine::setObserver(std::function<void(const QString& event, const QString& text)> observer)
{
    d->observer = std::move(observer);
}

void SpeechEngine::pauseSynthesis(bool paused)
{
    {
        std::lock_guard lock(d->mutex);
        d->paused = paused;
    }
    d->wake.notify_all();
}
