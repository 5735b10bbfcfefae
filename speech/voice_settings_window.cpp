#include "speech/voice_settings_window.h"

#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/placed.h"
#include "platform/sound_player.h"
#include "platform/transparent_label.h"
#include "speech/speech_engine.h"

#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

using platform::placed;

namespace {
const QString kSection = QStringLiteral("语音设置");
const QString kVolumeKey = QStringLiteral("朗读音量");
const QString kRateKey = QStringLiteral("朗读语速");
const QString kSampleText = QStringLiteral("\u3000\u3000请您在这里输入一段文字，以测试设置的效果。");

platform::TransparentLabel* endMark(QWidget* parent, const char* name, QRect geometry, const char* caption)
{
    auto* label = placed(new platform::TransparentLabel(parent), name, geometry);
    label->setText(QString::fromUtf8(caption));
    // The laid-out widths were made for a narrower font; the marks must not lose a digit,
    // and the right-hand one stays clear of the group box's frame.
    label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    const int overflow = label->x() + label->width() - (parent->width() - 2);
    if (overflow > 0)
        label->move(label->x() - overflow, label->y());
    return label;
}

// A stored value as a number; text that is no number (someone edited the file) counts as 0.
double storedNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Cut toward zero, then kept inside the range the slider or the engine can take.
int cutInto(double value, int lowest, int highest)
{
    const double cut = std::trunc(value);
    if (cut < lowest)
        return lowest;
    if (cut > highest)
        return highest;
    return int(cut);
}

int storedVolume(const platform::IniSnapshot& settings)
{
    return cutInto(storedNumber(settings.value(kSection, kVolumeKey, QStringLiteral("100"))), 0, 100);
}

int storedRate(const platform::IniSnapshot& settings)
{
    return cutInto(storedNumber(settings.value(kSection, kRateKey, QStringLiteral("0"))), -10, 10);
}

bool isFilteredOut(QChar c)
{
    return c.unicode() <= 127 && c.unicode() != 8;
}

QString withoutAscii(const QString& text)
{
    QString kept;
    for (QChar c : text)
        if (!isFilteredOut(c))
            kept += c;
    return kept;
}
} // namespace

// ---- the test box ----

TestTextEdit::TestTextEdit(QWidget* parent) : QTextEdit(parent) {}

void TestTextEdit::keyPressEvent(QKeyEvent* event)
{
    // Editing keys and shortcuts are no typed characters (on X11 Delete carries the DEL code
    // and Esc its own; Esc goes on to the dialog).
    const int key = event->key();
    const bool editingKey = key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Escape
                            || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    const QString text = event->text();
    if (editingKey || text.isEmpty()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    const QString kept = withoutAscii(text);
    if (kept == text)
        QTextEdit::keyPressEvent(event);
    else if (!kept.isEmpty())
        textCursor().insertText(kept);
    event->accept();
}

void TestTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // The composition (pinyin letters) is shown as it is; only what gets committed is filtered.
    const QString commit = event->commitString();
    const QString kept = withoutAscii(commit);
    if (kept == commit) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QTextEdit::inputMethodEvent(&filtered);
    event->accept();
}

// ---- the window ----

窗口_语音设置::窗口_语音设置(SpeechEngine& speech, const QString& settingsPath)
    : speech_(speech), settingsPath_(settingsPath)
{
    makeControls();
    const platform::IniSnapshot settings = platform::IniSnapshot::read(settingsPath);
    滑块条音量->setValue(storedVolume(settings));
    滑块条语速->setValue(cutInto(storedNumber(settings.value(kSection, kRateKey, QStringLiteral("0"))) + 10, 0, 20));
    滑块条音量_位置被改变();
    滑块条语速_位置被改变();
    connect(滑块条音量, &QSlider::valueChanged, this, [this] { 滑块条音量_位置被改变(); });
    connect(滑块条语速, &QSlider::valueChanged, this, [this] { 滑块条语速_位置被改变(); });
    // The sample text is ready to be added to: nothing selected, the caret after it.
    超级编辑框1->moveCursor(QTextCursor::End);
}

窗口_语音设置::~窗口_语音设置()
{
    speech_.stop();
}

void 窗口_语音设置::makeControls()
{
    setObjectName(QStringLiteral("窗口_语音设置"));
    setWindowTitle(QStringLiteral("语音设置"));
    setModal(true);
    setFixedSize(450, 300);

    分组框1 = placed(new QGroupBox(QStringLiteral("语速"), this), "分组框1", {2, 5, 440, 70});
    滑块条语速 = placed(new QSlider(Qt::Horizontal, 分组框1), "滑块条语速", {5, 15, 430, 20});
    滑块条语速->setRange(0, 20);
    滑块条语速->setPageStep(2);
    滑块条语速->setValue(10);
    透明标签2 = endMark(分组框1, "透明标签2", {5, 40, 15, 20}, "-10");
    透明标签1 = endMark(分组框1, "透明标签1", {215, 40, 10, 20}, "0");
    透明标签3 = endMark(分组框1, "透明标签3", {420, 40, 10, 20}, "10");

    分组框2 = placed(new QGroupBox(QStringLiteral("音量"), this), "分组框2", {2, 75, 440, 70});
    滑块条音量 = placed(new QSlider(Qt::Horizontal, 分组框2), "滑块条音量", {5, 15, 430, 20});
    滑块条音量->setRange(0, 100);
    滑块条音量->setPageStep(10);
    滑块条音量->setValue(50);
    透明标签4 = endMark(分组框2, "透明标签4", {10, 40, 10, 20}, "0");
    透明标签5 = endMark(分组框2, "透明标签5", {212, 40, 15, 20}, "50");
    透明标签6 = endMark(分组框2, "透明标签6", {420, 40, 18, 20}, "100");

    分组框3 = placed(new QGroupBox(QStringLiteral("测试"), this), "分组框3", {2, 150, 440, 115});
    超级编辑框1 = placed(new TestTextEdit(分组框3), "超级编辑框1", {5, 15, 340, 95});
    超级编辑框1->setAcceptRichText(false);
    超级编辑框1->setPlainText(kSampleText);
    按钮_试听 = placed(new QPushButton(QStringLiteral("效果试听"), 分组框3), "按钮_试听", {350, 33, 80, 20});
    按钮_保存 = placed(new QPushButton(QStringLiteral("保存设置"), 分组框3), "按钮_保存", {350, 61, 80, 20});
    按钮_退出 = placed(new QPushButton(QStringLiteral("退出"), 分组框3), "按钮_退出", {350, 90, 80, 20});
    // Enter is no typed character in the test box, so no button may take it as a default.
    for (QPushButton* b : {按钮_试听, 按钮_保存, 按钮_退出})
        b->setAutoDefault(false);

    connect(按钮_试听, &QPushButton::clicked, this, [this] { 按钮_试听_被单击(); });
    connect(按钮_保存, &QPushButton::clicked, this, [this] { 按钮_保存_被单击(); });
    connect(按钮_退出, &QPushButton::clicked, this, [this] { 按钮_退出_被单击(); });
}

void 窗口_语音设置::滑块条音量_位置被改变()
{
    const int v = 滑块条音量->value();
    speech_.setVolume(v);
    分组框2->setTitle(QStringLiteral("音量（") + QString::number(v) + QStringLiteral("）"));
}

void 窗口_语音设置::滑块条语速_位置被改变()
{
    const int r = 滑块条语速->value() - 10;
    speech_.setRate(r);
    分组框1->setTitle(QStringLiteral("语速（") + QString::number(r) + QStringLiteral("）"));
}

void 窗口_语音设置::按钮_试听_被单击()
{
    speech_.stop();
    speech_.speak(0, 超级编辑框1->toPlainText());
}

void 窗口_语音设置::按钮_保存_被单击()
{
    // Both in one replacement of the file: a save cut short keeps the old pair whole.
    const bool saved = platform::writeIniKeys(
        settingsPath_, kSection,
        {{kVolumeKey, QString::number(滑块条音量->value())}, {kRateKey, QString::number(滑块条语速->value() - 10)}});
    if (!saved) {
        // Losing a setting silently would be worse than a word: the window stays open so
        // nothing the player set is lost.
        platform::showMessageBox(QStringLiteral("系统提示"),
                                 QStringLiteral("语音设置没有保存成功，请检查设置文件是否可以写入。"),
                                 platform::BoxIcon::Warning);
        return;
    }
    accept();
}

void 窗口_语音设置::按钮_退出_被单击()
{
    reject();
}

void 按钮语音设置_被单击(SpeechEngine& speech, const QString& settingsPath, platform::SoundPlayer& sound)
{
    sound.setTuneMode(platform::TuneMode::DoNotPlay);
    // The sliders drive the engine while the window is open; closed without saving, the
    // settings in force before it opened come back exactly (reading the file again with a rate
    // default of -2 turned 175 into 150 words a minute).
    const int volumeBefore = speech.volume();
    const int rateBefore = speech.rate();
    bool saved = false;
    {
        窗口_语音设置 window(speech, settingsPath);
        saved = window.exec() == QDialog::Accepted;
    }
    speech.stop();
    if (saved) {
        子程序_应用语音设置(speech, settingsPath);
    } else {
        speech.setVolume(volumeBefore);
        speech.setRate(rateBefore);
    }
}

// Run at start-up too: a saved choice holds from the first name spoken. A missing key means the
// engine's own default, as in the window.
void 子程序_应用语音设置(SpeechEngine& speech, const QString& settingsPath)
{
    子程序_应用语音设置(speech, platform::IniSnapshot::read(settingsPath));
}

void 子程序_应用语音设置(SpeechEngine& speech, const platform::IniSnapshot& settings)
{
    speech.setVolume(storedVolume(settings));
    speech.setRate(storedRate(settings));
}
