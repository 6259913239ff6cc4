#pragma once
// The steps a scenario may hold, in one table: each step's word, how its arguments are laid out,
// what it checks of them before the run, what the runner does for it and its line of --help. The
// reader, the runner and the help text are all made from this table, so a step is known to all
// three or to none.

#include "scenario.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavix::script {

// How the arguments of a step are laid out.
enum class Shape {
    None,     // start
    Text,     // config PATH, menu NAME, keys KEYS, run PROGRAM ARGS
    Word,     // today, seed, click, press, release, answer, show, calc
    WordText, // select NAME TEXT, type NAME TEXT, key NAME KEY
    Tick,     // tick NAME [N]
    Expect,   // expect TARGET = TEXT
    Grab,     // grab [WINDOW] FILE, layout [WINDOW] FILE
};

struct StepKind {
    const char* word;
    Shape shape;
    // The argument a line may lack, as "нет аргумента: …" names it: the text of a Text step, the
    // word of a Word step, the text after the name of a WordText step. Null for the other shapes.
    const char* missing;
    // What can be checked of the arguments without the program; empty when they hold. Null: nothing.
    QString (*check)(const QStringList& args);
    int (Runner::*perform)(const Step& step);
    // The step with its arguments and what it does, for --help. A step without a text of its own
    // shares the line of the step before it ("press ИМЯ, release ИМЯ").
    const char* usage;
    const char* help;
};

// Every step, in the order of the help.
const QList<StepKind>& stepKinds();
// The step of `word`; null when there is none.
const StepKind* stepKind(const QString& word);

} // namespace tavix::script
