#include "app/about_window.h"

#include "app/splash_window.h"
#include "app/text_label.h"
#include "assets/assets.h"
#include "platform/borderless_window.h"
#include "platform/fonts.h"
#include "platform/picture_render.h"
#include "platform/transparent_label.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
// Ming at 13 to 14 pixels is drawn from the font's own bitmaps, like the Windows 宋体 the
// layout's sizes were chosen for: antialiased, its hairline strokes fade into the cyan panel.
QFont crispMing(int pixelHeight)
{
    QFont font = platform::fontOf(QStringLiteral("宋体"), pixelHeight);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The scrolling credits: drawn smoothly, and in the Song face's bold cut, since its regular
// hairlines fade into the cyan panel once antialiased (and break into dots when not).
QFont smoothMing(int pixelHeight)
{
    QFont font = platform::fontOf(QStringLiteral("宋体"), pixelHeight);
    font.setWeight(QFont::Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

窗口_关于::窗口_关于()
{
    setObjectName(QStringLiteral("窗口_关于"));
    setWindowTitle(QStringLiteral("关于 Orvanta"));
    platform::setUpBorderlessWindow(this, QSize(478, 432));
    setModal(true);

    标签2 = textLabel(this, "标签2", {85, 72, 275, 48}, QColor(144, 0, 255));
    标签2->setText(QStringLiteral("Orvanta"));
    标签2->setFont(platform::fontOf(QStringLiteral("楷体_GB2312"), 35));
    标签2->setAlignment(Qt::AlignCenter);

    画板1 = new QWidget(this);
    画板1->setObjectName(QStringLiteral("画板1"));
    画板1->setGeometry(85, 130, 275, 130);

    // Pink, deep enough to read at 4.5 : 1 on the cyan panel.
    标签1 = textLabel(画板1, "标签1", {5, 12, 264, 300}, QColor(150, 0, 52));
    标签1->setFont(smoothMing(14));
    标签1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    标签1->setWordWrap(true);
    标签1->setTextFormat(Qt::PlainText);
    标签1->setLineHeight(16, 8);

    标签3 = textLabel(this, "标签3", {64, 312, 264, 70}, QColor(0, 0, 255));
    标签3->setFont(crispMing(13));
    标签3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    标签3->setWordWrap(true);
    标签3->setLineHeight(14);
    标签3->setText(窗口_启动画面::工作组文字());

    按钮_知道了 = new QPushButton(QStringLiteral("知道了"), this);
    按钮_知道了->setObjectName(QStringLiteral("按钮_知道了"));
    按钮_知道了->setGeometry(345, 350, 60, 30);
    按钮_知道了->hide();
    connect(按钮_知道了, &QPushButton::clicked, this, [this] { accept(); });

    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    connect(时钟1, &QTimer::timeout, this, [this] { 滚动步进(); });

    // The panel: a cyan tile under the texts, the credits scrolling up from its foot.
    const QPixmap tile(assets::kCyanTile);
    for (platform::TransparentLabel* l : {标签1, 标签2, 标签3})
        l->setBackgroundPicture(tile, true);
    QPalette canvas = 画板1->palette();
    canvas.setBrush(QPalette::Window, QBrush(tile));
    画板1->setPalette(canvas);
    画板1->setAutoFillBackground(true);
    标签1->move(标签1->x(), 画板1->contentsRect().height());
    时钟1->start(30);
    标签1->setText(关于文字());
    const QImage shape = platform::sharpImage(assets::kShape, size(), devicePixelRatioF());
    shape_ = QPixmap::fromImage(shape);
    if (!shape.isNull())
        platform::shapeToPicture(this, shape);
    show();
    按钮_知道了->show();
}

QString 窗口_关于::关于文字()
{
    const QString indent = QStringLiteral("\u3000\u3000");
    const QStringList lines{
        indent
            + QStringLiteral("《Orvanta》，通过多种游戏方式，让孩子们轻松认知世界各国的国旗、国歌，以及中英文国名。"),
        QString(),
        indent + QStringLiteral("学习模式：用户可以通过选择国家来学习国旗、国名，欣赏各国的国歌。"),
        QString(),
        indent + QStringLiteral("游戏模式：用户可以选择计时和不计时方式来进行测试。"),
        QString(),
        QString(60, QLatin1Char('=')),
        QStringLiteral("程序工作组："),
        indent + QStringLiteral("图片整理：林小禾"),
        indent + QStringLiteral("程序设计：周明远"),
        QString(),
        QStringLiteral("Orvanta 工作室"),
        QStringLiteral("https://orvanta.example.org"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

void 窗口_关于::滚动步进()
{
    // Below 0, not at 0: the label leaves the viewport completely before it comes back.
    if (标签1->y() + 标签1->height() < 0)
        标签1->move(标签1->x(), 画板1->contentsRect().height());
    标签1->move(标签1->x(), 标签1->y() - 1);
}

void 窗口_关于::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, shape_);
    QDialog::paintEvent(event);
}

void 窗口_关于::keyPressEvent(QKeyEvent* event)
{
    // Only 知道了 closes the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
