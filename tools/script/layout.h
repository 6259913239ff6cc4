#pragma once
// The look of a window on a real screen, judged from its widgets' geometry: every control lies
// inside its parent, no two controls overlap unless they are made to stand in one place, every
// caption fits its control, every menu item is on its menu bar, nothing drawn is cut off or
// crossed by a drawn line, and a maximised window covers its screen.

#include <QStringList>

class QWidget;

namespace tavix::script {

// What is wrong with `window`'s layout, one line each; empty when nothing is.
QStringList layoutProblems(const QWidget* window);

} // namespace tavix::script
