#pragma once
// Small pieces of the windows' look that many windows share.

#include <QColor>
#include <QFont>

class QWidget;

namespace tavix::ui {

// Arial at `points`, bold or italic as asked.
QFont arial(double points, bool bold = false, bool italic = false);
// Fills the widget's background with `colour` (progress squares, marks).
void paintBackground(QWidget* widget, const QColor& colour);

} // namespace tavix::ui
