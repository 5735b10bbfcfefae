#pragma once
// 窗口_学知识: the learn mode. The player picks a country from the list of all countries and
// sees its flag, both names and its notes, hears its name read aloud, may play its anthem
// and see on a world map where the country lies.
// The window keeps no state of its own: the list's selection is the country on show and the
// caption of 按钮_听国歌 says whether an anthem plays.
#include <QWidget>

class QListWidget;
class QPushButton;
class QTextEdit;
namespace platform {
class TransparentLabel;
class PictureBox;
} // namespace platform

class 窗口_学知识 : public QWidget {
public:
    // The created handler: docks the window and fills the list.
    窗口_学知识();
    ~窗口_学知识() override;

    // Selection changed in 列表框_全部国名.
    void 显示国家();
    // Clicked handlers.
    void 按钮_读国名_被单击();
    void 按钮_听国歌_被单击();
    void 按钮_看地图_被单击();
    void 按钮_返回_被单击();

    platform::TransparentLabel* 标签1;
    QListWidget* 列表框_全部国名;
    platform::PictureBox* 图片框_国旗;
    platform::TransparentLabel* 透明标签1;
    platform::TransparentLabel* 透明标签2;
    QTextEdit* 超级编辑框1;
    QPushButton* 按钮_读国名;
    QPushButton* 按钮_听国歌;
    QPushButton* 按钮_看地图;
    QPushButton* 按钮_返回;

private:
    void 设计控件();
};

// Fills the window's list with every country, in record order, each item carrying its record
// number; nothing is selected afterwards.
void 子程序_载入全部国名(窗口_学知识* window);
