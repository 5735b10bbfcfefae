#pragma once
// 面板_拼音候选: the row of characters the fill-in quiz's own pinyin entry offers for the letters
// typed, numbered 1 to 9 as an input method numbers them, with arrows to the other pages. Its
// buttons never take the focus, so the letters stay in the box while the child clicks.
#include <QFrame>

#include <functional>

class QAbstractButton;
class QLabel;
class QToolButton;

namespace modes {

class CandidateRow : public QFrame {
public:
    static constexpr int kPerPage = 9;

    CandidateRow(QWidget* parent, const QRect& place);

    // The page's characters, at most kPerPage; none says the letters are no pinyin.
    void showPage(const QStringList& characters, bool earlierPage, bool laterPage);

    // A character chosen with the mouse, counted from 0 on the page shown.
    std::function<void(int)> picked;
    // An arrow pressed: -1 for the page before, +1 for the one after.
    std::function<void(int)> turned;

    QAbstractButton* candidate(int onPage) const { return candidates_[onPage]; }
    QToolButton* 按钮_上一页;
    QToolButton* 按钮_下一页;
    QLabel* 标签_没有拼音; // instead of characters, when the letters spell no syllable

private:
    QToolButton* arrow(const QString& name, Qt::ArrowType direction, int step);

    QAbstractButton* candidates_[kPerPage];
};

} // namespace modes
