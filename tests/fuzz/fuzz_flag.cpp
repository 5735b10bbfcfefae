// Fuzzes what a flag goes through: the whitelist check, and for what it allows, the drawing
// at a flag box's size. Whatever the check lets through must draw without touching a file,
// within the run's time and memory limits (-timeout, -rss_limit_mb) and without leaving a
// picture larger than the box.
#include "data/flag_svg.h"
#include "platform/picture_render.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Text in a flag needs the font database, which needs an application; no screen is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray flag(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!flag_svg::isAllowed(flag))
        return 0;
    const QSize box(120, 90);
    const QImage drawn = platform::renderPictureImage(flag, box);
    if (drawn.width() > box.width() || drawn.height() > box.height()) {
        std::fprintf(stderr, "fuzz_flag: drawn %dx%d, larger than the box\n", drawn.width(), drawn.height());
        std::abort();
    }
    return 0;
}
