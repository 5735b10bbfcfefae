#include "modes/learning_progress_window.h"

#include "data/country_database.h"
#include "modes/learning_progress.h"
#include "modes/map_projection.h"
#include "modes/world_land.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/placed.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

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
    setFixedSize(360, 230); // grows when the records are shown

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

    auto table = [this](const char* name, const QStringList& headers, const QRect& place) {
        auto* t = placed(new QTableWidget(0, int(headers.size()), this), name, place);
        t->setHorizontalHeaderLabels(headers);
        t->verticalHeader()->hide();
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionMode(QAbstractItemView::NoSelection);
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        t->verticalHeader()->setDefaultSectionSize(22);
        t->hide();
        return t;
    };
    表格_各洲 = table("表格_各洲",
                      {QStringLiteral("大洲"), QStringLiteral("已掌握"), QStringLiteral("练过"), QStringLiteral("共")},
                      {16, 160, 290, 180});
    表格_常错 = table("表格_常错", {QStringLiteral("常错的国家"), QStringLiteral("错"), QStringLiteral("当成了")},
                      {320, 320, 304, 200});
    图片框_世界地图 = placed(new QLabel(this), "图片框_世界地图", {320, 160, 304, 152});
    图片框_世界地图->setToolTip(QStringLiteral("灰色：还没练过　红色：答错了　橙色：练习中　绿色：已掌握"));
    图片框_世界地图->hide();
    表格_常错->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    标签_每日 = placed(new QLabel(this), "标签_每日", {16, 350, 290, 110});
    标签_每日->hide();
    标签_不能保存 = placed(new QLabel(QStringLiteral("USER.ini 不能写入：学习记录只保存到这次游戏结束。"), this),
                           "标签_不能保存", {16, 466, 608, 20});
    QPalette red = 标签_不能保存->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    标签_不能保存->setPalette(red);
    标签_不能保存->hide();
    按钮_清除记录 = placed(new QPushButton(QStringLiteral("清除记录"), this), "按钮_清除记录", {16, 496, 100, 26});
    按钮_清除记录->hide();
    connect(按钮_清除记录, &QPushButton::clicked, this, [this] { 按钮_清除记录_被单击(); });
}

void 窗口_学习进度::showProgress(modes::LearningProgress& progress, CountryDatabase& countries)
{
    progress_ = &progress;
    countries_ = &countries;
    // Opened before any quiz, right after a start, it shows what earlier games kept.
    progress.openAll();
    setFixedSize(640, 572);
    按钮_确定->move(430, 536);
    按钮_取消->move(530, 536);
    按钮_清除记录->move(16, 536);
    标签_不能保存->move(16, 500);
    for (QWidget* w :
         {static_cast<QWidget*>(表格_各洲), static_cast<QWidget*>(表格_常错), static_cast<QWidget*>(标签_每日),
          static_cast<QWidget*>(按钮_清除记录), static_cast<QWidget*>(图片框_世界地图)})
        w->show();
    fillProgress();
}

namespace {
struct CountrySummary {
    bool asked = false;
    int box = 0; // the highest of its quizzes
    bool mastered = false;
    int wrong = 0;
    QString picked; // the code taken for it in the quiz where it was missed most
};

CountrySummary summaryOf(const modes::LearningProgress& progress, const QString& code)
{
    CountrySummary s;
    int mostWrong = 0;
    for (modes::Quiz quiz : {modes::Quiz::PickFlag, modes::Quiz::PickName, modes::Quiz::FillName}) {
        const auto record = progress.of(quiz).find(code);
        if (!record)
            continue;
        s.asked = true;
        s.box = std::max(s.box, record->box);
        s.mastered = s.mastered || modes::isMastered(*record);
        s.wrong += record->wrong;
        if (record->wrong > mostWrong && !record->picked.isEmpty()) {
            mostWrong = record->wrong;
            s.picked = record->picked;
        }
    }
    return s;
}

// Grey never asked, red missed (box 0-1), orange being learnt (2-3), green mastered.
QColor colourOf(const CountrySummary& s)
{
    if (!s.asked)
        return QColor(150, 150, 150);
    if (s.box <= 1)
        return QColor(220, 30, 30);
    return s.box <= 3 ? QColor(255, 150, 0) : QColor(20, 170, 60);
}

// Bars of the questions asked on each of the last days, today on the right.
QPixmap dailyChart(const QMap<QDate, int>& perDay, QDate today, const QSize& size, qreal dpr)
{
    QPixmap chart(size * dpr);
    chart.setDevicePixelRatio(dpr);
    chart.fill(Qt::transparent);
    QPainter p(&chart);
    p.setRenderHint(QPainter::Antialiasing);
    const int days = modes::LearningRecords::kTalliedDays;
    int most = 1;
    for (int d = 0; d < days; ++d)
        most = std::max(most, perDay.value(today.addDays(d - days + 1)));
    const double slot = double(size.width()) / days;
    const int top = 18, bottom = size.height() - 16;
    p.drawText(QRect(0, 0, size.width(), 16), Qt::AlignLeft, QStringLiteral("最近两周每天答题数"));
    for (int d = 0; d < days; ++d) {
        const QDate day = today.addDays(d - days + 1);
        const int count = perDay.value(day);
        const int h = (bottom - top) * count / most;
        const QRectF bar(d * slot + 2, bottom - h, slot - 4, h);
        p.fillRect(bar, day == today ? QColor(255, 140, 0) : QColor(70, 130, 220));
        if (d % 2 == 1 || d == days - 1)
            p.drawText(QRectF(d * slot - 6, bottom + 1, slot + 12, 14), Qt::AlignCenter, QString::number(day.day()));
    }
    return chart;
}
} // namespace

void 窗口_学习进度::fillProgress()
{
    const QStringList continents{QStringLiteral("亚洲"),   QStringLiteral("欧洲"),   QStringLiteral("非洲"),
                                 QStringLiteral("北美洲"), QStringLiteral("南美洲"), QStringLiteral("大洋洲")};
    QMap<QString, std::array<int, 3>> totals; // mastered, asked, all
    struct Missed {
        QString name, takenFor;
        int wrong;
    };
    QList<Missed> missed;
    CountryDatabase& db = *countries_;
    const qreal dpr = devicePixelRatioF();
    QPixmap map = QPixmap::fromImage(worldmap::landPicture(图片框_世界地图->size(), dpr));
    map.setDevicePixelRatio(dpr);
    QPainter dots(&map);
    dots.setRenderHint(QPainter::Antialiasing);
    dots.setPen(QPen(Qt::white, 0.6));
    const QTransform toMap = worldmap::fitInto(QRectF(QPointF(0, 0), QSizeF(图片框_世界地图->size())));
    const int current = db.recordNumber();
    QHash<QString, QString> nameOfCode;
    for (int r = 1; r <= db.recordCount(); ++r) {
        db.goTo(r);
        nameOfCode.insert(db.readText(字段::代码), db.readText(字段::中文名));
    }
    for (int r = 1; r <= db.recordCount(); ++r) {
        db.goTo(r);
        const CountrySummary s = summaryOf(*progress_, db.readText(字段::代码));
        dots.setBrush(colourOf(s));
        const QPointF at = toMap.map(
            worldmap::project(db.readField(字段::陆地纬度).toDouble(), db.readField(字段::陆地经度).toDouble()));
        dots.drawEllipse(at, 2.6, 2.6);
        std::array<int, 3>& t = totals[db.readText(字段::大洲)];
        t[0] += s.mastered;
        t[1] += s.asked;
        t[2] += 1;
        if (s.wrong > 0)
            missed.append({db.readText(字段::中文名), nameOfCode.value(s.picked), s.wrong});
    }
    db.goTo(current);
    dots.end();
    图片框_世界地图->setPixmap(map);
    图片框_世界地图->setProperty("dots", db.recordCount());

    表格_各洲->setRowCount(int(continents.size()) + 1);
    std::array<int, 3> all{};
    auto putRow = [this](int row, const QString& name, const std::array<int, 3>& t) {
        表格_各洲->setItem(row, 0, new QTableWidgetItem(name));
        for (int c = 0; c < 3; ++c)
            表格_各洲->setItem(row, c + 1, new QTableWidgetItem(QString::number(t[size_t(c)])));
    };
    for (int i = 0; i < continents.size(); ++i) {
        const std::array<int, 3> t = totals.value(continents[i]);
        putRow(i, continents[i], t);
        for (size_t c = 0; c < 3; ++c)
            all[c] += t[c];
    }
    putRow(int(continents.size()), QStringLiteral("合计"), all);

    std::stable_sort(missed.begin(), missed.end(), [](const Missed& a, const Missed& b) { return a.wrong > b.wrong; });
    const int rows = int(std::min<qsizetype>(missed.size(), 10));
    表格_常错->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        表格_常错->setItem(i, 0, new QTableWidgetItem(missed[i].name));
        表格_常错->setItem(i, 1, new QTableWidgetItem(QString::number(missed[i].wrong)));
        表格_常错->setItem(i, 2, new QTableWidgetItem(missed[i].takenFor));
    }

    QMap<QDate, int> perDay;
    for (modes::Quiz quiz : {modes::Quiz::PickFlag, modes::Quiz::PickName, modes::Quiz::FillName}) {
        const modes::LearningRecords& records = progress_->of(quiz);
        for (auto it = records.questionsPerDay().cbegin(); it != records.questionsPerDay().cend(); ++it)
            perDay[it.key()] += it.value();
    }
    标签_每日->setPixmap(dailyChart(perDay, platform::localNow().date(), 标签_每日->size(), devicePixelRatioF()));
    标签_每日->setProperty("perDay", QVariant::fromValue(perDay.values()));
    标签_不能保存->setVisible(!progress_->kept());
}

void 窗口_学习进度::按钮_清除记录_被单击()
{
    if (!progress_)
        return;
    const platform::BoxAnswer answer = platform::showMessageBox(
        QStringLiteral("清除记录"), QStringLiteral("真的要清除全部学习记录吗？清除以后不能恢复。"),
        platform::BoxIcon::Warning, platform::BoxButtons::YesNo);
    if (answer != platform::BoxAnswer::Yes)
        return;
    if (!progress_->clear())
        标签_不能保存->show();
    fillProgress();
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
