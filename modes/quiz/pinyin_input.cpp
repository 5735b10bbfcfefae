#include "modes/quiz/pinyin_input.h"

#include "modes/quiz/candidate_row.h"
#include "speech/pinyin_candidates.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCharFormat>

namespace modes {
namespace {
// More than the longest name's syllables; a held key stops here.
constexpr int kMostLetters = 40;

bool isPlainLetter(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return text.size() == 1 && text[0].isLetter() && text[0].unicode() < 0x80;
}

// How the letters stand in the box: syllables parted by apostrophes (zhong'guo), then
// whatever is not pinyin as typed.
QString composedText(const QString& letters)
{
    const QStringList syllables = PinyinCandidates::instance().split(letters);
    qsizetype used = 0;
    for (const QString& s : syllables) {
        while (used < letters.size() && letters[used] == u'\'')
            ++used;
        used += s.size();
    }
    QString rest = letters.mid(used);
    while (rest.startsWith(u'\''))
        rest.remove(0, 1);
    QStringList parts = syllables;
    if (!rest.isEmpty())
        parts.append(rest);
    return parts.join(u'\'');
}

// The letters after the first syllable, and the apostrophe that parted it from the next.
QString afterFirstSyllable(const QString& letters, const QString& first)
{
    QString rest = letters;
    while (rest.startsWith(u'\''))
        rest.remove(0, 1);
    rest.remove(0, first.size());
    if (rest.startsWith(u'\''))
        rest.remove(0, 1);
    return rest;
}
} // namespace

PinyinInput::PinyinInput(QLineEdit* edit, const QRect& place)
    : QObject(edit), edit_(edit), row_(new CandidateRow(edit->parentWidget(), place))
{
    row_->picked = [this](int onPage) { pick(onPage); };
    row_->turned = [this](int step) { turnPage(step); };
    edit->installEventFilter(this);
}

void PinyinInput::setOn(bool on)
{
    on_ = on;
    if (!on)
        clear();
}

void PinyinInput::clear()
{
    if (letters_.isEmpty() && row_->isHidden())
        return;
    letters_.clear();
    update();
}

bool PinyinInput::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (!on_ && waitingForLetters_ && isPlainLetter(key) && event->type() == QEvent::KeyPress) {
        on_ = true;
        waitingForLetters_ = false;
        if (turnedOnByItself)
            turnedOnByItself();
    }
    if (!on_ || !(isComposing() || isPlainLetter(key)))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the key comes to the box as a key press, not to a shortcut
        return true;
    }
    return takeKey(key);
}

bool PinyinInput::takeKey(const QKeyEvent& key)
{
    if (isPlainLetter(key)) {
        addLetter(key.text()[0].toLower());
        return true;
    }
    return takeComposingKey(key);
}

// Every key but Tab is the composition's while letters are composed, so nothing else lands
// among them in the box.
bool PinyinInput::takeComposingKey(const QKeyEvent& key)
{
    const int k = key.key();
    if (k >= Qt::Key_1 && k <= Qt::Key_9) {
        pick(k - Qt::Key_1);
        return true;
    }
    switch (k) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    case Qt::Key_Space: pick(0); break;
    case Qt::Key_Apostrophe:
        if (!letters_.endsWith(u'\''))
            addLetter(u'\'');
        break;
    case Qt::Key_Backspace:
        letters_.chop(1);
        page_ = 0;
        update();
        break;
    case Qt::Key_Escape: clear(); break;
    case Qt::Key_Minus:
    case Qt::Key_PageUp: turnPage(-1); break;
    case Qt::Key_Equal:
    case Qt::Key_PageDown: turnPage(1); break;
    default: break; // Enter among them: the letters are not an answer
    }
    return true;
}

void PinyinInput::addLetter(QChar letter)
{
    if (letters_.size() >= kMostLetters)
        return;
    letters_ += letter;
    page_ = 0;
    update();
}

QStringList PinyinInput::candidates() const
{
    const QStringList syllables = PinyinCandidates::instance().split(letters_);
    return syllables.isEmpty() ? QStringList() : PinyinCandidates::instance().charactersOf(syllables.first());
}

void PinyinInput::pick(int onPage)
{
    const QString chosen = candidates().value(page_ * CandidateRow::kPerPage + onPage);
    if (chosen.isEmpty())
        return;
    letters_ = afterFirstSyllable(letters_, PinyinCandidates::instance().split(letters_).first());
    page_ = 0;
    update(chosen);
}

void PinyinInput::turnPage(int step)
{
    const qsizetype pages = (candidates().size() + CandidateRow::kPerPage - 1) / CandidateRow::kPerPage;
    const int next = page_ + step;
    if (next < 0 || next >= pages)
        return;
    page_ = next;
    update();
}

void PinyinInput::update(const QString& commit)
{
    const QString shown = composedText(letters_);
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    QInputMethodEvent event(shown, {{QInputMethodEvent::TextFormat, 0, int(shown.size()), underlined},
                                    {QInputMethodEvent::Cursor, int(shown.size()), 1, {}}});
    event.setCommitString(commit);
    QApplication::sendEvent(edit_, &event);
    if (letters_.isEmpty()) {
        row_->hide();
        return;
    }
    const QStringList all = candidates();
    row_->showPage(all.mid(page_ * CandidateRow::kPerPage, CandidateRow::kPerPage), page_ > 0,
                   (page_ + 1) * CandidateRow::kPerPage < all.size());
}

} // namespace modes
