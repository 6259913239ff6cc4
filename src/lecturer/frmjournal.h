#pragma once
// The results journal on screen: the filter (faculty, direction, group, discipline, test, dates)
// above, one row per student read as the table scrolls, below it the attempts of the student
// chosen and the answers of the attempt chosen; the grade sheet of the filter as a PDF file or
// on a printer.

#include "lecturer/gradesheet.h"
#include "ui/form.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

namespace tavix::lecturer {

class RowsModel;

class FrmJournal : public ui::Form {
    Q_OBJECT
public:
    // `today`: the sheet's date and the end of the dates' range.
    explicit FrmJournal(const QDate& today);
    // Makes the window at the screen's factor and shows it.
    static FrmJournal* open(const QDate& today);
    void load() override;

    // Where the sheet's PDF or an export goes (`filter`: the file dialog's kinds): asked of the
    // user by a file dialog unless a test gives it. An empty name: nothing is written.
    using SaveName = std::function<QString(QWidget* parent, const QString& suggested, const QString& filter)>;
    static void setSaveName(SaveName ask);
    // Printing: the printer dialog unless a test gives another way.
    using PrintSheet = std::function<bool(QWidget* parent, const GradeSheet& sheet)>;
    static void setPrintSheet(PrintSheet print);

    JournalFilter filter() const;
    RowsModel* students() const { return m_students; }
    RowsModel* attempts() const { return m_attempts; }
    RowsModel* answers() const { return m_answers; }

private:
    void onCboFacChanged(int index);
    void onCboNaprChanged(int index);
    void onCboDisChanged(int index);
    void onFilterChanged();
    void onStudentChosen();
    void onAttemptChosen();
    void onCmdSheetClicked();
    void onCmdPrintClicked();
    void onCmdChartsClicked();
    void onCmdExportClicked();
    void onCmdReportClicked();
    void onCmdStudentPdfClicked();
    void onCmdExitClicked();

    bool sheetOfFilter(GradeSheet* sheet);
    void fillChoices(QComboBox* box, const QList<Choice>& choices, const QString& all);

    QComboBox *cboFac = nullptr, *cboNapr = nullptr, *cboGrup = nullptr, *cboDis = nullptr, *cboRazd = nullptr;
    QCheckBox* chkDates = nullptr;
    QDateEdit *dtFrom = nullptr, *dtTo = nullptr;
    QTableView *grdStudents = nullptr, *grdAttempts = nullptr, *grdAnswers = nullptr;
    QLabel *lblStudents = nullptr, *lblAttempts = nullptr, *lblAnswers = nullptr;
    QPushButton *cmdSheet = nullptr, *cmdPrint = nullptr, *cmdCharts = nullptr, *cmdExport = nullptr, *cmdReport = nullptr, *cmdStudentPdf = nullptr,
                *cmdExit = nullptr;
    RowsModel *m_students = nullptr, *m_attempts = nullptr, *m_answers = nullptr;

    QDate m_today;
    ConnectionPtr m_connection;
    QList<Choice> m_sections;
    bool m_loading = false;
};

} // namespace tavix::lecturer
