#pragma once
// The espeak-ng side of the speech engine: one worker thread owns the library (it is not
// re-entrant), synthesises the latest text handed over and queues its samples on the speech
// device. Kept apart from speech_engine.cpp, which holds what the player sets (voice, volume,
// rate) and prepares the text, so the threading and the library's quirks live in one place.
#include "speech/speech_level.h"
#include "speech/speech_output.h"

#include <espeak-ng/speak_lib.h>

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class SpeechSynthesis {
public:
    // One text to synthesise, with the settings in force when it was handed over.
    struct Job {
        QByteArray utf8;
        QByteArray voice; // espeak-ng voice identifier; empty = the library's default voice
        int volume = 100;
        int wordsPerMinute = espeakRATE_NORMAL;
    };

    // What the library offers once started.
    struct Voices {
        bool ok = false;
        int sampleRate = 0;
        QStringList names;                      // as listed; the Mandarin voice as chineseVoiceName
        QHash<QString, QByteArray> identifiers; // listed name -> espeak-ng identifier
    };

    SpeechSynthesis() = default;
    // Cuts off what sounds, ends the worker and leaves the library to the next engine.
    ~SpeechSynthesis();

    // Takes the library for this engine, starts the worker and the library on it, and opens the
    // speech device. Not ok when another engine holds the library or it cannot start; call once.
    Voices start(const QString& chineseVoiceName);

    // espeak-ng's words a minute for the program's rate, -10..10.
    static int wordsPerMinute(int rate);

    // Loads the voice on the worker now, so that the first text does not wait for its dictionary.
    void preloadVoice(const QByteArray& identifier);
    // Replaces any text still waiting; the one being synthesised has been cut off by cutOff().
    void speak(Job job);
    // Fades the device out and makes any running synthesis give up at its next chunk.
    void cutOff();
    // A text was handed over and not cut off since.
    bool active() const { return active_; }
    // Still waiting for or inside synthesis, or its samples still sounding.
    bool isSpeaking() const;
    // espeak-ng's phoneme mnemonics for the text in the voice; waits for the worker.
    QString phonemes(const QByteArray& utf8, const QByteArray& voice);
    long long samplesProduced() const { return samples_; }
    // Holds the worker before it synthesises the next text.
    void pause(bool paused);

    SpeechSynthesis(const SpeechSynthesis&) = delete;
    SpeechSynthesis& operator=(const SpeechSynthesis&) = delete;

private:
    struct PendingJob {
        Job job;
        unsigned long long generation = 0;
    };
    struct Target;

    void post(std::function<void()> task);
    void run();
    Voices startLibrary(const QString& chineseVoiceName);
    bool useVoice(const QByteArray& identifier);
    void synthesise(const PendingJob& pending);
    static int onSynthesised(short* wav, int count, espeak_EVENT* events);
    bool deliver(Target& target, short* wav, int count);

    bool ownsLibrary_ = false;

    // --- shared with the worker ---
    std::thread worker_;
    std::mutex mutex_; // guards the job slots and flags below
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_; // library queries, run in order
    std::optional<PendingJob> pendingSpeak_;  // texts replace each other, never queue
    bool paused_ = false;
    bool quit_ = false;

    // Held while a chunk is checked and queued, and while a cut-off clears the device, so that
    // no chunk of an outdated text can slip into the device after it was cleared.
    std::mutex audioMutex_;
    SpeechOutput output_;
    std::atomic<unsigned long long> generation_{0}; // bumped by every speak and cut-off
    std::atomic<unsigned long long> finishedGeneration_{0};
    std::atomic<bool> active_{false};
    std::atomic<long long> samples_{0};

    // --- worker thread only ---
    QByteArray loadedVoice_;
    bool voiceLoaded_ = false;
    int loadedWordsPerMinute_ = espeakRATE_NORMAL;
    SpeechLevel level_;
    std::vector<short> scaled_;
};
