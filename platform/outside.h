#pragma once
// What the program asks of the world outside it: the time of day, a person's answer to a
// message box, the directory it runs from, the disk keeping a saved file, the input method
// typing Chinese, and the screen's work area. Production uses the real ones; a test hands the program an Outside that
// answers instead, and every platform function that reaches the world asks the one in force.
#include "platform/message_box.h"
#include "platform/safe_save.h"

#include <QRect>

#include <QDateTime>
#include <QString>

#include <functional>

class QScreen;

namespace platform {

// Each field left as it is means the real thing. Every field has its initialiser, so a test
// names only the ones it sets: Outside{.clock = …}.
struct Outside {
    std::function<QDateTime()> clock{};          // the local time of day
    BoxResponder boxes{};                        // answers a message box in place of a person
    QString programDirectory{};                  // where data, help and USER.ini are looked for
    std::function<bool(SaveStep)> saveFault{};   // true: that step of a save fails, as on a full disk
    std::function<bool()> inputMethodComposes{}; // whether the desktop's input method composes Chinese
    // The part of a screen the desktop's panels leave free, in window pixels (Qt's offscreen
    // screens have no panels, so tests hand one in here).
    std::function<QRect(const QScreen*)> workArea{};
    // The fuzzer saves thousands of files a second in RAM, where syncing proves nothing and
    // costs most of the time. The program always syncs.
    bool syncToDisk = true;
};

// The Outside in force: the newest one installed and still alive, field by field (a field left
// as it is shows the one installed before it), or the real world when none is.
const Outside& outside();

// Puts an Outside in force while it lives. The program holds one for its whole run; tests
// without a program, and recorders layered over a running one, make their own. Made and
// destroyed on the GUI thread.
class ScopedOutside {
public:
    explicit ScopedOutside(Outside outside);
    ~ScopedOutside();
    ScopedOutside(const ScopedOutside&) = delete;
    ScopedOutside& operator=(const ScopedOutside&) = delete;

private:
    Outside outside_;
};

} // namespace platform
