#pragma once
// The fill-in quiz's own pinyin entry, for a child whose desktop runs no Chinese input method:
// letters typed into the box are composed there, underlined, as an input method shows them,
// and 面板_拼音候选 offers the characters they may mean (PinyinCandidates), most common first.
// 1–9 or a click takes a character, Space the first, Backspace takes back a letter, Esc all of
// them, - and = (or Page Up and Page Down) turn the pages. Enter does nothing while letters
// are composed: they are not an answer.
// It reaches the box as an input method does, with input method events, so whatever watches
// the box sees the letters as composed text and the characters as committed.
#include <QObject>
#include <QStringList>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QRect;

namespace modes {

class CandidateRow;

class PinyinInput : public QObject {
public:
    // Watches the edit's keys; the row goes on the edit's parent at place. Off to begin with.
    PinyinInput(QLineEdit* edit, const QRect& place);

    // Off, letters reach the box as typed; a composition is dropped.
    void setOn(bool on);
    bool isOn() const { return on_; }
    // While off: the first letter that arrives as a plain key press (no input method took it)
    // switches it on, tells turnedOnByItself, and starts the composition.
    void setWaitingForLetters(bool waiting) { waitingForLetters_ = waiting; }
    std::function<void()> turnedOnByItself;

    // Drops the letters being composed, with their row.
    void clear();
    bool isComposing() const { return !letters_.isEmpty(); }
    const QString& letters() const { return letters_; }
    // The page of candidates shown, counted from 0.
    int page() const { return page_; }
    CandidateRow* row() const { return row_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool takeKey(const QKeyEvent& key);
    bool takeComposingKey(const QKeyEvent& key);
    void addLetter(QChar letter);
    void pick(int onPage);
    void turnPage(int step);
    // The characters the first syllable of the letters may be.
    QStringList candidates() const;
    // Shows the letters in the box and their page of candidates, committing `commit` first.
    void update(const QString& commit = {});

    QLineEdit* edit_;
    CandidateRow* row_;
    QString letters_;
    int page_ = 0;
    bool on_ = false;
    bool waitingForLetters_ = false;
};

} // namespace modes
