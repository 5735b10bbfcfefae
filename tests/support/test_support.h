#pragma once
// Shared test helpers: scripted message boxes, a sound log, and running the program's
// start-up in-process with the splash closed by its own ticks.
#include "platform/message_box.h"
#include "platform/sound_player.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class Program;
class 窗口_主界面;
namespace builder {
struct Country;
}

// Records every message box and answers it from a queue (OK, or No for a question, when
// the queue is empty).
class ScriptedBoxes {
public:
    ScriptedBoxes();
    ~ScriptedBoxes();
    void answerNext(platform::BoxAnswer answer) { answers_.append(answer); }
    // Runs fn when the next box opens, before it is answered (to look at the state then).
    void onNextBox(std::function<void(const platform::BoxRequest&)> fn) { onBox_ = std::move(fn); }
    const QList<platform::BoxRequest>& boxes() const { return boxes_; }
    int count() const { return boxes_.size(); }
    const platform::BoxRequest& last() const { return boxes_.last(); }
    void clear() { boxes_.clear(); }

private:
    QList<platform::BoxRequest> boxes_;
    QList<platform::BoxAnswer> answers_;
    std::function<void(const platform::BoxRequest&)> onBox_;
};

// Records every request made of the sound playback.
class SoundLog {
public:
    SoundLog();
    ~SoundLog();
    const QList<platform::SoundEvent>& events() const { return events_; }
    int count(platform::SoundEvent::Kind kind) const;
    void clear() { events_.clear(); }

private:
    QList<platform::SoundEvent> events_;
};

// Runs the program's start-up like the real process, minus the event loop.
class ProgramRun {
public:
    // programDir: where data.EDB / data.EDT / USER.ini are looked for; default the real build.
    explicit ProgramRun(const QString& programDir = QString());
    ~ProgramRun();
    // The created handler's result: false when the program would have ended.
    bool start();
    窗口_主界面* window() const;
    // Ends the program as the exit button does.
    void exit();

private:
    std::unique_ptr<Program> program_;
    bool started_ = false;
};

namespace testing {
// The real build's program directory (holds data.EDB, data.EDT, help.chm).
QString binDir();
// Finds a top-level window by its objectName.
QWidget* topLevel(const QString& objectName);
// The docked child window, if its objectName matches.
QWidget* docked(const QString& objectName);
// Runs pending deferred deletes and posted calls, and waits for worker threads.
void settle();
// Clicks a button-like widget found by name under parent.
void click(QWidget* parent, const QString& name);
// Makes a database fixture of the first n countries of the real table in dir, with flags;
// adjust may change the records (anthems, broken flags) before they are written.
bool makeFixtureDatabase(const QString& dir, int n,
                         const std::function<void(QList<builder::Country>&)>& adjust = {});
// The same with the countries of the given codes, in the table's order; look-alike pairs
// among them are kept.
bool makeFixtureDatabase(const QString& dir, const QStringList& codes);
} // namespace testing
