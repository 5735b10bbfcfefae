#include "speech/voice_settings_window.h"

#include "platform/sound_player.h"

void 按钮语音设置_被单击()
{
    platform::SoundPlayer::instance().setTuneMode(platform::TuneMode::DoNotPlay);
}

void 子程序_应用语音设置() {}
