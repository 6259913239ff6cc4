#pragma once
// The anonymous survey kept in Ank: the in-memory copy of the table made at load, what a question
// shows, the tallies "Далее" adds, and the save that adds this survey's answers to the counts the
// store holds at that moment (other surveys may have saved since the load).
//
// Ank's rows, in the order sql::survey() returns them, form blocks of ten, one block per question:
// position 10·(ib − 1) is question ib (Resp its text, KolR its mode: 0 one answer, 1 any answers,
// another value check boxes that count nothing), the nine positions after it are its answer slots
// (Resp the answer, or "-" with any blanks around it for a slot the question does not use; KolR
// the tally).

#include "store/recordset.h"

#include <QString>
#include <QVector>
#include <array>

namespace tavix::survey {

constexpr int kSlots = 9;
// Per answer slot, indexed 1 to kSlots (index 0 unused).
using Slots = std::array<bool, kSlots + 1>;

// The copy of Ank, positions 0 to rows: one per row as read, and one spare beyond the last row
// holding no Num, an empty text and 0.
struct SurveyCopy {
    int rows = 0;
    int KolAnk = 0;        // the number of questions
    QVector<Value> NumAnk; // each row's Num, as read (written back unchanged)
    QVector<QString> RAnk; // each row's Resp as text (no value reads as empty text)
    QVector<int> KolRAnk;  // each row's KolR (no value reads as 0); answers are counted here
    QVector<int> readKolR; // each row's KolR as read: what the answers of this survey are added to
};

// Int((rows + 1) / 10): a last block that lacks its tenth row still counts as a question, and a
// table of fewer than nine rows holds none.
int questionCount(int rows);

// Counts the rows of `ank` by reading it to the end, then reads it again from the first row into
// `copy`. False with a message when a read fails. A copy whose KolAnk is 0 has no question to ask:
// the window then says that Ank has no records.
[[nodiscard]] bool readSurvey(Recordset& ank, SurveyCopy& copy, QString* error);

// What question ib shows.
struct QuestionView {
    QString caption;                        // the window's caption
    QString title;                          // lblTit: the question text
    bool checkBoxes = false;                // ChkA for a question of any answers, OptA for one of one answer
    std::array<QString, kSlots + 1> answer; // lblA(i): the slot's text without blanks around it
    Slots shown{};                          // false for a "-" slot and for a slot with no row behind it
};
QuestionView questionView(const SurveyCopy& copy, int ib);

// The marks on screen when "Далее" is pressed: OptA(i) selected, ChkA(i) checked.
struct Marks {
    Slots option{};
    Slots checked{};
};

// The survey as the window runs it: the copy and the question on screen.
struct SurveyRun {
    SurveyCopy copy;
    int ib = 1;
};

enum class NextStep {
    AnswerRequired, // a one-answer question without a selected option: nothing counted, ib kept
    NextQuestion,   // counted; ib is the next question
    Finished,       // counted; that was the last question: save
};

// "Далее": counts the marks for question ib into the copy (mode 0: the selected option; mode 1:
// every checked box, none accepted; any other mode: nothing) and moves on.
NextStep answerQuestion(SurveyRun& run, const Marks& marks);

// Adds the answers this survey counted (KolRAnk less readKolR) to the KolR each row holds now,
// read inside the saving transaction on the recordset's connection, so that surveys saved since
// the load keep theirs. Rows beyond the copy are left as they are; a row that is no longer the
// one read at its position (another Num) refuses the save. On any failure nothing is written,
// and false comes back with a message.
[[nodiscard]] bool saveSurvey(Recordset& ank, const SurveyCopy& copy, QString* error);

} // namespace tavix::survey
