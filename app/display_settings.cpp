#include "app/display_settings.h"

#include "platform/display_scale.h"
#include "platform/ini_file.h"

#include <QActionGroup>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace {
const QString kSection = QStringLiteral("显示设置");
const QString kKey = QStringLiteral("窗口大小");
} // namespace

int readSizePercent(const platform::IniSnapshot& settings)
{
    bool ok = false;
    const int percent = settings.value(kSection, kKey, QString()).trimmed().toInt(&ok);
    const bool offered = std::find(std::begin(platform::kScalePercents), std::end(platform::kScalePercents), percent)
                         != std::end(platform::kScalePercents);
    return ok && offered ? percent : 100;
}

int readSizePercent(const QString& settingsPath)
{
    return readSizePercent(platform::IniSnapshot::read(settingsPath));
}

bool saveSizePercent(const QString& settingsPath, int percent)
{
    return platform::writeIniKeys(settingsPath, kSection, {{kKey, QString::number(percent)}});
}

void applyDisplaySize(const platform::IniSnapshot& settings)
{
    platform::applyScale(
        platform::gameScale(platform::workAreaPixels(), platform::desktopScale(), readSizePercent(settings)));
}

QMenu* makeSizeMenu(QWidget* window, const QString& settingsPath, int savedPercent)
{
    // Qt draws a shown window at the scale it was shown with, so the new size is taken at the
    // next start, as the title says.
    auto* menu = new QMenu(QStringLiteral("窗口大小"), window);
    menu->addAction(QStringLiteral("下次启动时生效"))->setEnabled(false);
    menu->addSeparator();
    menu->setObjectName(QStringLiteral("菜单_窗口大小"));
    auto* group = new QActionGroup(menu);
    for (int percent : platform::kScalePercents) {
        QAction* action = menu->addAction(QStringLiteral("%1%").arg(percent));
        action->setObjectName(QStringLiteral("菜单项_%1").arg(percent));
        action->setCheckable(true);
        action->setChecked(percent == savedPercent);
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, window,
                         [settingsPath, percent] { saveSizePercent(settingsPath, percent); });
    }
    return menu;
}
