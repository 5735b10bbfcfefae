#pragma once
// Recorders of what the program asks of its desktop, over the platform library alone: scripted
// message boxes and a sound log. The boxes put an Outside in force while they live, over the
// running program's, so they answer whenever they are made.
#include "platform/message_box.h"
#include "platform/outside.h"
#include "platform/sound_player.h"

#include <QList>

#include <functional>

// Records every message box and answers it from a queue (OK, or No for a question, when
// the queue is empty).
class ScriptedBoxes {
public:
    ScriptedBoxes();
    void answerNext(platform::BoxAnswer answer) { answers_.append(answer); }
    // Runs fn when the next box opens, before it is answered (to look at the state then).
    void onNextBox(std::function<void(const platform::BoxRequest&)> fn) { onBox_ = std::move(fn); }
    const QList<platform::BoxRequest>& boxes() const { return boxes_; }
    int count() const { return boxes_.size(); }
    const platform::BoxRequest& last() const { return boxes_.last(); }
    // Forgets the boxes, the queued answers and a callback still waiting: a test that failed
    // before its box opened must not leave a lambda over its dead locals to the next test.
    void clear();

private:
    platform::BoxAnswer answer(const platform::BoxRequest& request);

    QList<platform::BoxRequest> boxes_;
    QList<platform::BoxAnswer> answers_;
    std::function<void(const platform::BoxRequest&)> onBox_;
    platform::ScopedOutside inForce_; // last: gone before the lists it fills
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
