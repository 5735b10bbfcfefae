#pragma once
// Whether the desktop's input method turns keys into Chinese in this program.
namespace platform {

// True when Qt reached an input method that composes text (fcitx5, IBus) and it answers; false
// with none, or with only Qt's compose keys, which is what Qt 6 on X11 falls back to when
// QT_IM_MODULE is unset or its input method is not running. fcitx5's plugin answers even with
// no fcitx5 running: the letters then arrive as plain key presses all the same.
bool inputMethodComposes();

} // namespace platform
