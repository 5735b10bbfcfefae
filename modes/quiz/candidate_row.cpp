#include "modes/quiz/candidate_row.h"

#include "platform/fonts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace modes {
namespace {
constexpr int kButtonWidth = 38;
const QColor kFirstBackground(255, 236, 150); // Space takes this one
const QColor kBackground(255, 255, 255);
const QColor kHovered(214, 234, 255);
const QColor kNumber(40, 110, 200);

// A character large enough for a child to tell it from its neighbours, its number small in the
// corner, as the input methods taught at school show them.
class CandidateButton : public QAbstractButton {
public:
    CandidateButton(QWidget* parent, int number) : QAbstractButton(parent), number_(number)
    {
        setObjectName(QStringLiteral("按钮_候选%1").arg(number));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(kButtonWidth, 38);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = isDown() || underMouse() ? kHovered : number_ == 1 ? kFirstBackground : kBackground;
        p.setPen(QPen(QColor(150, 180, 215), 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setPen(kNumber);
        p.setFont(platform::fontOf(QStringLiteral("宋体"), 11));
        p.drawText(QRect(4, 1, 12, 14), Qt::AlignLeft | Qt::AlignTop, QString::number(number_));
        p.setPen(Qt::black);
        p.setFont(platform::fontOf(QStringLiteral("楷体_GB2312"), 24));
        p.drawText(rect().adjusted(4, 6, 0, 0), Qt::AlignCenter, text());
    }

private:
    int number_;
};
} // namespace

CandidateRow::CandidateRow(QWidget* parent, const QRect& place) : QFrame(parent)
{
    setObjectName(QStringLiteral("面板_拼音候选"));
    setGeometry(place);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(236, 246, 255));
    setPalette(p);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 2, 3, 2);
    layout->setSpacing(2);
    按钮_上一页 = arrow(QStringLiteral("按钮_上一页"), Qt::LeftArrow, -1);
    layout->addWidget(按钮_上一页);
    for (int i = 0; i < kPerPage; ++i) {
        candidates_[i] = new CandidateButton(this, i + 1);
        connect(candidates_[i], &QAbstractButton::clicked, this, [this, i] {
            if (picked)
                picked(i);
        });
        layout->addWidget(candidates_[i]);
    }
    标签_没有拼音 = new QLabel(QStringLiteral("没有这样的拼音，按退格键改一改"), this);
    标签_没有拼音->setObjectName(QStringLiteral("标签_没有拼音"));
    标签_没有拼音->setFont(platform::fontOf(QStringLiteral("宋体"), 14));
    标签_没有拼音->setAlignment(Qt::AlignCenter);
    layout->addWidget(标签_没有拼音, 1);
    layout->addStretch();
    按钮_下一页 = arrow(QStringLiteral("按钮_下一页"), Qt::RightArrow, 1);
    layout->addWidget(按钮_下一页);
    hide();
}

QToolButton* CandidateRow::arrow(const QString& name, Qt::ArrowType direction, int step)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setArrowType(direction);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(22, 38);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [this, step] {
        if (turned)
            turned(step);
    });
    return button;
}

void CandidateRow::showPage(const QStringList& characters, bool earlierPage, bool laterPage)
{
    for (int i = 0; i < kPerPage; ++i) {
        candidates_[i]->setText(characters.value(i));
        candidates_[i]->setVisible(i < characters.size());
    }
    标签_没有拼音->setVisible(characters.isEmpty());
    按钮_上一页->setEnabled(earlierPage);
    按钮_下一页->setEnabled(laterPage);
    show();
    raise();
}

} // namespace modes
