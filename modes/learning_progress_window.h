#pragma once
// 窗口_学习进度: the learning aids, switched on and off and kept in USER.ini's [学习设置]. One box,
// 学习助手, turns all three on or off at once; the three beneath it set each on its own.
#include "modes/learning_settings.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

class 窗口_学习进度 : public QDialog {
public:
    窗口_学习进度(const QString& settingsPath, const modes::LearningSettings& settings, QWidget* parent = nullptr);

    // The switches in force: as saved by 确定, or as they were when the window opened.
    const modes::LearningSettings& settings() const { return settings_; }

    void 按钮_确定_被单击();

    QCheckBox* 选择框_学习助手;
    QCheckBox* 选择框_答错显示答案;
    QSpinBox* 数值框_显示答案秒数;
    QCheckBox* 选择框_本轮错题回顾;
    QCheckBox* 选择框_记录学习进度;
    QPushButton* 按钮_确定;
    QPushButton* 按钮_取消;

private:
    void makeControls();
    void show(const modes::LearningSettings& settings);
    modes::LearningSettings shown() const;
    // 学习助手 follows the three: ticked when all are on, half when some are.
    void showHelperState();

    const QString settingsPath_;
    modes::LearningSettings settings_;
};
