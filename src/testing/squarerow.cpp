/*
 * Builds all fifty labels once, hidden, and from then on only shows, recolours and describes them.
 * showFirst sets how many are visible and resets what is said of them, mark then follows one
 * position's state, and clear resets text and colours. In exercise mode a click on a square comes
 * out as the chosen signal with its position.
 */
#include "testing/squarerow.h"

#include "ui/clicklabel.h"
#include "ui/look.h"
#include "ui/services.h"

namespace tavix::testing {

namespace {
const QColor kYellow(255, 255, 0), kGreen(0, 255, 0), kRed(255, 0, 0);
}

SquareRow::SquareRow(QWidget* parent, bool exercise) : QObject(parent), m_exercise(exercise)
{
    // Positions index the array directly, so entry 0 stays null.
    for (int i = 1; i <= kCount; ++i) {
        auto* l = new ui::ClickLabel(parent);
        l->setObjectName(QStringLiteral("lblTR(%1)").arg(i));
        // A step of 210 with a width of 195 leaves a gap of 15 twips; square 50 starts at 10650.
        l->setGeometry(ui::twipsRect(360 + (i - 1) * 210, 120, 195, 300));
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(ui::arial(7, true)); // "50" fits inside the border
        l->setAutoFillBackground(true);
        if (exercise) {
            l->setCursor(Qt::PointingHandCursor);
            l->setKeyboardClickable(true);
            connect(l, &ui::ClickLabel::clicked, this, [this, i] { emit chosen(i); });
        }
        l->hide();
        m_squares[i] = l;
    }
}

void SquareRow::showFirst(int count)
{
    for (int i = 1; i <= kCount; ++i) {
        m_squares[i]->setVisible(i <= count);
        m_squares[i]->setAccessibleName(squareName(i, count, m_exercise));
        m_squares[i]->setAccessibleDescription(squareDescription(SquareState::Waiting, m_exercise));
    }
}

// Leaves visibility and the spoken descriptions alone; showFirst resets those.
void SquareRow::clear(const QPalette& palette)
{
    for (int i = 1; i <= kCount; ++i) {
        m_squares[i]->clear();
        m_squares[i]->setAutoFillBackground(true);
        m_squares[i]->setPalette(palette);
    }
}

void SquareRow::mark(int position, SquareState state)
{
    if (position < 1 || position > kCount)
        return;
    switch (state) {
    // Changes only the description; the colour stays until clear puts the palette back.
    case SquareState::Waiting: break;
    case SquareState::Current: ui::paintBackground(m_squares[position], kYellow); break;
    case SquareState::Right: ui::paintBackground(m_squares[position], kGreen); break;
    case SquareState::Wrong: ui::paintBackground(m_squares[position], kRed); break;
    }
    m_squares[position]->setAccessibleDescription(squareDescription(state, m_exercise));
}

} // namespace tavix::testing
