#pragma once
// Small pieces of the windows' look that many windows share.

#include <QColor>
#include <QFont>
#include <initializer_list>

class QWidget;

namespace tavix::ui {

// Arial at `points` (a design size, shown at the screen's scale factor), bold or italic as asked.
QFont arial(double points, bool bold = false, bool italic = false);
// Widens each control whose text needs more room than it has, keeping its left edge, and gives
// them all the width of the widest.
void widenToText(std::initializer_list<QWidget*> controls);
// Fills the widget's background with `colour` (progress squares, marks); its text turns black
// or white, whichever reads better there.
void paintBackground(QWidget* widget, const QColor& colour);

} // namespace tavix::ui
