#include "modes/pick_flag_window.h"

#include "app/globals.h"
#include "app/main_window.h"
#include "data/country_database.h"
#include "platform/click_shield.h"
#include "platform/fonts.h"
#include "platform/input_filters.h"
#include "platform/picture_box.h"
#include "platform/random.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

窗口_选国旗::窗口_选国旗()
    : QuizWindow(QStringLiteral("窗口_选国旗"), QStringLiteral("看国名识国旗"), QStringLiteral("按钮_识国旗开始"),
                 QStringLiteral("按钮_返回"))
{
    标签2 = new QLabel(this);
    标签2->setObjectName(QStringLiteral("标签2"));
    标签2->setGeometry(10, 100, 420, 64);
    标签2->setAlignment(Qt::AlignCenter);
    标签2->setTextFormat(Qt::PlainText);  // shows a name from the country files
    标签2->setFont(platform::fontOf(QStringLiteral("楷体_GB2312"), 27));
    modes::setTextColor(标签2, QColor(0, 0, 255));

    const int lefts[] = {5, 92, 179, 266, 355};
    platform::PictureBox** boxes[] = {&图片框1, &图片框2, &图片框3, &图片框4, &图片框5};
    for (int i = 0; i < 5; ++i) {
        *boxes[i] = modes::makeFlagBox(this, QStringLiteral("图片框%1").arg(i + 1), QRect(lefts[i], 240, 80, 80));
        (*boxes[i])->setProperty("tag", QString::number(i + 1));
        (*boxes[i])->setCursor(Qt::PointingHandCursor);
    }
    // The answer is taken on the press, so the second press of a double click would answer the
    // next question, unseen.
    platform::ignoreSecondHalfOfDoubleClicks({图片框1, 图片框2, 图片框3, 图片框4, 图片框5});
    // Made after the boxes so that it lies above them.
    透明标签1 = new platform::ClickShield(this);
    透明标签1->setObjectName(QStringLiteral("透明标签1"));
    透明标签1->setGeometry(0, 224, 440, 112);

    停靠();
    prepareFlagsFor(图片框1);
    子程序_转移图片框事件();
    子程序_选国旗复位();
}

platform::PictureBox* 窗口_选国旗::图片框(const QString& tag) const
{
    for (platform::PictureBox* box : findChildren<platform::PictureBox*>(Qt::FindDirectChildrenOnly))
        if (box->property("tag").toString() == tag)
            return box;
    return nullptr;
}

void 窗口_选国旗::子程序_转移图片框事件()
{
    for (int i = 1; i <= 5; ++i) {
        platform::PictureBox* box = 图片框(QString::number(i));
        box->clearPicture();
        box->onLeftPress([this](platform::PictureBox* source) { 图片框1_左键被按下(source); });
    }
}

void 窗口_选国旗::子程序_选国旗出题()
{
    CountryDatabase& db = 国家数据库();
    QList<int> a;
    子程序_抽取五个记录号(a, 当前记录数());
    for (int i = 1; i <= 5; ++i)
        modes::showFlag(图片框(QString::number(i)), a[i - 1]);
    const int k = platform::randomBetween(1, 5);
    db.goTo(a[k - 1]);
    标签2->setText(db.readText(字段::中文名));
    标签2->setProperty("tag", QString::number(9990 + k));
    透明标签1->setEnabled(false);
}

void 窗口_选国旗::图片框1_左键被按下(platform::PictureBox* source)
{
    // The answer code's last digit is the position of the right flag.
    const QString rightPosition = 标签2->property("tag").toString().right(1);
    子程序_判定答案(rightPosition == source->property("tag").toString() ? 1 : -1);
    子程序_选国旗出题();
}

void 窗口_选国旗::子程序_选国旗复位()
{
    标签2->setText(QStringLiteral("请按[开始]以开始"));
    透明标签1->setEnabled(true);
    for (int i = 1; i <= 5; ++i)
        图片框(QString::number(i))->clearPicture();
    开始按钮->setFocus();
    时钟1->stop();
    子程序_重置计分();
}

void 子程序_抽取五个记录号(QList<int>& a, int n, const std::function<int(int)>& lookalikeOf)
{
    QList<int> pool;
    pool.reserve(n);
    for (int i = 1; i <= n; ++i)
        pool.append(i);
    // Partners of records already drawn wait here; they return only if the pool runs dry.
    QList<int> setAside;
    a = QList<int>(5, 0);
    for (int j = 0; j < 5; ++j) {
        if (pool.isEmpty())
            pool.swap(setAside);
        if (pool.isEmpty())
            return; // fewer than five records: the run never starts, see 最少记录数
        const int drawn = pool.takeAt(platform::randomBetween(1, int(pool.size())) - 1);
        a[j] = drawn;
        const int partner = lookalikeOf ? lookalikeOf(drawn) : 0;
        if (partner > 0) {
            const qsizetype at = pool.indexOf(partner);
            if (at >= 0)
                setAside.append(pool.takeAt(at));
        }
    }
}

void 子程序_抽取五个记录号(QList<int>& a, int n)
{
    CountryDatabase& db = 国家数据库();
    // Reading the partners moves the current record; put it back for the caller.
    const int current = db.recordNumber();
    子程序_抽取五个记录号(a, n, [&db](int record) {
        return db.goTo(record) ? db.readField(字段::相似国旗).toInt() : 0;
    });
    db.goTo(current);
}
