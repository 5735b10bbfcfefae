#include "modes/learning_progress_window.h"

#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/placed.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

using platform::placed;

窗口_学习进度::窗口_学习进度(const QString& settingsPath, const modes::LearningSettings& settings, QWidget* parent)
    : QDialog(parent), settingsPath_(settingsPath), settings_(settings)
{
    makeControls();
    show(settings);
}

void 窗口_学习进度::makeControls()
{
    setObjectName(QStringLiteral("窗口_学习进度"));
    setWindowTitle(QStringLiteral("学习进度"));
    setModal(true);
    setFixedSize(360, 230);

    auto box = [this](const char* name, const char* caption, const QRect& place) {
        return placed(new QCheckBox(QString::fromUtf8(caption), this), name, place);
    };
    选择框_学习助手 = box("选择框_学习助手", "学习助手（打开下面全部三项）", {16, 12, 330, 24});
    QFont bold = 选择框_学习助手->font();
    bold.setBold(true);
    选择框_学习助手->setFont(bold);
    选择框_答错显示答案 = box("选择框_答错显示答案", "答错时显示正确答案", {40, 48, 190, 24});
    数值框_显示答案秒数 = placed(new QSpinBox(this), "数值框_显示答案秒数", {236, 48, 80, 24});
    数值框_显示答案秒数->setRange(modes::LearningSettings::kFewestRevealSeconds,
                                  modes::LearningSettings::kMostRevealSeconds);
    数值框_显示答案秒数->setSuffix(QStringLiteral(" 秒"));
    选择框_本轮错题回顾 = box("选择框_本轮错题回顾", "测验结束后回顾答错的题", {40, 84, 300, 24});
    选择框_记录学习进度 = box("选择框_记录学习进度", "记录学习进度，多练我的错题", {40, 120, 300, 24});
    按钮_确定 = placed(new QPushButton(QStringLiteral("确定"), this), "按钮_确定", {90, 180, 80, 26});
    按钮_取消 = placed(new QPushButton(QStringLiteral("取消"), this), "按钮_取消", {190, 180, 80, 26});
    按钮_确定->setDefault(true);

    connect(选择框_学习助手, &QCheckBox::clicked, this, [this](bool on) {
        modes::LearningSettings s = shown();
        s.showAnswer = s.reviewMisses = s.keepProgress = on;
        show(s);
    });
    for (QCheckBox* each : {选择框_答错显示答案, 选择框_本轮错题回顾, 选择框_记录学习进度})
        connect(each, &QCheckBox::toggled, this, [this] { showHelperState(); });
    connect(选择框_答错显示答案, &QCheckBox::toggled, 数值框_显示答案秒数, &QWidget::setEnabled);
    connect(按钮_确定, &QPushButton::clicked, this, [this] { 按钮_确定_被单击(); });
    connect(按钮_取消, &QPushButton::clicked, this, &QDialog::reject);
}

void 窗口_学习进度::show(const modes::LearningSettings& s)
{
    选择框_答错显示答案->setChecked(s.showAnswer);
    数值框_显示答案秒数->setValue(s.revealSeconds);
    数值框_显示答案秒数->setEnabled(s.showAnswer);
    选择框_本轮错题回顾->setChecked(s.reviewMisses);
    选择框_记录学习进度->setChecked(s.keepProgress);
    showHelperState();
}

modes::LearningSettings 窗口_学习进度::shown() const
{
    modes::LearningSettings s;
    s.showAnswer = 选择框_答错显示答案->isChecked();
    s.revealSeconds = 数值框_显示答案秒数->value();
    s.reviewMisses = 选择框_本轮错题回顾->isChecked();
    s.keepProgress = 选择框_记录学习进度->isChecked();
    return s;
}

void 窗口_学习进度::showHelperState()
{
    const int on = int(选择框_答错显示答案->isChecked()) + int(选择框_本轮错题回顾->isChecked())
                   + int(选择框_记录学习进度->isChecked());
    const QSignalBlocker quiet(选择框_学习助手);
    选择框_学习助手->setTristate(on > 0 && on < 3);
    选择框_学习助手->setCheckState(on == 0 ? Qt::Unchecked : on == 3 ? Qt::Checked : Qt::PartiallyChecked);
}

void 窗口_学习进度::按钮_确定_被单击()
{
    settings_ = shown();
    // A read-only USER.ini never stops play: the switches hold for this run all the same.
    if (!modes::saveLearningSettings(settingsPath_, settings_))
        platform::showMessageBox(QStringLiteral("系统提示"),
                                 QStringLiteral("设置无法保存到 USER.ini，只在这次游戏中有效。"),
                                 platform::BoxIcon::Warning);
    accept();
}
