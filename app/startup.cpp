#include "app/startup.h"

#include "app/main_window.h"
#include "app/program.h"
#include "platform/fonts.h"
#include "platform/qt_translations.h"

#include <QApplication>
#include <QPixmapCache>
#include <QPointer>

void preparePlatform()
{
    platform::installFontSubstitutions();
    platform::installQtChineseTranslations();
    // Qt's style keeps the pieces it draws in a pixmap cache keyed by the palette of their
    // window, and every mode window is made anew with palettes of its own: no later window
    // asks for the pieces again. Bounded at 2 MB, the cache still grew the heap in use by
    // about 37 KB a mode visit, as Qt 6.4 keeps the text key of every piece it has dropped
    // (and of every piece QPixmapCache::clear() drops); over an hour of play that was 1.2 MB.
    // Without the cache each piece is drawn where it is painted, as on its first paint.
    QPixmapCache::setCacheLimit(0);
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
