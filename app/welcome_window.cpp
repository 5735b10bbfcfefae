#include "app/welcome_window.h"

#include "platform/fonts.h"
#include "platform/transparent_label.h"

namespace {
// Blank lines part the paragraphs: a full line high where the label has the room, otherwise
// as high as still lets the whole text fit.
void spaceParagraphs(platform::TransparentLabel* label, int lineHeight)
{
    for (int blank = lineHeight; blank >= 0; --blank) {
        label->setLineHeight(lineHeight, blank);
        if (label->textHeightForWidth(label->contentsRect().width()) <= label->contentsRect().height())
            return;
    }
}
} // namespace

窗口_欢迎::窗口_欢迎(const modes::Services& services) : ModeWindow(QStringLiteral("窗口_欢迎"), QString(), services)
{
    透明标签1 = new platform::TransparentLabel(this);
    透明标签1->setObjectName(QStringLiteral("透明标签1"));
    透明标签1->setGeometry(48, 48, 344, 64);
    透明标签1->setText(QStringLiteral("Orvanta"));
    透明标签1->setFont(platform::fontOf(QStringLiteral("楷体_GB2312"), 48));
    透明标签1->setTextColor(QColor(255, 80, 128));
    透明标签1->setAlignment(Qt::AlignCenter);

    透明标签2 = new platform::TransparentLabel(this);
    透明标签2->setObjectName(QStringLiteral("透明标签2"));
    透明标签2->setGeometry(50, 125, 340, 335);
    透明标签2->setFont(platform::fontOf(QStringLiteral("宋体"), 15));
    // Orange, deep enough to read at 4.5 : 1 on the palest blue of the work area.
    透明标签2->setTextColor(QColor(144, 72, 0));
    透明标签2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    透明标签2->setWordWrap(true);
    透明标签2->setTextFormat(Qt::PlainText);
    透明标签2->setText(介绍文字());
    spaceParagraphs(透明标签2, 17);
}

QString 窗口_欢迎::介绍文字()
{
    const QString indent = QStringLiteral("\u3000\u3000");
    const QStringList lines{
        indent + QStringLiteral("你知道世界上有多少个国家吗？"),
        indent + QStringLiteral("你认识每个国家的国旗吗？"),
        indent + QStringLiteral("你听过多少个国家的国歌？"),
        indent + QStringLiteral("如果你不清楚上面的问题，那么，请随我们一起学国家识国旗听国歌。"),
        QString(),
        indent + QStringLiteral("点击左边的按钮，可以选择相应的功能。"),
        indent
            + QStringLiteral(
                "１．看国旗学知识，带你学习一百多个国家的国旗、国名，欣赏各国的国歌，并且可以听到中文朗读国名。"),
        indent + QStringLiteral("２．看国名选国旗，电脑给出一个国家的名字，请你选择这个国家的国旗。"),
        indent + QStringLiteral("３．看国旗选国家，电脑给出一个国旗，请你选择所属国家。"),
        indent + QStringLiteral("４．看国旗填国名，电脑给出一个国旗，请填写其所属国家的中文名字。"),
        indent + QStringLiteral("更多说明请看系统帮助。"),
        QString(),
        QString(),
        QString(),
        QString(),
        QStringLiteral("\u3000\u3000\u3000\u3000\u3000\u3000本程序使用 C++ 与 Qt 开发"),
    };
    return lines.join(QStringLiteral("\r\n"));
}
