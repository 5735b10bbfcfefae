#include "platform/message_box.h"

#include "platform/outside.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {
BoxAnswer showRealBox(const BoxRequest& request)
{
    QMessageBox box;
    box.setWindowTitle(request.title);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText); // texts are shown as they are, never as markup
    switch (request.icon) {
    case BoxIcon::Exclamation:
    case BoxIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    if (request.buttons == BoxButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.setDefaultButton(request.defaultAnswer == BoxAnswer::No ? QMessageBox::No : QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
    return BoxAnswer::Ok;
}
} // namespace

BoxAnswer showMessageBox(const QString& title, const QString& text, BoxIcon icon, BoxButtons buttons,
                         BoxAnswer defaultAnswer)
{
    const BoxRequest request{title, text, icon, buttons, defaultAnswer};
    // A copy: the responder may put another Outside in force while it answers.
    const BoxResponder respond = outside().boxes;
    return respond ? respond(request) : showRealBox(request);
}

} // namespace platform
