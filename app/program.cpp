#include "app/program.h"

#include "platform/gui_thread.h"
#include "platform/sound_player.h"
#include "speech/speech_engine.h"

#include <cstdlib>

namespace {
// Far longer than any flag takes to draw (the slowest about 150 ms on a loaded machine).
constexpr std::chrono::seconds kLongestWorkerWait{5};
} // namespace

Program::Program(platform::Outside outside) : outside_(std::move(outside)), speech(std::make_unique<SpeechEngine>()) {}

Program::~Program()
{
    // Workers may still post to windows or read the engines: they end first. One that does not
    // end (a flag drawing stuck in a read) still holds the engines, so they are not destroyed
    // under it: the process ends here, with the exit code it always has.
    if (!platform::finishWorkers(kLongestWorkerWait))
        std::_Exit(0);
    speech.reset();
}

modes::Engines Program::engines()
{
    return {countries, *speech, platform::SoundPlayer::instance(), flags};
}
