// SpeechEngine's calls: the voice list, what the player sets, and the text prepared for speaking
// (Chinese turned into toned pinyin). The espeak-ng worker that synthesises it lives in
// speech_synthesis.cpp.
#include "speech/speech_engine.h"

#include "speech/pinyin_converter.h"
#include "speech/speech_synthesis.h"

#include <QHash>

#include <algorithm>

const QString SpeechEngine::kChineseVoiceName = QStringLiteral("Microsoft Simplified Chinese");

struct SpeechEngine::Impl {
    enum class State { NotStarted, Ready, Failed };

    State state = State::NotStarted;
    QStringList voiceNames;
    QStringList withheldVoices;                  // tests: voices to report as not installed
    QHash<QString, QByteArray> voiceIdentifiers; // listed name -> espeak-ng identifier
    QByteArray selectedVoice;
    int volume = 100;
    int rate = 0;
    QString lastText;
    PinyinConverter pinyin;
    std::function<void(const QString&, const QString&)> observer;
    SpeechSynthesis synthesis;

    void notify(const QString& event, const QString& text) const
    {
        if (observer)
            observer(event, text);
    }
};

SpeechEngine::SpeechEngine() : d(std::make_unique<Impl>()) {}

SpeechEngine::~SpeechEngine() = default;

bool SpeechEngine::initialise()
{
    if (d->state != Impl::State::NotStarted)
        return d->state == Impl::State::Ready;
    d->state = Impl::State::Failed;
    const SpeechSynthesis::Voices voices = d->synthesis.start(kChineseVoiceName);
    if (!voices.ok)
        return false;
    d->voiceNames = voices.names;
    d->voiceIdentifiers = voices.identifiers;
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
    d->synthesis.preloadVoice(*found);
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
    d->synthesis.cutOff();
    if (!text.isEmpty() && d->state == Impl::State::Ready) {
        SpeechSynthesis::Job job;
        job.utf8 = d->pinyin.convert(text).toUtf8();
        job.voice = d->selectedVoice;
        job.volume = d->volume;
        job.wordsPerMinute = SpeechSynthesis::wordsPerMinute(d->rate);
        d->synthesis.speak(std::move(job));
    }
    d->notify(QStringLiteral("speak"), text);
}

void SpeechEngine::stop()
{
    const QString cut = isSpeaking() ? d->lastText : QString();
    if (d->synthesis.active())
        d->synthesis.cutOff();
    d->notify(QStringLiteral("stop"), cut);
}

bool SpeechEngine::isSpeaking() const
{
    return d->synthesis.isSpeaking();
}

QString SpeechEngine::phonemes(const QString& text)
{
    if (d->state != Impl::State::Ready || text.isEmpty())
        return QString();
    return d->synthesis.phonemes(text.toUtf8(), d->selectedVoice);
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
    return d->synthesis.samplesProduced();
}

void SpeechEngine::setObserver(std::function<void(const QString& event, const QString& text)> observer)
{
    d->observer = std::move(observer);
}

void SpeechEngine::pauseSynthesis(bool paused)
{
    d->synthesis.pause(paused);
}
