#include "registration/regface.h"

#include "base/russian.h"
#include "ui/keyboard.h"
#include "ui/messagebox.h"
#include "ui/look.h"
#include "ui/services.h"

#include <QKeyEvent>
#include <QPushButton>

namespace tavix::reg {

namespace {
class TextItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& other) const override { return compareRussian(text(), other.text()) < 0; }
};
} // namespace

QFont regFont(double points) { return ui::arial(points); }

void RegList::addEntry(const QString& text)
{
    auto* item = new TextItem(text);
    if (!m_sorted) {
        addItem(item);
        return;
    }
    // Into its place among the entries already there (after its equals, so that the order of
    // arrival stays among them): a list of n entries costs n log n comparisons, not a sort per entry.
    int lo = 0, hi = count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (*item < *this->item(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    insertItem(lo, item);
}

void RegList::selectFirst()
{
    if (count() > 0)
        setCurrentRow(0);
}

QString RegList::selectedText() const
{
    const QListWidgetItem* item = currentItem();
    return item ? item->text() : QString();
}

void RegList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    QListWidget::keyPressEvent(event);
}

RegForm::RegForm(const QString& name, const QString& designCaption, const QRect& listTwips, const QString& listTip)
    : Form(name)
{
    setWindowTitle(designCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_face = new QWidget(this);
    m_face->setObjectName(name);
    m_face->setAutoFillBackground(true);
    QPalette p = m_face->palette();
    p.setColor(QPalette::Window, QColor(0, 64, 0));
    m_face->setPalette(p);
    setCentralWidget(m_face);

    List1 = new RegList(m_face);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(listTwips);
    List1->setFont(regFont());
    List1->setToolTip(listTip);
    List1->setAccessibleName(listTip);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);

    auto button = [this](const char* objName, const QString& caption, QRect place) {
        auto* b = new QPushButton(caption, m_face);
        b->setObjectName(QString::fromLatin1(objName));
        b->setGeometry(place);
        b->setFont(regFont());
        return b;
    };
    cmdBack = button("cmdBack", QStringLiteral("Назад"), ui::twipsRect(7320, 6000, 1455, 495));
    cmdNext = button("cmdNext", QStringLiteral("Дальше"), ui::twipsRect(8880, 6000, 1455, 495));
    cmdExit = button("cmdExit", QStringLiteral("Выход"), ui::twipsRect(10440, 6000, 1110, 480));
    connect(cmdExit, &QPushButton::clicked, this, &RegForm::exitProgram);
    // The list has the focus when the window appears; Enter in it moves on, Enter on a button
    // presses it, Esc goes one step back.
    List1->setFocus(Qt::OtherFocusReason);
    ui::enterPresses({cmdBack, cmdNext, cmdExit});
    ui::escapePresses(this, cmdBack);
    setDesignSize(11685, 6510);
}

void RegForm::exitProgram()
{
    close();
    DataStore::clearSlot();
    ui::Forms::endProgram();
}

} // namespace tavix::reg
