#include "app/display_settings.h"

#include "platform/display_scale.h"
#include "platform/ini_file.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QWidget>
#include <QWidgetAction>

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

double scaleForSize(int percent)
{
    return platform::gameScale(platform::workAreaPixels(), platform::desktopScale(), percent);
}

QSize applyDisplaySize(int percent)
{
    const double scale = scaleForSize(percent);
    platform::applyScale(scale);
    return {platform::kDesignSide, platform::designHeight(platform::workAreaPixels(), scale)};
}

namespace {
// A heading in bold and the text's own colour: a disabled entry would come out as grey as the
// sizes that do not fit.
void addHeading(QMenu* menu, const QString& text)
{
    auto* label = new QLabel(text, menu);
    label->setObjectName(QStringLiteral("标签_窗口大小"));
    QFont bold = menu->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setContentsMargins(8, 4, 8, 2);
    auto* heading = new QWidgetAction(menu);
    heading->setDefaultWidget(label);
    menu->addAction(heading);
}

// Greys the sizes that make no difference on the screen as it is now (it may have changed since
// the last time), and says why beside each.
void markSizesThatFit(const QList<QAction*>& sizes)
{
    const QSizeF workArea = platform::workAreaPixels();
    const double desktop = platform::desktopScale();
    for (QAction* action : sizes) {
        const int percent = action->data().toInt();
        const bool fits = platform::sizeFits(workArea, desktop, percent);
        action->setEnabled(fits);
        action->setText(fits ? QStringLiteral("%1%").arg(percent) : QStringLiteral("%1%（屏幕放不下）").arg(percent));
    }
}
} // namespace

QMenu* makeSizeMenu(QWidget* window, const QString& settingsPath, int savedPercent,
                    const std::function<void(int percent)>& picked)
{
    auto* menu = new QMenu(kKey, window);
    menu->setObjectName(QStringLiteral("菜单_窗口大小"));
    addHeading(menu, kKey);
    menu->addSeparator();
    auto* group = new QActionGroup(menu);
    QList<QAction*> sizes;
    for (int percent : platform::kScalePercents) {
        QAction* action = menu->addAction(QStringLiteral("%1%").arg(percent));
        action->setObjectName(QStringLiteral("菜单项_%1").arg(percent));
        action->setData(percent);
        action->setCheckable(true);
        action->setChecked(percent == savedPercent);
        group->addAction(action);
        sizes.append(action);
        // Drawn at the size even when USER.ini cannot take it: then only until the game ends.
        QObject::connect(action, &QAction::triggered, window, [settingsPath, percent, picked] {
            saveSizePercent(settingsPath, percent);
            if (picked)
                picked(percent);
        });
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [sizes] { markSizesThatFit(sizes); });
    return menu;
}
