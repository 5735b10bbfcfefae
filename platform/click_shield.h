#pragma once
// ClickShield: a see-through widget laid over other controls to hold their clicks back while
// it is enabled.
#include <QWidget>

namespace platform {

// Laid over other controls: while enabled it swallows mouse presses over its area,
// while disabled the presses reach the controls beneath. (A disabled Qt widget would
// swallow them too, so it becomes transparent for the mouse instead.)
class ClickShield : public QWidget {
public:
    explicit ClickShield(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace platform
