#pragma once
// Message boxes: the only way the program reports anything to the player.
// Production shows a modal QMessageBox; a test answers through Outside::boxes.
#include <QString>
#include <functional>

namespace platform {

enum class BoxIcon { Exclamation, Warning, Information };
enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

struct BoxRequest {
    QString title;
    QString text;
    BoxIcon icon = BoxIcon::Information;
    BoxButtons buttons = BoxButtons::Ok;
    BoxAnswer defaultAnswer = BoxAnswer::Yes; // of Yes and No, the one Enter presses
};

using BoxResponder = std::function<BoxAnswer(const BoxRequest&)>;

// Shows the box and returns the pressed button; blocks like a modal dialog.
// A question that cannot be undone makes No its default.
BoxAnswer showMessageBox(const QString& title, const QString& text, BoxIcon icon, BoxButtons buttons = BoxButtons::Ok,
                         BoxAnswer defaultAnswer = BoxAnswer::Yes);

} // namespace platform
