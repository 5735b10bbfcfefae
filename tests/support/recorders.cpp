#include "tests/support/recorders.h"

#include <algorithm>

ScriptedBoxes::ScriptedBoxes()
    : inForce_({.boxes = [this](const platform::BoxRequest& request) { return answer(request); }})
{}

platform::BoxAnswer ScriptedBoxes::answer(const platform::BoxRequest& request)
{
    boxes_.append(request);
    if (onBox_) {
        auto fn = std::move(onBox_);
        onBox_ = nullptr;
        fn(request);
    }
    if (!answers_.isEmpty())
        return answers_.takeFirst();
    return request.buttons == platform::BoxButtons::YesNo ? platform::BoxAnswer::No : platform::BoxAnswer::Ok;
}

void ScriptedBoxes::clear()
{
    boxes_.clear();
    answers_.clear();
    onBox_ = nullptr;
}

SoundLog::SoundLog()
{
    platform::SoundPlayer::instance().setObserver([this](const platform::SoundEvent& event) { events_.append(event); });
}

SoundLog::~SoundLog()
{
    platform::SoundPlayer::instance().setObserver({});
}

int SoundLog::count(platform::SoundEvent::Kind kind) const
{
    return int(std::count_if(events_.begin(), events_.end(),
                             [kind](const platform::SoundEvent& e) { return e.kind == kind; }));
}
