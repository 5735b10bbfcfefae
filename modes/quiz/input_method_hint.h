#pragma once
// A line under the fill-in box telling a child whose keys type plain letters to switch to a
// Chinese input method first. Without one, pinyin arrives as Latin letters and every answer
// is judged wrong with no word why.
#include <QObject>

class QLabel;
class QLineEdit;
class QRect;

namespace modes {

class InputMethodHint : public QObject {
public:
    // Watches the edit's keys; the hint line (标签_输入法提示) goes on the edit's parent at place.
    InputMethodHint(QLineEdit* edit, const QRect& place);

    // A new run: the hint goes away and may show once more.
    void rearm();
    QLabel* label() const { return label_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOnce();

    QLabel* label_;
    bool shownThisRun_ = false;
};

} // namespace modes
