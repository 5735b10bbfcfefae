#include "app/startup.h"

#include "app/main_window.h"
#include "app/program.h"
#include "platform/fonts.h"
#include "platform/qt_translations.h"

#include <QApplication>
#include <QPixmapCache>
#include <QPointer>

namespace {
constexpr int kStylePixmapCacheKb = 2048;
} // namespace

void preparePlatform()
{
    platform::installFontSubstitutions();
    platform::installQtChineseTranslations();
    // Qt's style keeps the pieces it draws in a pixmap cache of up to 10 MB, keyed by the
    // palette of each window; every window we create anew adds keys. Under X, quiz play
    // grew resident memory by about 0.4 MB a round until that cache was full. A small cache
    // still holds every piece the current window needs.
    QPixmapCache::setCacheLimit(kStylePixmapCacheKb);
}

int runProgram(QApplication& /*app: exists for the whole run*/, platform::Outside outside)
{
    // Destroyed last, after the main window: the exit step.
    Program program(std::move(outside));
    QPointer<窗口_主界面> window = new 窗口_主界面(program);
    if (!window->创建完毕()) {
        delete window.data();
        return 0;
    }
    QApplication::exec();
    delete window.data();
    // A mode window left just before the end still waits for its deferred delete; it goes now,
    // with its flag drawing, before the engines it uses.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
