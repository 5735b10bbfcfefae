#pragma once
// Showing a file (the help) in a viewer the game starts and keeps as its child process, one at
// a time: a second request while it runs brings its window forward instead of starting another,
// and the viewer ends with the game, even a game killed outright. The viewer is xchm when it is installed, else
// whatever xdg-open picks (which the game cannot keep: xdg-open hands the file on and ends). A test names the command
// to start in its place through Outside::viewerFor.
#include <QString>

#include <memory>

class QProcess;

namespace platform {

class FileViewer {
public:
    FileViewer();
    // Ends the viewer: asked to quit, then killed after a short grace.
    ~FileViewer();
    FileViewer(const FileViewer&) = delete;
    FileViewer& operator=(const FileViewer&) = delete;

    // False when the file does not exist or no viewer could be started. The path goes to the
    // viewer as one argument, never through a shell.
    bool show(const QString& path);
    // Whether the viewer started last still runs.
    bool running() const;
    // Its process id while it runs, else 0.
    qint64 processId() const;
    void close();

private:
    std::unique_ptr<QProcess> process_;
    QString shown_;
};

} // namespace platform
