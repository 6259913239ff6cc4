/*
 * Shows a group's test results as three linked tables and turns the same filter into a grade
 * sheet, charts, an export or a report. A change in a filter box runs down the chain faculty,
 * direction, group, or discipline, section, and ends in onFilterChanged, which opens a new cursor
 * for the students' table. A chosen student fills the attempts and a chosen attempt fills the
 * answers, each read from the store on demand. The slots share m_connection, which load must open
 * first: without it the slots that read the store or write from it do nothing or show empty
 * tables. The file and print dialogs sit behind replaceable functions, so the commands can run
 * without a user.
 */
#include "lecturer/frmjournal.h"

#include "exchange.h"
#include "itemstats/gate.h"
#include "lecturer/frmjournalcharts.h"
#include "lecturer/rowsmodel.h"
#include "lecturer/sheetpdf.h"
#include "lecturer/tables.h"
#include "ui/keyboard.h"
#include "ui/look.h"
#include "ui/services.h"
#include "ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>

namespace tavix::lecturer {

namespace {

// The function lives in a local static, made on the first call with the file dialog as its
// default. A reference is returned so that setSaveName can assign to it; the callers invoke it at
// once as saveName()(...).
FrmJournal::SaveName& saveName()
{
    static FrmJournal::SaveName ask = [](QWidget* parent, const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить"), suggested, filter);
    };
    return ask;
}

// Same holder for printing. The default returns false when the dialog is cancelled and true once
// the sheet has been handed to the painter, so nothing is painted before the user has accepted.
FrmJournal::PrintSheet& printSheet()
{
    static FrmJournal::PrintSheet print = [](QWidget* parent, const GradeSheet& sheet) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(QStringLiteral("Ведомость"));
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Печать ведомости"));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        paintGradeSheet(&printer, sheet);
        return true;
    };
    return print;
}

// The number stored with the current item. An entry added without data, such as "Все факультеты",
// and an empty box both give an invalid QVariant and so nullopt, meaning "no restriction". Zero is
// a real number here and is not mistaken for it.
std::optional<qint64> chosen(const QComboBox* box)
{
    const QVariant v = box->currentData();
    return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
}

} // namespace

// The replacement holds for the whole process, for windows already open too, until another one is
// set. It must be callable, since the slots call it without a test.
void FrmJournal::setSaveName(SaveName ask) { saveName() = std::move(ask); }
void FrmJournal::setPrintSheet(PrintSheet print) { printSheet() = std::move(print); }

// The scale scope has to stand before the constructor runs, because the constructor works out its
// geometry and fonts through the ui helpers. The data come later, in load, not here.
FrmJournal* FrmJournal::open(const QDate& today)
{
    const ui::ScaleScope scope(ui::Forms::designedScale<FrmJournal>());
    auto* w = new FrmJournal(today);
    ui::Forms::present(w);
    return w;
}

// Builds the face in twips, then the models, then the connections. The order matters: initial
// values are set before any signal is connected, so no slot runs during construction, and the
// tables get their models before their selection models are used.
FrmJournal::FrmJournal(const QDate& today) : Form(QStringLiteral("frmJournal")), m_today(today)
{
    setWindowTitle(QStringLiteral("Журнал результатов"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no close box
    auto* face = new QWidget(this);
    setCentralWidget(face);
    auto label = [face](const char* name, const QString& text, double left, double top, double width) {
        auto* l = new QLabel(text, face);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(ui::twipsRect(left, top, width, 300));
        l->setFont(ui::arial(9));
        return l;
    };
    auto list = [face](const char* name, double left, double top, double width) {
        auto* c = new QComboBox(face);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(ui::twipsRect(left, top, width, 345));
        c->setFont(ui::arial(9));
        return c;
    };
    auto table = [face](const char* name, double left, double top, double width, double height) {
        auto* t = new QTableView(face);
        t->setObjectName(QString::fromLatin1(name));
        t->setGeometry(ui::twipsRect(left, top, width, height));
        t->setFont(ui::arial(9));
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->verticalHeader()->setDefaultSectionSize(ui::twips(285));
        t->horizontalHeader()->setFont(ui::arial(9, true));
        t->setWordWrap(false);
        return t;
    };
    label("lblFac", QStringLiteral("Факультет"), 120, 120, 1080);
    cboFac = list("cboFac", 1230, 90, 4200);
    label("lblNapr", QStringLiteral("Направление"), 5550, 120, 1260);
    cboNapr = list("cboNapr", 6840, 90, 4500);
    label("lblGrup", QStringLiteral("Группа"), 11460, 120, 780);
    cboGrup = list("cboGrup", 12270, 90, 2010);
    label("lblDis", QStringLiteral("Дисциплина"), 120, 540, 1080);
    cboDis = list("cboDis", 1230, 510, 4200);
    label("lblRazd", QStringLiteral("Тест"), 5550, 540, 1260);
    cboRazd = list("cboRazd", 6840, 510, 4500);
    chkDates = new QCheckBox(QStringLiteral("Даты с"), face);
    chkDates->setObjectName(QStringLiteral("chkDates"));
    chkDates->setGeometry(ui::twipsRect(120, 960, 1080, 330));
    chkDates->setFont(ui::arial(9));
    dtFrom = new QDateEdit(face);
    dtFrom->setObjectName(QStringLiteral("dtFrom"));
    dtFrom->setGeometry(ui::twipsRect(1230, 930, 1800, 345));
    label("lblTo", QStringLiteral("по"), 3150, 960, 360);
    dtTo = new QDateEdit(face);
    dtTo->setObjectName(QStringLiteral("dtTo"));
    dtTo->setGeometry(ui::twipsRect(3540, 930, 1800, 345));
    // Both editors start disabled and follow chkDates. While the box is off filter() does not read
    // them, so the dates they show have no effect.
    for (QDateEdit* d : {dtFrom, dtTo}) {
        d->setFont(ui::arial(9));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setEnabled(false);
    }
    dtTo->setDate(today);
    // addMonths keeps to the target month's last day when the day does not exist there: from 31
    // August it gives the last day of February. Both dates are set before dateChanged is
    // connected, so no read is started.
    dtFrom->setDate(today.addMonths(-6));

    lblStudents = label("lblStudents", QStringLiteral("Студенты"), 120, 1410, 14160);
    grdStudents = table("grdStudents", 120, 1710, 14160, 3900);
    lblAttempts = label("lblAttempts", QStringLiteral("Попытки студента"), 120, 5700, 3840);
    grdAttempts = table("grdAttempts", 120, 6000, 6000, 2820);
    lblAnswers = label("lblAnswers", QStringLiteral("Ответы попытки"), 6240, 5700, 8040);
    grdAnswers = table("grdAnswers", 6240, 6000, 8040, 2820);

    cmdStudentPdf = new QPushButton(QStringLiteral("Результаты в PDF…"), face);
    cmdStudentPdf->setObjectName(QStringLiteral("cmdStudentPdf"));
    cmdStudentPdf->setGeometry(ui::twipsRect(4020, 5640, 2100, 345));
    cmdStudentPdf->setFont(ui::arial(9));
    cmdStudentPdf->setEnabled(false);
    auto button = [face](const char* name, const QString& text, double left, double width) {
        auto* b = new QPushButton(text, face);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(ui::twipsRect(left, 9000, width, 420));
        b->setFont(ui::arial(9));
        return b;
    };
    cmdSheet = button("cmdSheet", QStringLiteral("Ведомость в PDF…"), 120, 2280);
    cmdPrint = button("cmdPrint", QStringLiteral("Печать ведомости…"), 2520, 2280);
    cmdCharts = button("cmdCharts", QStringLiteral("Диаграммы…"), 4920, 2280);
    cmdExport = button("cmdExport", QStringLiteral("Выгрузить попытки…"), 7320, 2280);
    cmdReport = button("cmdReport", QStringLiteral("Отчёт по тесту…"), 9720, 2280);
    cmdExit = button("cmdExit", QStringLiteral("Выход"), 12480, 1800);

    // The header lists fix the column order. The widths below and the column numbers in
    // onCmdStudentPdfClicked rely on that order by position.
    m_students = new RowsModel(journalHeaders(), this);
    m_attempts = new RowsModel(attemptHeaders(), this);
    m_answers = new RowsModel(answerHeaders(), this);
    grdStudents->setModel(m_students);
    grdAttempts->setModel(m_attempts);
    grdAnswers->setModel(m_answers);
    for (QTableView* t : {grdStudents, grdAttempts, grdAnswers}) {
        t->setSortingEnabled(true);
        t->horizontalHeader()->setSortIndicatorShown(true);
        // Section -1 means no sort column, so no arrow is shown until the user clicks a header.
        t->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    // Column widths in twips: names and texts wide, numbers and marks narrow.
    auto widths = [](QTableView* t, std::initializer_list<double> twips) {
        // Width n goes to column n, so {450, 780, ...} gives column 0 450 twips and column 1 780.
        // A column inserted into the headers needs its width inserted at the same place, or the
        // later widths shift by one.
        int c = 0;
        for (double w : twips)
            t->setColumnWidth(c++, ui::twips(w));
    };
    widths(grdStudents, {2700, 1050, 1050, 900, 1050, 780, 1300, 780, 1500, 1050});
    widths(grdAttempts, {1500, 780, 1050, 1200, 780, 720, 840, 1050});
    widths(grdAnswers, {450, 780, 3000, 1800, 660, 1200});
    // How many students are read, and whether more come as the table scrolls.
    auto count = [this] {
        // The number is that of the rows read so far, not of all students the filter matches,
        // hence the added words while canFetchMore is true.
        lblStudents->setText(m_students->canFetchMore()
                                 ? QStringLiteral("Студенты: %1 (остальные — при прокрутке)").arg(m_students->rowCount())
                                 : QStringLiteral("Студенты: %1").arg(m_students->rowCount()));
    };
    // A new source or cleared rows arrive as a reset and further pages as inserted rows;
    // layoutChanged is heard as well, so the caption is recomputed after a rearrangement of the
    // model.
    connect(m_students, &QAbstractItemModel::modelReset, this, count);
    connect(m_students, &QAbstractItemModel::rowsInserted, this, count);
    connect(m_students, &QAbstractItemModel::layoutChanged, this, count);
    // One handler serves the three models, because a model may read on while the table scrolls,
    // when no slot of this window is waiting for an error to return.
    for (RowsModel* m : {m_students, m_attempts, m_answers})
        connect(m, &RowsModel::storeFailed, this, [this](const QString& reason) {
            reportStoreError(ui::storeReadFailure(QStringLiteral("результаты")), reason);
        });

    // These three have dependent boxes to refill before the journal is read again; group and
    // section have none and go to onFilterChanged directly.
    connect(cboFac, &QComboBox::currentIndexChanged, this, &FrmJournal::onCboFacChanged);
    connect(cboNapr, &QComboBox::currentIndexChanged, this, &FrmJournal::onCboNaprChanged);
    connect(cboDis, &QComboBox::currentIndexChanged, this, &FrmJournal::onCboDisChanged);
    connect(cboGrup, &QComboBox::currentIndexChanged, this, &FrmJournal::onFilterChanged);
    connect(cboRazd, &QComboBox::currentIndexChanged, this, &FrmJournal::onFilterChanged);
    connect(chkDates, &QCheckBox::toggled, this, [this](bool on) {
        dtFrom->setEnabled(on);
        dtTo->setEnabled(on);
        onFilterChanged();
    });
    connect(dtFrom, &QDateEdit::dateChanged, this, &FrmJournal::onFilterChanged);
    connect(dtTo, &QDateEdit::dateChanged, this, &FrmJournal::onFilterChanged);
    // setModel gives a view a new selection model, so this connection must come after it;
    // replacing the model later would need it made again. The slots take no arguments and ask the
    // view for its current row, which is already the new one when the signal comes.
    connect(grdStudents->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FrmJournal::onStudentChosen);
    connect(grdAttempts->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FrmJournal::onAttemptChosen);
    connect(cmdSheet, &QPushButton::clicked, this, &FrmJournal::onCmdSheetClicked);
    connect(cmdPrint, &QPushButton::clicked, this, &FrmJournal::onCmdPrintClicked);
    connect(cmdCharts, &QPushButton::clicked, this, &FrmJournal::onCmdChartsClicked);
    connect(cmdExport, &QPushButton::clicked, this, &FrmJournal::onCmdExportClicked);
    connect(cmdStudentPdf, &QPushButton::clicked, this, &FrmJournal::onCmdStudentPdfClicked);
    connect(cmdReport, &QPushButton::clicked, this, &FrmJournal::onCmdReportClicked);
    connect(cmdExit, &QPushButton::clicked, this, &FrmJournal::onCmdExitClicked);
    ui::enterPresses({cmdSheet, cmdPrint, cmdCharts, cmdExport, cmdReport, cmdExit});
    ui::escapePresses(this, cmdExit);
    ui::setTabOrder({cboFac, cboNapr, cboGrup, cboDis, cboRazd, chkDates, dtFrom, dtTo, grdStudents, cmdStudentPdf,
                     grdAttempts, grdAnswers, cmdSheet, cmdPrint, cmdCharts, cmdExport, cmdReport, cmdExit});
    setDesignSize(14400, 9540);
}

// Refills a box without its signals, so that clear, addItem and setCurrentIndex do not each start
// a cascade of reads. The caller must therefore run the box's own handler or the next step itself.
// A non-empty `all` becomes the first entry and carries no number, so chosen() gives nullopt for
// it; with an empty `all` the first real choice is selected. An empty box ends at index -1.
void FrmJournal::fillChoices(QComboBox* box, const QList<Choice>& choices, const QString& all)
{
    const QSignalBlocker block(box);
    box->clear();
    if (!all.isEmpty())
        box->addItem(all);
    for (const Choice& c : choices)
        box->addItem(c.name, QVariant::fromValue(c.number));
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

// Opens the store, fills the lists and shows the first rows. When the store can't be opened or the
// lecture gate refuses, the window stays usable but empty, and the slots that need the store
// return on the null connection.
void FrmJournal::load()
{
    centreOnScreen();
    m_connection = openConnection();
    // On a guarded server store the lecture views show every student's results only with the
    // right code's token.
    if (QString why; m_connection && !itemstats::enterLecture(m_connection, &why)) {
        reportStoreError(QString(), why);
        // The refused connection is dropped here and cleared from DataStore as well, so that
        // neither holds on to it.
        m_connection.reset();
        DataStore::clearSlot();
    }
    if (!m_connection)
        return;
    // The two handlers called below both end in onFilterChanged. The flag makes those calls return
    // at once, so the journal is read once, after the boxes are complete, and not with a
    // half-filled filter.
    m_loading = true;
    QList<Choice> faculties, disciplines;
    QString why;
    // If the faculties fail, the disciplines are not tried and one message is shown. Loading goes
    // on with whatever was read; without a discipline onFilterChanged leaves the students' table
    // empty.
    if (!readFaculties(m_connection, &faculties, &why) || !readDisciplines(m_connection, &disciplines, &why))
        reportStoreError(ui::storeReadFailure(QStringLiteral("списки факультетов и дисциплин")), why);
    fillChoices(cboFac, faculties, QStringLiteral("Все факультеты"));
    fillChoices(cboDis, disciplines, QString());
    // fillChoices blocked the signals, so the dependent boxes have to be filled by direct calls.
    // The index is passed only to fit the slots' signature; they read the box itself.
    onCboFacChanged(cboFac->currentIndex());
    onCboDisChanged(cboDis->currentIndex());
    m_loading = false;
    onFilterChanged();
    grdStudents->setFocus();
}

// With "Все факультеты" chosen nothing is read and the directions box holds only its "all" entry.
// The same happens after a failed read, so directions of the former faculty never stay on offer.
void FrmJournal::onCboFacChanged(int)
{
    QList<Choice> directions;
    QString why;
    if (const auto fac = chosen(cboFac); fac && m_connection && !readDirections(m_connection, *fac, &directions, &why))
        reportStoreError(ui::storeReadFailure(QStringLiteral("направления факультета")), why);
    fillChoices(cboNapr, directions, QStringLiteral("Все направления"));
    // Called by hand since the refill was silent. It reads the groups and then calls
    // onFilterChanged, so one change of faculty reads the journal once.
    onCboNaprChanged(cboNapr->currentIndex());
}

// The groups are read for the faculty and the direction in force, where nullopt for either lifts
// that restriction. The box is emptied even if the read fails, so no group of the former direction
// remains.
void FrmJournal::onCboNaprChanged(int)
{
    QStringList groups;
    QString why;
    if (m_connection && !readGroups(m_connection, chosen(cboFac), chosen(cboNapr), &groups, &why))
        reportStoreError(ui::storeReadFailure(QStringLiteral("группы")), why);
    {
        // Groups are plain texts without numbers, which is why fillChoices is not used and
        // filter() tells "Все группы" by index 0 and not by missing data.
        const QSignalBlocker block(cboGrup);
        cboGrup->clear();
        cboGrup->addItem(QStringLiteral("Все группы"));
        cboGrup->addItems(groups);
        cboGrup->setCurrentIndex(0);
    }
    onFilterChanged();
}

// m_sections keeps the names as read, without the number in front; onStudentChosen and the charts
// look section names up in it. It is cleared first so that a failed read can't leave another
// discipline's sections behind.
void FrmJournal::onCboDisChanged(int)
{
    m_sections.clear();
    QString why;
    if (const auto dis = chosen(cboDis); dis && m_connection && !readSections(m_connection, *dis, &m_sections, &why))
        reportStoreError(ui::storeReadFailure(QStringLiteral("разделы дисциплины")), why);
    QList<Choice> named;
    // Section 2 is shown as its number, a dot and its name; section 0 is shown by name alone. Only
    // the text differs, the number stored with the entry is the same.
    for (const Choice& c : std::as_const(m_sections))
        named << Choice{c.number, c.number == 0 ? c.name : QStringLiteral("%1. %2").arg(c.number).arg(c.name)};
    fillChoices(cboRazd, named, QStringLiteral("Все разделы"));
    onFilterChanged();
}

// Reads the boxes afresh on each call, so the result is what the window shows at that moment. A
// direction counts only together with a faculty. Without a discipline the number is -1, and the
// callers test chosen(cboDis) before they use it. The section stays unset for "Все разделы", as 0
// is a valid section. With the dates off both ends keep their default.
JournalFilter FrmJournal::filter() const
{
    JournalFilter f;
    f.faculty = chosen(cboFac);
    f.direction = f.faculty ? chosen(cboNapr) : std::nullopt;
    f.group = cboGrup->currentIndex() > 0 ? cboGrup->currentText() : QString();
    f.discipline = chosen(cboDis).value_or(-1);
    if (const auto s = chosen(cboRazd))
        f.section = int(*s);
    if (chkDates->isChecked()) {
        f.from = dtFrom->date();
        f.to = dtTo->date();
    }
    return f;
}

// Starts the journal anew for the current filter. Every change of a filter box ends here, directly
// or through the cascade.
void FrmJournal::onFilterChanged()
{
    if (m_loading)
        return;
    // The lower tables must be cleared by hand: when a model is reset Qt drops the current row
    // without sending currentRowChanged, so onStudentChosen is not called and the former student's
    // attempts would stay.
    m_attempts->setRows({});
    m_answers->setRows({});
    lblAttempts->setText(QStringLiteral("Попытки студента"));
    lblAnswers->setText(QStringLiteral("Ответы попытки"));
    cmdStudentPdf->setEnabled(false);
    // The new rows are shown as the cursor delivers them, so an arrow left from the former sorting
    // would be wrong.
    grdStudents->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    if (!m_connection || !chosen(cboDis)) {
        m_students->setRows({});
        return;
    }
    // The cursor must outlive this call, since rows are fetched from it while the user scrolls.
    // The functions given to the model share its ownership, and the next setSource replaces them.
    auto cursor = std::make_shared<StudentCursor>();
    QString why;
    if (!cursor->open(m_connection, filter(), &why)) {
        // Emptied on failure too, or rows of the former filter would stand under the new one.
        m_students->setRows({});
        reportStoreError(ui::storeReadFailure(QStringLiteral("результаты группы")), why);
        return;
    }
    m_students->setSource(journalRows(cursor), [cursor] { return cursor->atEnd(); });
    m_students->fetchMore(); // the first screen; the rest as the table scrolls
}

// Runs on each change of the current row in the students' table. The answers are cleared first,
// because they belong to an attempt that is about to leave the table above them.
void FrmJournal::onStudentChosen()
{
    m_answers->setRows({});
    lblAnswers->setText(QStringLiteral("Ответы попытки"));
    const QModelIndex current = grdStudents->currentIndex();
    if (!current.isValid() || !m_connection) {
        m_attempts->setRows({});
        lblAttempts->setText(QStringLiteral("Попытки студента"));
        cmdStudentPdf->setEnabled(false);
        return;
    }
    cmdStudentPdf->setEnabled(true);
    // No proxy lies between view and model, so the view's row number is valid in m_students even
    // after sorting. The reference points into the model and may be used only while its rows are
    // not changed.
    const TableRow& student = m_students->row(current.row());
    lblAttempts->setText(QStringLiteral("Попытки студента: %1").arg(student.cells.value(ColName).toString()));
    QList<AttemptLine> attempts;
    QString why;
    // The same filter as for the journal is used, so a chosen section and dates limit the attempts
    // as well. The row's key is the student's number.
    if (!readAttempts(m_connection, filter(), student.key.toLongLong(), &attempts, &why)) {
        m_attempts->setRows({});
        reportStoreError(ui::storeReadFailure(QStringLiteral("попытки студента")), why);
        return;
    }
    QList<TableRow> rows;
    for (const AttemptLine& a : std::as_const(attempts)) {
        // The number stands in when the section is not among those of the discipline: an attempt
        // in section 7 with no such entry in m_sections is shown as "7".
        QString name = QString::number(a.section);
        for (const Choice& c : std::as_const(m_sections))
            if (c.number == a.section)
                name = c.name;
        rows << attemptRow(a, name);
    }
    m_attempts->setRows(rows);
}

// Needs a current row in both upper tables, because an attempt is only identified together with
// its student and discipline.
void FrmJournal::onAttemptChosen()
{
    const QModelIndex student = grdStudents->currentIndex();
    const QModelIndex current = grdAttempts->currentIndex();
    if (!current.isValid() || !student.isValid() || !m_connection) {
        m_answers->setRows({});
        return;
    }
    // The key is a pair: item 0 is the section, item 1 the attempt number. readAnswers takes them
    // in that order, while the caption below names the attempt first.
    const QVariantList key = m_attempts->row(current.row()).key.toList();
    QList<AnswerLine> answers;
    QString why;
    if (!readAnswers(m_connection, filter().discipline, m_students->row(student.row()).key.toLongLong(),
                     key.value(0).toInt(), key.value(1).toInt(), &answers, &why)) {
        m_answers->setRows({});
        reportStoreError(ui::storeReadFailure(QStringLiteral("ответы попытки")), why);
        return;
    }
    QList<TableRow> rows;
    for (const AnswerLine& a : std::as_const(answers))
        rows << answerRow(a);
    m_answers->setRows(rows);
    lblAnswers->setText(QStringLiteral("Ответы попытки %1 (раздел %2)").arg(key.value(1).toInt()).arg(key.value(0).toInt()));
}

// False means there is no sheet to use: silently when store or discipline is missing, with a
// message already shown when the read failed. The callers therefore just return. The sheet is read
// from the store with the filter and not taken from the table, which may hold only the first rows.
bool FrmJournal::sheetOfFilter(GradeSheet* sheet)
{
    if (!m_connection || !chosen(cboDis))
        return false;
    QString why;
    if (!readGradeSheet(m_connection, filter(), m_today, sheet, &why)) {
        reportStoreError(ui::storeReadFailure(QStringLiteral("результаты для ведомости")), why);
        return false;
    }
    return true;
}

void FrmJournal::onCmdSheetClicked()
{
    GradeSheet sheet;
    if (!sheetOfFilter(&sheet))
        return;
    // The two-string form of arg replaces both places in one pass, so a group name that happens to
    // contain "%2" is left as it is.
    const QString suggested = QDir::home().filePath(
        QStringLiteral("Ведомость %1 %2.pdf").arg(sheet.group.isEmpty() ? QStringLiteral("все") : sheet.group,
                                                  m_today.toString(QStringLiteral("yyyy-MM-dd"))));
    const QString path = saveName()(this, suggested, QStringLiteral("PDF (*.pdf)"));
    // A cancelled dialog gives an empty name, and that is no error, so no message follows.
    if (path.isEmpty())
        return;
    QString why;
    if (!writeGradeSheetPdf(path, sheet, &why)) {
        qWarning("frmJournal: the grade sheet was not saved: %s", qPrintable(why));
        ui::MessageBox::showDetailed(this, QStringLiteral("Ведомость не сохранена."), why, QString(),
                                     ui::Icon::Critical);
        return;
    }
    ui::MessageBox::show(this, QStringLiteral("Ведомость сохранена: %1").arg(QDir::toNativeSeparators(path)));
}

void FrmJournal::onCmdPrintClicked()
{
    GradeSheet sheet;
    // The result is not used: a cancelled print needs no message.
    if (sheetOfFilter(&sheet))
        printSheet()(this, sheet);
}

// The charts of what the journal shows: the group's distribution (every student of the filter), the
// chosen student's results in every section of the discipline, the chosen section's tasks.
void FrmJournal::onCmdChartsClicked()
{
    if (!m_connection || !chosen(cboDis))
        return;
    // The filter is taken once, so the caption and all reads below speak of the same choice.
    const JournalFilter f = filter();
    ChartsInput input;
    input.caption = QStringLiteral("%1, %2").arg(f.group.isEmpty() ? QStringLiteral("все группы") : f.group,
                                                 cboRazd->currentText());
    QList<StudentLine> students;
    QString why;
    // The students are read again in full. m_students may hold only the rows scrolled to so far,
    // and a distribution made from them would miss the rest.
    if (!readJournal(m_connection, f, &students, &why) || !readNorms(m_connection, &input.norms, &why)) {
        reportStoreError(ui::storeReadFailure(QStringLiteral("результаты группы")), why);
        return;
    }
    input.distribution = resultDistribution(students);
    for (const Choice& c : std::as_const(m_sections))
        input.sectionNames[int(c.number)] = c.name;
    if (const QModelIndex current = grdStudents->currentIndex(); current.isValid()) {
        const TableRow& student = m_students->row(current.row());
        input.student = student.cells.value(ColName).toString();
        JournalFilter all = f;
        // Only the section is lifted; the dates and other limits stay. The chart draws one line
        // per section, so it needs the attempts of all of them.
        all.section.reset();
        if (!readAttempts(m_connection, all, student.key.toLongLong(), &input.studentAttempts, &why)) {
            reportStoreError(ui::storeReadFailure(QStringLiteral("попытки студента")), why);
            return;
        }
    }
    // The task points are read by discipline and section alone, so the group and the dates chosen
    // in the window do not narrow them. Section 0 passes this test, since the optional is tested
    // and not the number.
    if (f.section) {
        input.section = input.sectionNames.value(*f.section);
        if (!readTaskPoints(m_connection, f.discipline, *f.section, &input.tasks, &why)) {
            reportStoreError(ui::storeReadFailure(QStringLiteral("ответы раздела")), why);
            return;
        }
    }
    // An open charts window holds its own copy of older input and can't be refreshed, so it is
    // closed before a new one is made.
    if (auto* open = ui::Forms::find<FrmJournalCharts>())
        open->close();
    FrmJournalCharts::open(input);
}

// The attempts and answers of the discipline in the window's dates, as tavix-admin export-results
// writes them (its filters are the discipline and the dates).
void FrmJournal::onCmdExportClicked()
{
    if (!m_connection || !chosen(cboDis))
        return;
    const JournalFilter f = filter();
    const QString path = saveName()(
        this,
        QDir::home().filePath(QStringLiteral("Попытки %1 %2.xlsx")
                                  .arg(cboDis->currentText(), m_today.toString(QStringLiteral("yyyy-MM-dd")))),
        QStringLiteral("XLSX (*.xlsx)"));
    if (path.isEmpty())
        return;
    // Faculty, direction, group and section are not handed over, so the file may hold more
    // attempts than the tables show.
    admin::ResultsExport what;
    what.discipline = int(f.discipline);
    what.from = f.from;
    what.to = f.to;
    what.format = admin::SheetFormat::Xlsx;
    what.out = path;
    admin::ResultsReport report;
    QString why;
    if (!admin::exportResults(m_connection, what, {}, &report, &why)) {
        qWarning("frmJournal: the attempts were not exported: %s", qPrintable(why));
        ui::MessageBox::showDetailed(this, QStringLiteral("Попытки не выгружены."), why, QString(), ui::Icon::Critical);
        return;
    }
    // The path is put in last on purpose: each chained arg replaces the lowest place left in the
    // whole text, so a "%3" in a file name put in earlier would be taken for a place.
    ui::MessageBox::show(this, QStringLiteral("Выгружено попыток: %1, ответов: %2 — %3")
                                   .arg(report.attempts)
                                   .arg(report.answers)
                                   .arg(QDir::toNativeSeparators(path)));
}

// The test statistics of the discipline (or the chosen section) as tavix-admin report writes them.
void FrmJournal::onCmdReportClicked()
{
    if (!m_connection || !chosen(cboDis))
        return;
    const JournalFilter f = filter();
    const QString path = saveName()(
        this,
        QDir::home().filePath(QStringLiteral("Отчёт %1 %2.xlsx")
                                  .arg(cboDis->currentText(), m_today.toString(QStringLiteral("yyyy-MM-dd")))),
        QStringLiteral("XLSX (*.xlsx)"));
    if (path.isEmpty())
        return;
    // Here the section is passed on and an unset one means the whole discipline, but the window's
    // dates and group are not.
    admin::StatisticsReport what;
    what.discipline = int(f.discipline);
    what.section = f.section;
    what.format = admin::SheetFormat::Xlsx;
    what.out = path;
    admin::StatisticsSummary summary;
    QString why;
    if (!admin::writeStatisticsReport(m_connection, what, {}, &summary, &why)) {
        qWarning("frmJournal: the report was not written: %s", qPrintable(why));
        ui::MessageBox::showDetailed(this, QStringLiteral("Отчёт не записан."), why, QString(), ui::Icon::Critical);
        return;
    }
    ui::MessageBox::show(this, QStringLiteral("Отчёт записан: разделов %1, заданий %2, попыток %3 — %4")
                                   .arg(summary.sections)
                                   .arg(summary.tasks)
                                   .arg(summary.attempts)
                                   .arg(QDir::toNativeSeparators(path)));
}

// The chosen student's attempts shown, on paper.
void FrmJournal::onCmdStudentPdfClicked()
{
    const QModelIndex current = grdStudents->currentIndex();
    if (!current.isValid())
        return;
    const TableRow& student = m_students->row(current.row());
    StudentCard card;
    card.name = student.cells.value(ColName).toString();
    card.group = student.cells.value(ColGroup).toString();
    card.zach = student.key.toLongLong();
    card.discipline = cboDis->currentText();
    card.date = m_today;
    // The lines are copied from the attempts table and not read again, so the card holds what the
    // filter let through. Columns are taken by position, 0 to 3 as shown and column 4, the mark,
    // through markWords; a change in attemptHeaders has to be followed here.
    for (int r = 0; r < m_attempts->rowCount(); ++r)
        card.attempts << QStringList{m_attempts->text(r, 0), m_attempts->text(r, 1), m_attempts->text(r, 2),
                                     m_attempts->text(r, 3), markWords(m_attempts->text(r, 4), 1)};
    const QString path = saveName()(
        this, QDir::home().filePath(QStringLiteral("Результаты %1.pdf").arg(card.name)), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    QString why;
    if (!writeStudentCardPdf(path, card, &why)) {
        qWarning("frmJournal: the student's results were not saved: %s", qPrintable(why));
        ui::MessageBox::showDetailed(this, QStringLiteral("Результаты не сохранены."), why, QString(),
                                     ui::Icon::Critical);
        return;
    }
    ui::MessageBox::show(this, QStringLiteral("Результаты сохранены: %1").arg(QDir::toNativeSeparators(path)));
}

void FrmJournal::onCmdExitClicked() { close(); }

} // namespace tavix::lecturer
