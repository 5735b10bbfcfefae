#include "platform/file_viewer.h"

#include "platform/outside.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <vector>

namespace platform {
namespace {

// The game's exit waits this long at most for the viewer to quit by itself.
constexpr int kGraceMs = 500;

QStringList installedViewer(const QString& file)
{
    for (const char* name : {"xchm", "xdg-open"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromUtf8(name));
        if (!program.isEmpty())
            return {program, file};
    }
    return {};
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const auto cookie = xcb_intern_atom(c, 1, uint16_t(qstrlen(name)), name);
    xcb_generic_error_t* error = nullptr;
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, &error);
    free(error);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

// The 32-bit values of a window property, empty when it has none.
std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    // A window may go while we look: its error is taken here, not left to Qt's log.
    xcb_generic_error_t* error = nullptr;
    const auto cookie = xcb_get_property(c, 0, window, name, type, 0, 4096);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, &error);
    free(error);
    std::vector<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

// Asks the window manager to activate the top-level window the process owns, found among the
// windows it manages by _NET_WM_PID. Only on X11: elsewhere (Wayland, offscreen) nothing
// happens, and the viewer stays where it is.
void bringForward(qint64 pid)
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t wmPid = atom(c, "_NET_WM_PID");
    const xcb_atom_t activeWindow = atom(c, "_NET_ACTIVE_WINDOW");
    if (!screen || clientList == XCB_ATOM_NONE || wmPid == XCB_ATOM_NONE || activeWindow == XCB_ATOM_NONE)
        return;
    for (const uint32_t window : property32(c, screen->root, clientList, XCB_ATOM_WINDOW)) {
        const std::vector<uint32_t> owner = property32(c, window, wmPid, XCB_ATOM_CARDINAL);
        if (owner.empty() || qint64(owner.front()) != pid)
            continue;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = activeWindow;
        event.data.data32[0] = 2; // from a pager-like source: honoured without focus-stealing rules
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c);
        return;
    }
}

} // namespace

FileViewer::FileViewer() = default;

FileViewer::~FileViewer()
{
    close();
}

bool FileViewer::running() const
{
    // A viewer that ended is noticed here even before the event loop has seen it.
    return process_ && process_->state() != QProcess::NotRunning && !process_->waitForFinished(0);
}

qint64 FileViewer::processId() const
{
    return running() ? process_->processId() : 0;
}

bool FileViewer::show(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    const QString absolute = file.absoluteFilePath();
    if (running() && shown_ == absolute) {
        bringForward(process_->processId());
        return true;
    }
    close();
    const auto& viewerFor = outside().viewerFor;
    const QStringList command = viewerFor ? viewerFor(absolute) : installedViewer(absolute);
    if (command.isEmpty())
        return false;
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    process_->setStandardInputFile(QProcess::nullDevice());
    // Killed or crashed, the game cannot end the viewer itself: the kernel does it then.
    const pid_t game = ::getpid();
    process_->setChildProcessModifier([game] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != game)
            ::_exit(1);
    });
    process_->start(command.front(), command.mid(1));
    if (!process_->waitForStarted()) {
        process_.reset();
        return false;
    }
    shown_ = absolute;
    return true;
}

void FileViewer::close()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(kGraceMs)) {
            process_->kill();
            process_->waitForFinished(kGraceMs);
        }
    }
    process_.reset();
    shown_.clear();
}

} // namespace platform
