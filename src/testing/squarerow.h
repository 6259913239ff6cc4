#pragma once
// The row of fifty squares over the top of the testing and the exercise windows, one for each
// position of the run (a task of the test, an exercise of the section): shown for the positions
// there are, coloured by their state (yellow on screen, green right, red wrong) and said with it
// to a screen reader. The squares are the window's controls `lblTR(1)` … `lblTR(50)`.

#include "testing/spoken.h"

#include <QObject>
#include <array>

class QPalette;
class QWidget;

namespace tavix::ui {
class ClickLabel;
}

namespace tavix::testing {

class SquareRow : public QObject {
    Q_OBJECT
public:
    static constexpr int kCount = 50;

    // On `parent`'s surface; the exercises' squares are chosen with the mouse or by keys.
    SquareRow(QWidget* parent, bool exercise);

    // Square 1 to 50.
    ui::ClickLabel* at(int position) const { return m_squares[position]; }
    // The first `count` squares shown, all waiting; the rest hidden.
    void showFirst(int count);
    // Every square back to no text and the window's colours.
    void clear(const QPalette& palette);
    // A square's colour and what a screen reader says of it; a position off the row is passed over.
    void mark(int position, SquareState state);

signals:
    void chosen(int position); // the exercises': a square clicked or pressed

private:
    bool m_exercise;
    std::array<ui::ClickLabel*, kCount + 1> m_squares{};
};

} // namespace tavix::testing
