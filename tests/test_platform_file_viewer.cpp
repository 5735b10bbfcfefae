// The help viewer goes with the game even when the game cannot end it: killed, the game takes
// its viewer along. (Clicks, one viewer at a time and the normal exit: test_app_main_window.)
#include "platform/file_viewer.h"
#include "platform/outside.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

class FileViewerTest : public QObject {
    Q_OBJECT

private slots:
    void killedGameTakesViewerAlong()
    {
        // The viewer, orphaned, becomes our child, so its end can be waited for.
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        int pipeFds[2];
        QCOMPARE(::pipe(pipeFds), 0);
        const pid_t game = fork();
        QVERIFY(game >= 0);
        if (game == 0) {
            const platform::ScopedOutside standIn({.viewerFor = [](const QString&) {
                return QStringList{QStringLiteral("sleep"), QStringLiteral("100")};
            }});
            platform::FileViewer viewer;
            const qint64 pid = viewer.show(QCoreApplication::applicationFilePath()) ? viewer.processId() : 0;
            (void)!::write(pipeFds[1], &pid, sizeof pid);
            ::raise(SIGKILL);
        }
        ::close(pipeFds[1]);
        qint64 viewer = 0;
        QCOMPARE(::read(pipeFds[0], &viewer, sizeof viewer), ssize_t(sizeof viewer));
        ::close(pipeFds[0]);
        int status = 0;
        QCOMPARE(::waitpid(game, &status, 0), game);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QVERIFY(viewer > 0);
        // A viewer left running is ended here, so a failure does not wait out its sleep.
        const auto reap = qScopeGuard([&] {
            if (::waitpid(pid_t(viewer), nullptr, WNOHANG) == 0) {
                ::kill(pid_t(viewer), SIGKILL);
                ::waitpid(pid_t(viewer), nullptr, 0);
            }
        });
        bool ended = false;
        QTRY_VERIFY((ended = ended || ::waitpid(pid_t(viewer), &status, WNOHANG) == pid_t(viewer)));
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    }
};

QTEST_GUILESS_MAIN(FileViewerTest)
#include "test_platform_file_viewer.moc"
