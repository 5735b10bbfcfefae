#include "app/main_window.h"

#include "app/about_window.h"
#include "app/globals.h"
#include "app/navigation.h"
#include "app/splash_window.h"
#include "app/welcome_window.h"
#include "assets/assets.h"
#include "data/country_database.h"
#include "data/database_password.h"
#include "platform/borderless_window.h"
#include "platform/click_shield.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/picture_button.h"
#include "platform/program_dir.h"
#include "platform/random.h"
#include "platform/shell.h"
#include "platform/sound_player.h"
#include "platform/transparent_label.h"
#include "speech/speech_engine.h"
#include "speech/voice_settings_window.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>

namespace {
const QString kDataFileMissingTitle = QStringLiteral("系统出错");
const QString kDataFileMissingText =
    QStringLiteral("数据库文件损坏或丢失，程序将关闭！\r\n要解决此问题，请重新安装软件或与作者联系！");
const QString kVoiceMissingTitle = QStringLiteral("系统提示");
const QString kVoiceMissingText = QStringLiteral(
    "您的系统中没有安装中文语音库，您将无法使用\u3000\u3000\r\n部分功能。现在将安装中文语音库，您也可以手\r\n"
    "动安装。\r\n\r\n自动安装请按\u201c是\u201d，否则请按\u201c否\u201d");

QString twoDigits(int value)
{
    return (QStringLiteral("00") + QString::number(value)).right(2);
}

template <typename W>
W* placed(W* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QPixmap statePicture(const QString& prefix, const char* state)
{
    return QPixmap(prefix + QLatin1String(state) + QStringLiteral(".png"));
}

platform::PictureButton* pictureButton(const QString& prefix, QWidget* parent)
{
    return new platform::PictureButton(statePicture(prefix, "normal"), statePicture(prefix, "hover"),
                                       statePicture(prefix, "pressed"), parent);
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(assets::kIconPrefix + QString::number(size) + QStringLiteral(".png"), QSize(size, size));
    return icon;
}

// Both database files must be there and open, or no quiz could draw a country.
bool databaseUsable()
{
    if (!platform::fileExists(platform::programPath(QStringLiteral("data.EDB"))) ||
        !platform::fileExists(platform::programPath(QStringLiteral("data.EDT"))))
        return false;
    CountryDatabase probe;
    const bool ok = probe.open(platform::programDirectory(), QStringLiteral("data"), QStringLiteral("data"),
                               true, databasePassword());
    probe.close();
    return ok;
}

void reportDataFileFault()
{
    platform::showMessageBox(kDataFileMissingTitle, kDataFileMissingText, platform::BoxIcon::Exclamation);
}
} // namespace

窗口_主界面::窗口_主界面()
{
    设置主窗口(this);
    设计控件();
    连接事件();
}

窗口_主界面::~窗口_主界面()
{
    国家数据库().close();
    if (主窗口() == this)
        设置主窗口(nullptr);
}

void 窗口_主界面::设计控件()
{
    setObjectName(QStringLiteral("窗口_主界面"));
    setWindowTitle(QStringLiteral("Orvanta Ver:1.0"));
    setWindowIcon(programIcon());
    setFixedSize(602, 602);
    setAttribute(Qt::WA_DeleteOnClose);
    platform::makeBorderlessDraggable(this);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(236, 236, 236));
    setPalette(p);
    setAutoFillBackground(true);

    auto counter = [this](const char* name, int top, QColor color) {
        auto* label = placed(new platform::TransparentLabel(this), name, 20, top, 80, 20);
        label->setTextColor(color);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    };
    透明标签正 = counter("透明标签正", 30, QColor(144, 0, 255));
    透明标签误 = counter("透明标签误", 60, QColor(0, 0, 255));
    透明标签分 = counter("透明标签分", 90, QColor(255, 0, 0));

    透明标签计时 = placed(new platform::TransparentLabel(this), "透明标签计时", 20, 120, 80, 20);
    透明标签计时->setTextColor(QColor(255, 128, 0));
    QFont clockFont = platform::fontOf(QStringLiteral("Arial Black"), 16);
    clockFont.setWeight(QFont::Black);
    透明标签计时->setFont(clockFont);
    透明标签计时->setAlignment(Qt::AlignCenter);

    组合框限时 = placed(new QComboBox(this), "组合框限时", 20, 145, 80, 20);
    组合框限时->addItems({QStringLiteral("不限时"), QStringLiteral("1分钟"), QStringLiteral("3分钟"),
                      QStringLiteral("5分钟"), QStringLiteral("10分钟")});
    组合框限时->setCurrentIndex(0);
    组合框限时->setEnabled(false);

    auto button = [this](const char* name, int top, const char* caption, const char* tag = nullptr) {
        auto* b = placed(new QPushButton(QString::fromUtf8(caption), this), name, 20, top, 80, 20);
        if (tag)
            b->setProperty("tag", QString::fromUtf8(tag));
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    按钮学习 = button("按钮学习", 190, "看国旗学知识", "1");
    按钮选国旗 = button("按钮选国旗", 226, "看国名选国旗", "2");
    按钮选国名 = button("按钮选国名", 262, "看国旗选国家", "3");
    按钮填国名 = button("按钮填国名", 300, "看国旗填国名", "4");
    按钮语音设置 = button("按钮语音设置", 352, "语音设置");
    按钮帮助 = button("按钮帮助", 390, "系统帮助");
    按钮关于 = button("按钮关于", 420, "关于我们");

    // The shield lies above the mode buttons, so it is created after them.
    透明标签遮盖 = placed(new platform::ClickShield(this), "透明标签遮盖", 15, 180, 90, 156);
    透明标签遮盖->setEnabled(false);
    透明标签遮盖->raise();

    底层父窗口 = placed(new platform::TransparentLabel(this), "底层父窗口", 120, 40, 440, 480);

    图形按钮最小化 = placed(pictureButton(assets::kMinimise, this), "图形按钮最小化", 555, 15, 16, 16);
    图形按钮退出 = placed(pictureButton(assets::kExit, this), "图形按钮退出", 575, 15, 16, 16);
    图形按钮音乐 = placed(pictureButton(assets::kMusic, this), "图形按钮音乐", 568, 500, 16, 16);
    图形按钮最小化->setToolTip(QStringLiteral("最小化"));
    图形按钮退出->setToolTip(QStringLiteral("退出"));
    图形按钮音乐->setToolTip(QStringLiteral("背景音乐开关"));

    时钟现时 = new QTimer(this);
    时钟现时->setObjectName(QStringLiteral("时钟现时"));
    时钟现时->setInterval(1000);
    时钟现时->start();

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void 窗口_主界面::连接事件()
{
    connect(时钟现时, &QTimer::timeout, this, [] { 子程序_显示当前时间(); });
    // A change of selection only: picking the limit already shown must not restart the countdown.
    // The program's own reset to 不限时 blocks this signal.
    connect(组合框限时, &QComboBox::currentIndexChanged, this, [] { 子程序_应用限时(); });
    connect(按钮学习, &QPushButton::clicked, this, [this] { 模式按钮_被单击(按钮学习); });
    connect(按钮语音设置, &QPushButton::clicked, this, [] { 按钮语音设置_被单击(); });
    connect(按钮帮助, &QPushButton::clicked, this,
            [] { platform::openWithDesktop(platform::programPath(QStringLiteral("help.chm"))); });
    connect(按钮关于, &QPushButton::clicked, this, [] {
        窗口_关于 about;
        about.exec();
    });
    connect(图形按钮最小化, &QAbstractButton::clicked, this, [this] { showMinimized(); });
    connect(图形按钮退出, &QAbstractButton::clicked, this, [this] { close(); });
    connect(图形按钮音乐, &QAbstractButton::clicked, this, [] { 子程序_切换背景音乐(); });
}

bool 窗口_主界面::创建完毕()
{
    // 1. The country database must be there and usable before anything is shown.
    if (!databaseUsable()) {
        reportDataFileFault();
        return false;
    }
    // 2.
    配置文件名 = platform::settingsFilePath(QStringLiteral("USER.ini"));
    // 3.-5. The Chinese voice, offering its installer when it is missing.
    朗读对象->initialise();
    if (!子程序_检查语音库(SpeechEngine::kChineseVoiceName)) {
        const auto answer = platform::showMessageBox(kVoiceMissingTitle, kVoiceMissingText,
                                                     platform::BoxIcon::Exclamation,
                                                     platform::BoxButtons::YesNo);
        if (answer == platform::BoxAnswer::Yes)
            platform::openWithDesktop(platform::programPath(QStringLiteral("SimpChinese Speech Package.msi")));
    }
    朗读对象->selectVoice(SpeechEngine::kChineseVoiceName);
    // 6.-8. Tune and picture; the tune's design mode is do-not-play, so the toggle starts it.
    auto& sound = platform::SoundPlayer::instance();
    sound.setTune(assets::bytes(assets::kTune));
    sound.setTuneMode(platform::TuneMode::DoNotPlay);
    background_ = QPixmap(assets::kBackground);
    update();
    子程序_切换背景音乐();
    // 9.-11.
    底层父窗口->setText(QString());
    子程序_转移模式按钮事件();
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    // 12. The splash shows the main window when it goes.
    {
        窗口_启动画面 splash;
        splash.exec();
    }
    // 13.-15.
    platform::seedRandomFromClock();
    QString error;
    if (!国家数据库().open(platform::programDirectory(), QStringLiteral("data"), QStringLiteral("data"), true,
                         databasePassword(), &error)) {
        // The files were checked at step 1; if they went bad since, stop the same way.
        hide();
        reportDataFileFault();
        return false;
    }
    载入欢迎窗口();
    return true;
}

void 窗口_主界面::paintEvent(QPaintEvent* event)
{
    if (!background_.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, background_);
    }
    QWidget::paintEvent(event);
}

void 窗口_主界面::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close the main window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Enter presses the focused button as Space does; outside a dialog Qt's buttons ignore it,
    // so it arrives here from the button or the docked window it sits in.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
            if (!event->isAutoRepeat())
                button->click();
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// ---- routines ----

void 子程序_切换背景音乐()
{
    auto& sound = platform::SoundPlayer::instance();
    sound.setTuneMode(sound.tuneMode() == platform::TuneMode::Loop ? platform::TuneMode::DoNotPlay
                                                                   : platform::TuneMode::Loop);
}

void 子程序_应用限时()
{
    窗口_主界面* w = 主窗口();
    if (!w)
        return;
    w->时钟现时->stop();
    const QString item = w->组合框限时->itemText(w->组合框限时->currentIndex());
    int minutes = 0;
    for (QChar c : item) {
        if (!c.isDigit() || c.unicode() > '9')
            break;
        minutes = minutes * 10 + (c.unicode() - '0');
    }
    限时秒数 = minutes * 60;
    w->透明标签计时->setText(twoDigits(限时秒数 / 60) + QStringLiteral(":00"));
    w->透明标签计时->setTextColor(QColor(255, 0, 0));
}

void 子程序_显示当前时间()
{
    窗口_主界面* w = 主窗口();
    if (!w)
        return;
    const QTime now = platform::localNow().time();
    w->透明标签计时->setText(twoDigits(now.hour()) + QLatin1Char(':') + twoDigits(now.minute()) +
                          QLatin1Char(':') + twoDigits(now.second()));
}

void 子程序_重置计分()
{
    窗口_主界面* w = 主窗口();
    if (!w)
        return;
    w->透明标签正->setText(QStringLiteral("正确：00"));
    w->透明标签误->setText(QStringLiteral("错误：00"));
    w->透明标签分->setText(QStringLiteral("得分：00"));
}

bool 子程序_检查语音库(const QString& voiceName)
{
    const QStringList voices = 朗读对象 ? 朗读对象->listVoices() : QStringList();
    for (const QString& name : voices)
        if (name == voiceName)
            return true;
    return false;
}
