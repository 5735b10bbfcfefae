#pragma once
// The text-to-speech engine over espeak-ng.
//
// The program's voice name "Microsoft Simplified Chinese" stands for espeak-ng's Mandarin
// voice cmn-latn-pinyin. espeak-ng is not re-entrant, so one worker thread owns it; speak()
// only hands the text over and returns at once. Speech plays on an audio device of its own,
// independent of the sound playback and the tune.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class SpeechEngine {
public:
    static const QString kChineseVoiceName; // "Microsoft Simplified Chinese"

    SpeechEngine();  // Create
    ~SpeechEngine(); // Destroy

    // Starts espeak-ng and makes the voice list available. Returns false when the engine
    // cannot run; every other call then does nothing.
    bool initialise();
    QStringList listVoices() const;
    bool selectVoice(const QString& name);

    void setVolume(int volume); // 0..100
    void setRate(int rate);     // -10..10, 0 = normal speed
    int volume() const;
    int rate() const;

    // option is always 0 in the program. Empty text speaks nothing.
    void speak(int option, const QString& text);
    void stop();
    bool isSpeaking() const;

    // What speak() hands espeak-ng for a text: Chinese turned into toned pinyin, read from the
    // word dictionary (country names included, see speech/README.md).
    QString spokenForm(const QString& text) const;

    // For tests and benchmarks.
    QString phonemes(const QString& text); // espeak-ng's phoneme mnemonics
    QString lastSpokenText() const;        // the text of the latest speak()
    long long samplesProduced() const;     // audio samples synthesised since creation
    // Called on the caller's thread for every call: "speak" with the text (empty included),
    // "stop" with the text it cut off (empty when nothing sounded), "voice" with the name asked for.
    void setObserver(std::function<void(const QString& event, const QString& text)> observer);
    // Holds the worker before it synthesises the next text, so a test can see that speak()
    // returned without waiting; release with pauseSynthesis(false).
    void pauseSynthesis(bool paused);
    // Leaves a voice out of listVoices(), as on a machine where it is not installed.
    void withholdVoice(const QString& name);

    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
