#include "app/program.h"

#include "platform/gui_thread.h"
#include "platform/sound_player.h"
#include "speech/speech_engine.h"

Program::Program(platform::Outside outside)
    : outside_(std::move(outside)), speech(std::make_unique<SpeechEngine>())
{
}

Program::~Program()
{
    // Workers may still post to windows or read the engines: they end first.
    platform::finishWorkers();
    speech.reset();
    // The help viewer is the game's child and goes with it.
    help.close();
}

modes::Engines Program::engines()
{
    return {countries, *speech, platform::SoundPlayer::instance(), flags};
}
