#pragma once
// Ank tables for the survey tests: blocks of a question and its answers, the rows as SQL, and
// the rows as stored.

#include "fixture.h"
#include "store/recordset.h"
#include "store/statements.h"

#include <QList>
#include <QStringList>

namespace tavix::test {

struct AnkRow {
    QString resp;
    int kolR = 0;
};

// A question in `mode` and its answers, each answer with the tally `tally`.
inline QList<AnkRow> ankBlock(int mode, const QString& question, const QStringList& answers, int tally = 5)
{
    QList<AnkRow> rows{{question, mode}};
    for (const QString& a : answers)
        rows.push_back({a, tally});
    return rows;
}

// Nine answers: `used` of them named, the rest "-".
inline QStringList ankAnswers(int used)
{
    QStringList a;
    for (int i = 1; i <= 9; ++i)
        a << (i <= used ? QStringLiteral("Ответ %1").arg(i) : QStringLiteral("-"));
    return a;
}

// The rows as INSERT statements, Num counting from 1.
inline QString ankInserts(const QList<AnkRow>& rows)
{
    QString sql;
    for (int p = 0; p < rows.size(); ++p)
        sql += QStringLiteral("INSERT INTO Ank (Num, Resp, KolR) VALUES (%1, '%2', %3);\n")
                   .arg(p + 1)
                   .arg(QString(rows[p].resp).replace(QLatin1Char('\''), QStringLiteral("''")))
                   .arg(rows[p].kolR);
    return sql;
}

// Every stored row as "Num|Resp|KolR", in the order the survey reads them.
inline QStringList storedAnk(ConnectionPtr c)
{
    QString error;
    auto rs = Recordset::open(std::move(c), sql::survey(), &error);
    QStringList out;
    for (; rs && !rs->eof(); tavix::test::nextRow(*rs))
        out << rs->field(QStringLiteral("Num")).debugText() + QLatin1Char('|') +
                   rs->field(QStringLiteral("Resp")).toText() + QLatin1Char('|') +
                   rs->field(QStringLiteral("KolR")).debugText();
    if (!rs)
        out << QStringLiteral("error: ") + error;
    return out;
}

} // namespace tavix::test
