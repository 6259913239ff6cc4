#pragma once
// The section window: the section's documents, its glossary stepped by clicks, the time spent,
// and the menu to the statistics, tests, exercises and problems.

#include "base/testmode.h"
#include "store/recordset.h"
#include "ui/form.h"

class QAction;
class QTextEdit;

namespace tavix::rtf {
class RtfViewer;
}

namespace tavix::ui {
class ClickTextEdit;
class SecondTimer;
} // namespace tavix::ui

namespace tavix::section {

class FrmR : public ui::Form {
    Q_OBJECT
public:
    FrmR();
    void load() override;
    // Makes the viewer show the document at `path`, replacing what it showed.
    void showDocument(const QString& path);
    const QString& documentPath() const { return m_document; }
    // Asked when the visit cannot be written at "Выход": Yes leaves without it.
    static QString leaveUnsavedQuestion()
    {
        return QStringLiteral("Выйти из раздела, не сохранив время и упражнения этого посещения?");
    }

protected:
    // A screen wider than the design's proportions: the document and the description take the width.
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSectionDocument(const Value& fileName);
    void showGlossaryEntry();
    void onTxtTermClicked();
    void onTmrRazdTick();
    void onMnuStatTriggered();
    void onMnuTstProbTriggered();
    void onMnuTstVyhTriggered();
    void onMnuUchTriggered();
    void onMnuUprTriggered();
    void onMnuProblTriggered();
    void onMnuExitTriggered();
    void openTest(TestMode mode);

    rtf::RtfViewer* RTB1 = nullptr;
    ui::ClickTextEdit* txtTerm = nullptr;
    QTextEdit* txtDescr = nullptr;
    ui::SecondTimer* TmrRazd = nullptr;
    QString m_document;
    ConnectionPtr m_connection;
    std::unique_ptr<Recordset> m_glossary;
    int m_glossaryCount = 0;
    int m_glossaryPosition = 0;
    std::unique_ptr<Recordset> m_staDis;
};

} // namespace tavix::section
