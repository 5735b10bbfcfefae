#pragma once
// Small keyboard and mouse behaviours installed on Qt's own controls.
#include <initializer_list>

class QAbstractButton;
class QLineEdit;
class QListWidget;
class QWidget;

namespace platform {

// Qt's list puts its cursor on the first row without selecting it when it gets the focus from
// the keyboard, so the first arrow press would skip the first row. With nothing selected yet,
// an arrow key selects the first row instead.
void selectFirstRowOnFirstArrow(QListWidget* list);

// Enter or Return typed in the control (an edit, a list, the button itself) clicks the button
// (a disabled button stays silent); with spaceToo, Space does as well. A key held down answers
// once, not once per repeat. While an input method composes in the control, the key is the
// input method's: it does not hand in the letters.
void clickOnEnter(QWidget* control, QAbstractButton* button, bool spaceToo = false);

// Up and Down pressed on the button move the list's selection instead of the focus, so a
// player on the keyboard chooses a line and answers without leaving the button.
void arrowsMoveSelection(QAbstractButton* button, QListWidget* list);

// The controls answer a question on a left press; a double click must answer one question only.
// Drops the double-click event and any left press sooner than the platform's double-click
// interval after the last press that went through, on any of the controls.
void ignoreSecondHalfOfDoubleClicks(std::initializer_list<QWidget*> controls);

} // namespace platform
