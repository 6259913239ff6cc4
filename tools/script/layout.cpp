#include "layout.h"

#include "ui/palette.h"
#include "ui/surface.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTextEdit>
#include <QTextDocument>

namespace tavix::script {

namespace {
// Controls made to share one place, of which at most one shows at a time or one is drawn over
// the other on purpose: the question text and picture, the two answer frames, and an answer's
// option button, check box and digit label.
bool stackedByDesign(const QWidget* a, const QWidget* b)
{
    static const QList<QSet<QString>> groups = {
        {QStringLiteral("txtQ"), QStringLiteral("picQ")},
        {QStringLiteral("fraEta"), QStringLiteral("fraRes")},
    };
    const QString x = a->objectName(), y = b->objectName();
    for (const QSet<QString>& g : groups)
        if (g.contains(x) && g.contains(y))
            return true;
    auto base = [](const QString& n) { return n.left(n.indexOf(QLatin1Char('('))); };
    static const QSet<QString> answerMarks = {QStringLiteral("optR"), QStringLiteral("chkR"), QStringLiteral("lblR")};
    return x.endsWith(QLatin1Char(')')) && y.endsWith(QLatin1Char(')')) && answerMarks.contains(base(x)) &&
           answerMarks.contains(base(y)) && x.mid(x.indexOf(QLatin1Char('('))) == y.mid(y.indexOf(QLatin1Char('(')));
}

QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Widgets whose children are their own parts, not controls of the window.
bool composite(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const QMenuBar*>(w);
}

QList<QWidget*> visibleChildren(const QWidget* parent)
{
    QList<QWidget*> out;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o);
            w && !w->isWindow() && w->isVisible() && !qobject_cast<QFocusFrame*>(w))
            out << w; // the focus frame stands around a control on purpose
    return out;
}

int widestLine(const QFontMetrics& m, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, m.horizontalAdvance(line));
    return widest;
}

QString plainCaption(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// The room a caption needs in its control, against the room it has; empty when it fits.
QString captionProblem(const QWidget* w)
{
    const QFontMetrics m(w->font());
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText)
            return {};
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->wordWrap()) {
            const int needed = l->heightForWidth(l->width());
            return needed > l->height() ? QStringLiteral("текст в %1 строк выше поля (%2 > %3)")
                                              .arg(nameOf(w))
                                              .arg(needed)
                                              .arg(l->height())
                                        : QString();
        }
        const int wide = widestLine(m, l->text());
        const int high = int(l->text().count(QLatin1Char('\n')) + 1) * m.height();
        if (wide > room.width())
            return QStringLiteral("текст \"%1\" шире поля %2 (%3 > %4)")
                .arg(l->text(), nameOf(w))
                .arg(wide)
                .arg(room.width());
        if (high > room.height() + 2)
            return QStringLiteral("текст \"%1\" выше поля %2 (%3 > %4)")
                .arg(l->text(), nameOf(w))
                .arg(high)
                .arg(room.height());
        return {};
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        const auto* b = static_cast<const QAbstractButton*>(w);
        if (!b->text().isEmpty() && b->sizeHint().width() > b->width())
            return QStringLiteral("подпись \"%1\" не помещается в %2 (%3 > %4)")
                .arg(plainCaption(b->text()), nameOf(w))
                .arg(b->sizeHint().width())
                .arg(b->width());
        return {};
    }
    if (const auto* b = qobject_cast<const QPushButton*>(w)) {
        if (b->text().isEmpty())
            return {};
        const QStyle* s = b->style();
        int needed = widestLine(m, plainCaption(b->text())) + s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                     2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        if (!b->icon().isNull())
            needed += b->iconSize().width() + 4;
        if (needed > b->width())
            return QStringLiteral("подпись \"%1\" не помещается на кнопке %2 (%3 > %4)")
                .arg(plainCaption(b->text()), nameOf(w))
                .arg(needed)
                .arg(b->width());
        return {};
    }
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
        const int needed = m.horizontalAdvance(plainCaption(g->title())) + 2 * m.averageCharWidth();
        if (!g->title().isEmpty() && needed > g->width())
            return QStringLiteral("заголовок \"%1\" шире рамки %2 (%3 > %4)")
                .arg(g->title(), nameOf(w))
                .arg(needed)
                .arg(g->width());
    }
    return {};
}

// The text an option button or check box marks: its own caption, or else the text control
// beside it on its row (the reference answers stand in text boxes right of their buttons).
const QWidget* markedText(const QAbstractButton* b, const QList<QWidget*>& siblings, QFont* font)
{
    if (!b->text().isEmpty()) {
        *font = b->font();
        return b;
    }
    const QWidget* best = nullptr;
    for (const QWidget* w : siblings) {
        const bool text =
            qobject_cast<const QTextEdit*>(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w);
        const QRect g = w->geometry(), own = b->geometry();
        if (!text || g.left() < own.left() || g.bottom() < own.top() || g.top() > own.bottom())
            continue;
        if (!best || g.left() < best->geometry().left())
            best = w;
    }
    if (best)
        *font = best->font();
    return best;
}

// An option button's or a check box's indicator grows with the text it marks: at least three
// fifths of a line of that text, and inside the control.
QString indicatorProblem(const QWidget* w, const QList<QWidget*>& siblings)
{
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    const bool radio = qobject_cast<const QRadioButton*>(w);
    if (!b || !(radio || qobject_cast<const QCheckBox*>(w)))
        return {};
    const QStyle* s = b->style();
    const int size = radio ? s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b)
                           : s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b);
    QFont font;
    if (!markedText(b, siblings, &font))
        return {};
    const int line = QFontMetrics(font).height();
    if (size * 5 < line * 3)
        return QStringLiteral("индикатор %1 (%2 px) мелок рядом с текстом в строку %3 px")
            .arg(nameOf(w))
            .arg(size)
            .arg(line);
    if (size > b->height())
        return QStringLiteral("индикатор %1 (%2 px) выше элемента (%3 px)").arg(nameOf(w)).arg(size).arg(b->height());
    return {};
}

// The colour behind a control's text: its own background where it paints one, otherwise that
// of the nearest parent that does.
QColor backgroundBehind(const QWidget* w)
{
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w))
        return area->viewport()->palette().color(area->viewport()->backgroundRole());
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->autoFillBackground() || p->isWindow() || qobject_cast<const QAbstractScrollArea*>(p) ||
            qobject_cast<const QLineEdit*>(p) || qobject_cast<const QPushButton*>(p))
            return p->palette().color(p->backgroundRole());
    return w->palette().color(QPalette::Window);
}

// Under the high-contrast palette every enabled control's text reads at 4.5:1 on what is
// behind it.
QString contrastProblem(const QWidget* w)
{
    if (!ui::contrastPaletteInForce() || !w->isEnabled())
        return {};
    QString text;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (const auto* e = qobject_cast<const QLineEdit*>(w))
        text = e->text();
    else if (const auto* t = qobject_cast<const QTextEdit*>(w))
        text = t->toPlainText();
    else if (const auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    if (text.trimmed().isEmpty())
        return {};
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w);
    const QWidget* ink = area ? area->viewport() : w; // a text box's text is drawn on its viewport
    const QColor fore = ink->palette().color(ink->foregroundRole()), back = backgroundBehind(w);
    const double ratio = ui::contrastRatio(fore, back);
    if (ratio >= ui::kTextContrast)
        return {};
    return QStringLiteral("текст %1 (%2 на %3) контрастен лишь %4:1")
        .arg(nameOf(w), fore.name(), back.name())
        .arg(ratio, 0, 'f', 2);
}

bool crosses(const QLineF& line, const QRectF& box)
{
    // Lines here run across or along the axes, so a line crosses a box when its own bounding
    // box meets the box.
    const QRectF span = QRectF(line.p1(), line.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
    return span.intersects(box);
}

// What is drawn on a surface: each text inside it, clear of its lines and of its controls.
void checkDrawing(const ui::Surface* s, const QList<QWidget*>& controls, QStringList* problems)
{
    const QRectF inside = QRectF(s->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
    const QStringList& texts = s->printed();
    const QList<QRectF> boxes = s->textBoxes();
    const QList<QLineF> lines = s->lineSegments();
    for (qsizetype i = 0; i < boxes.size() && i < texts.size(); ++i) {
        const QString text = texts[i].trimmed();
        if (text.isEmpty())
            continue;
        // The glyphs, without the font's leading and the blanks around them.
        const QRectF box = boxes[i].adjusted(0, boxes[i].height() * 0.2, 0, -boxes[i].height() * 0.2);
        if (!inside.contains(boxes[i]))
            *problems << QStringLiteral("%1: текст \"%2\" выходит за край").arg(nameOf(s), text);
        for (const QLineF& l : lines)
            if (crosses(l, box)) {
                *problems << QStringLiteral("%1: линию %2,%3–%4,%5 пересекает текст \"%6\"")
                                 .arg(nameOf(s))
                                 .arg(l.x1())
                                 .arg(l.y1())
                                 .arg(l.x2())
                                 .arg(l.y2())
                                 .arg(text);
                break;
            }
        for (const QWidget* c : controls)
            if (c->parentWidget() == s && QRectF(c->geometry()).intersects(box)) {
                *problems << QStringLiteral("%1: текст \"%2\" заходит под %3").arg(nameOf(s), text, nameOf(c));
                break;
            }
    }
}

void checkChildren(const QWidget* parent, QStringList* problems)
{
    const QList<QWidget*> children = visibleChildren(parent);
    for (qsizetype i = 0; i < children.size(); ++i) {
        const QWidget* c = children[i];
        if (!parent->rect().contains(c->geometry()))
            *problems << QStringLiteral("%1 (%2) выходит за %3 (%4)")
                             .arg(nameOf(c), rectText(c->geometry()), nameOf(parent), rectText(parent->rect()));
        for (qsizetype j = i + 1; j < children.size(); ++j) {
            const QWidget* d = children[j];
            if (c->geometry().intersects(d->geometry()) && !stackedByDesign(c, d))
                *problems << QStringLiteral("%1 (%2) и %3 (%4) перекрываются")
                                 .arg(nameOf(c), rectText(c->geometry()), nameOf(d), rectText(d->geometry()));
        }
        const QString caption = captionProblem(c);
        if (!caption.isEmpty())
            *problems << caption;
        const QString indicator = indicatorProblem(c, children);
        if (!indicator.isEmpty())
            *problems << indicator;
        const QString contrast = contrastProblem(c);
        if (!contrast.isEmpty())
            *problems << contrast;
        if (!composite(c))
            checkChildren(c, problems);
    }
    if (const auto* s = qobject_cast<const ui::Surface*>(parent))
        checkDrawing(s, children, problems);
}

void checkMenuBar(const QMainWindow* window, QStringList* problems)
{
    const QMenuBar* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar || !bar->isVisible() || bar->actions().isEmpty())
        return;
    for (QAction* a : bar->actions()) {
        const QRect g = bar->actionGeometry(a);
        if (a->isVisible() && (g.isEmpty() || !bar->rect().contains(g)))
            *problems << QStringLiteral("пункт меню \"%1\" не помещается в строке меню").arg(plainCaption(a->text()));
    }
}

void checkPlace(const QWidget* window, QStringList* problems)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    // A pixel of slack: at a fractional or double device-pixel ratio the window manager's frame
    // may round half a pixel outwards.
    if (!screen->geometry().adjusted(-1, -1, 1, 1).contains(frame))
        *problems
            << QStringLiteral("окно (%1) выходит за экран (%2)").arg(rectText(frame), rectText(screen->geometry()));
    if (!window->property("tavixMaximised").toBool())
        return;
    // Maximised: the whole available area, title bar included, or the whole screen without one.
    const QRect area = screen->availableGeometry();
    const int slack = 2;
    if (std::abs(frame.width() - area.width()) > slack || std::abs(frame.height() - area.height()) > slack)
        *problems
            << QStringLiteral("развёрнутое окно (%1) не занимает экран (%2)").arg(rectText(frame), rectText(area));
}
} // namespace

QStringList layoutProblems(const QWidget* window)
{
    QStringList problems;
    checkPlace(window, &problems);
    if (const auto* main = qobject_cast<const QMainWindow*>(window)) {
        checkMenuBar(main, &problems);
        if (const QWidget* central = main->centralWidget()) {
            if (!main->rect().contains(central->geometry()))
                problems << QStringLiteral("поле окна (%1) выходит за окно (%2)")
                                .arg(rectText(central->geometry()), rectText(main->rect()));
            const QString caption = captionProblem(central);
            if (!caption.isEmpty())
                problems << caption;
            checkChildren(central, &problems);
        }
    } else {
        checkChildren(window, &problems);
    }
    problems.removeDuplicates();
    return problems;
}

} // namespace tavix::script

// ---------------------------------------------------------------------------------------------
// layout [WINDOW] FILE: waits until the window stands still on the screen, checks its layout and
// saves a picture of the screen in FILE.

#include "scenario.h"
#include "ui/form.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QTextStream>
#include <QtTest/QTest>

namespace tavix::script {

int Runner::stepLayout(const Step& step)
{
    ui::Form* window = step.args.size() == 2 ? windowNamed(step, step.args[0]) : frontWindow(step);
    if (!window)
        return Failed;
    if (!QTest::qWaitForWindowExposed(window, 5000))
        return fail(step, QStringLiteral("окно %1 не появилось на экране").arg(window->objectName()));
    // A window manager maximises and places a window a moment after it is shown.
    QRect last = window->frameGeometry();
    for (int still = 0, round = 0; still < 3 && round < 50; ++round) {
        QTest::qWait(60);
        const QRect now = window->frameGeometry();
        still = now == last ? still + 1 : 0;
        last = now;
    }
    const QString file = QFileInfo(step.args.last()).absoluteFilePath();
    QScreen* screen = window->screen();
    QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
    if (picture.isNull())
        picture = window->grab();
    if (!picture.save(file, "PNG"))
        return fail(step, QStringLiteral("не удалось сохранить снимок экрана в %1").arg(file));
    const QStringList problems = layoutProblems(window);
    for (const QString& p : problems)
        m_out << QStringLiteral("layout %1: %2").arg(window->objectName(), p) << Qt::endl;
    if (!problems.isEmpty())
        return fail(
            step,
            QStringLiteral("окно %1: замечаний к расположению %2").arg(window->objectName()).arg(problems.size()));
    return Passed;
}

} // namespace tavix::script
