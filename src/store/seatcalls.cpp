/*
 * Turns a seat's sign-in, registrations, visits, scores and tests into calls of functions in the
 * server store's own schema, and the rows that come back into plain values. Arguments are written
 * in the server's text form by whole, number, text and arrayOf, then go through call, which puts
 * in the schema's name and runs the statement. A test starts with beginRun or resumeRun, whose run
 * token goes to judgeAnswer for each position and at last to storeRun; likewise the token of
 * checkAdminCode goes to enterLecture. False means the call failed or its answer was unusable; a
 * wrong code or answer is reported through an output with true.
 */
#include "store/seatcalls.h"

#include "store/pgengine.h"

#include <cmath>

namespace tavix::seat {

namespace {

// Returns false so that a caller can set the message and leave in one statement; error may be
// null.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// A key field as the server's integer; null stays null.
QByteArray whole(const Value& v)
{
    // Null, a value that is no number and an infinite one all give a null QByteArray, which is
    // distinct from an empty one. Others are rounded to the nearest integer, halves away from
    // zero: 2.5 goes as 3.
    const auto n = v.toNumber();
    if (v.isNull() || !n || !std::isfinite(*n))
        return {};
    return QByteArray::number(qint64(std::llround(*n)));
}

// Seventeen significant digits bring every finite double back exactly; 0.1 goes as
// 0.10000000000000001.
QByteArray number(double x) { return QByteArray::number(x, 'g', 17); }

// A null string becomes an empty text, because a null QByteArray is how whole writes a missing
// value.
QByteArray text(const QString& t)
{
    QByteArray u = t.toUtf8();
    if (u.isNull())
        u = QByteArray("");
    return u;
}

// An array literal of the server's text form.
QByteArray arrayOf(const QList<QByteArray>& items, bool quote)
{
    QByteArray out = "{";
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        // Numbers, t/f and NULL go bare: in quotes, NULL would be read as a four-letter text
        // instead of a null element.
        if (!quote) {
            out += items[i];
            continue;
        }
        // Backslashes are doubled before the quotes are escaped; the other way round, the
        // backslash put before a quote would be doubled too and the quote would end the item
        // early.
        QByteArray item = items[i];
        item.replace('\\', "\\\\").replace('"', "\\\"");
        out += '"' + item + '"';
    }
    return out + '}';
}

// Gives six parameters in the order the judge functions take them: display, option, checked,
// digit, typed, result. Index 0 is skipped, so screen position 1 is the first array element; an
// untouched display goes as {1,2,3,4,5}. The digits are free text and need quoting, as an empty
// one or one with a comma would break the literal.
QVector<QByteArray> answerParameters(const GivenAnswer& a)
{
    QList<QByteArray> display, option, checked, digit;
    for (int i = 1; i <= 5; ++i) {
        display << QByteArray::number(a.display[i]);
        option << (a.option[i] ? "t" : "f");
        checked << (a.checked[i] ? "t" : "f");
        digit << text(a.digit[i]);
    }
    return {arrayOf(display, false), arrayOf(option, false), arrayOf(checked, false), arrayOf(digit, true),
            text(a.typed), text(a.result)};
}

// The one way to the server for the functions below. A caller that needs no more than success
// passes a null rows.
bool call(const ConnectionPtr& connection, const char* sql, const QVector<QByteArray>& params,
          QVector<QVector<Value>>* rows, QString* error)
{
    if (!connection)
        return fail(error, QStringLiteral("Нет соединения с базой данных"));
    const QString schema = postgresGuardSchema(*connection);
    if (schema.isEmpty())
        return fail(error, QStringLiteral("В хранилище на сервере нет функций места студента (tavix-admin upgrade-store)"));
    // The statements are written with the prefix tavix_seat, and each occurrence is replaced by
    // the store's schema name in quotes: with a schema s1, tavix_seat.sign_in becomes
    // "s1".sign_in. New statements must use the same prefix.
    QString text = QString::fromLatin1(sql);
    text.replace(QStringLiteral("tavix_seat."), QLatin1Char('"') + schema + QStringLiteral("\"."));
    return postgresCall(*connection, text, params, rows, error);
}

// A missing or null verdict is an error, not a wrong answer, and leaves right as it was. Of the
// verdicts given, only 1 counts as right.
bool verdictOf(const QVector<QVector<Value>>& rows, bool* right, QString* error)
{
    if (rows.size() != 1 || rows[0].isEmpty() || rows[0][0].isNull())
        return fail(error, QStringLiteral("Сервер не дал оценки ответа"));
    *right = rows[0][0].numberOr(0) == 1;
    return true;
}

} // namespace

// A null connection counts as not guarded.
bool guarded(const ConnectionPtr& connection) { return connection && postgresGuarded(*connection); }

bool signIn(const ConnectionPtr& connection, const Value& numFacult, const Value& numNaprav, const QString& grup,
            const QString& famil, double code, bool* signedIn, QString* error)
{
    QVector<QVector<Value>> rows;
    *signedIn = false;
    // After a failed call the session value is left as it was; only an answer from the server
    // changes it.
    if (!call(connection, "SELECT tavix_seat.sign_in($1, $2, $3, $4, $5)::text",
              {whole(numFacult), whole(numNaprav), text(grup), text(famil), number(code)}, &rows, error))
        return false;
    const QString token = rows.isEmpty() ? QString() : rows[0].value(0).toText();
    *signedIn = !token.isEmpty();
    // A wrong code leaves no one signed in: the student before is signed out.
    postgresSetSessionValue(QByteArrayLiteral("tavix.student"), token);
    return true;
}

bool registerDiscipline(const ConnectionPtr& connection, const Value& numFacult, const Value& numNaprav,
                        const Value& numZach, const Value& numDis, Value* kolPpDis, QString* error)
{
    QVector<QVector<Value>> rows;
    // No row is read as a KolPpDis of 0, whereas registerSection takes no row for a failure.
    if (!call(connection, "SELECT kolppdis FROM tavix_seat.register_discipline($1, $2, $3, $4)",
              {whole(numFacult), whole(numNaprav), whole(numZach), whole(numDis)}, &rows, error))
        return false;
    *kolPpDis = rows.isEmpty() ? Value(0) : rows[0].value(0);
    return true;
}

bool registerSection(const ConnectionPtr& connection, const Value& numFacult, const Value& numNaprav,
                     const Value& numZach, const Value& numDis, const Value& numRazd, Value* numPpRazd,
                     Value* kolUpRazd, QString* error)
{
    QVector<QVector<Value>> rows;
    if (!call(connection, "SELECT numpprazd, koluprazd FROM tavix_seat.register_section($1, $2, $3, $4, $5)",
              {whole(numFacult), whole(numNaprav), whole(numZach), whole(numDis), whole(numRazd)}, &rows, error))
        return false;
    if (rows.isEmpty())
        return fail(error, QStringLiteral("Сервер не ответил"));
    *numPpRazd = rows[0].value(0);
    *kolUpRazd = rows[0].value(1);
    return true;
}

bool addVisit(const ConnectionPtr& connection, const Value& numZach, const Value& numDis, const Value& numRazd,
              double minutes, int exercises, QString* error)
{
    return call(connection, "SELECT tavix_seat.add_visit($1, $2, $3, $4, $5)",
                {whole(numZach), whole(numDis), whole(numRazd), number(minutes), QByteArray::number(exercises)},
                nullptr, error);
}

bool storeScores(const ConnectionPtr& connection, const Value& numZach,
                 const QVector<QPair<QString, Value>>& fields, QString* error)
{
    // The two arrays are parallel, element i of values belonging to element i of names. Scores A =
    // 5 and B = null go as {"A","B"} and {5,NULL}.
    QList<QByteArray> names, values;
    for (const auto& [name, value] : fields) {
        names << text(name);
        values << (value.isNull() ? QByteArray("NULL") : number(value.numberOr(0)));
    }
    return call(connection, "SELECT tavix_seat.store_scores($1, $2, $3)",
                {whole(numZach), arrayOf(names, true), arrayOf(values, false)}, nullptr, error);
}

bool addSurvey(const ConnectionPtr& connection, const QVector<int>& rows, QString* error)
{
    QList<QByteArray> places;
    for (int r : rows)
        places << QByteArray::number(r);
    return call(connection, "SELECT tavix_seat.add_survey($1)", {arrayOf(places, false)}, nullptr, error);
}

bool judgeExercise(const ConnectionPtr& connection, const Value& numZach, const Value& numDis,
                   const Value& numRazd, const Value& numZu, const GivenAnswer& answer, bool* right, QString* error)
{
    QVector<QVector<Value>> rows;
    // Four keys and the six values of answerParameters fill $1 to $10, so a change in either must
    // be matched in the statement.
    QVector<QByteArray> params{whole(numZach), whole(numDis), whole(numRazd), whole(numZu)};
    params += answerParameters(answer);
    return call(connection, "SELECT tavix_seat.judge_exercise($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)", params,
                &rows, error) &&
           verdictOf(rows, right, error);
}

namespace {
// The order carries meaning: {17,4,9} puts NumTZ 17 at position 1.
QByteArray drawArray(const QVector<int>& draw)
{
    QList<QByteArray> items;
    for (int n : draw)
        items << QByteArray::number(n);
    return arrayOf(items, false);
}
} // namespace

bool beginRun(const ConnectionPtr& connection, const Value& numFacult, const Value& numNaprav, const Value& numZach,
              const Value& numDis, const Value& numRazd, const Value& mode, const QVector<int>& draw, QString* run,
              QString* error)
{
    QVector<QVector<Value>> rows;
    if (!call(connection, "SELECT tavix_seat.begin_run($1, $2, $3, $4, $5, $6, $7)::text",
              {whole(numFacult), whole(numNaprav), whole(numZach), whole(numDis), whole(numRazd), whole(mode),
               drawArray(draw)},
              &rows, error))
        return false;
    // run is written only from a single row with a token, so on failure it keeps its old value.
    if (rows.size() != 1 || rows[0].value(0).isNull())
        return fail(error, QStringLiteral("Сервер не начал прогон теста"));
    *run = rows[0][0].toText();
    return true;
}

bool resumeRun(const ConnectionPtr& connection, const Value& numZach, const Value& numDis, const Value& numRazd,
               const Value& mode, const QVector<int>& draw, QString* run, QVector<JudgedPosition>* judged,
               QString* error)
{
    QVector<QVector<Value>> rows;
    if (!call(connection, "SELECT run::text, numpor, prav FROM tavix_seat.resume_run($1, $2, $3, $4, $5)",
              {whole(numZach), whole(numDis), whole(numRazd), whole(mode), drawArray(draw)}, &rows, error))
        return false;
    // Cleared only once the server has answered. With no rows run stays empty, which tells the
    // caller that there is nothing to resume.
    run->clear();
    judged->clear();
    for (const QVector<Value>& row : std::as_const(rows)) {
        *run = row.value(0).toText();
        // A row with a null position still names the run but adds no verdict, so a run can come
        // back with judged empty.
        if (!row.value(1).isNull())
            judged->push_back({int(row.value(1).numberOr(0)), int(row.value(2).numberOr(0))});
    }
    return true;
}

bool judgeAnswer(const ConnectionPtr& connection, const QString& run, int position, const GivenAnswer& answer,
                 bool* right, QString* error)
{
    QVector<QVector<Value>> rows;
    // The token and position come before the six values of answerParameters, which makes $1 to $8.
    QVector<QByteArray> params{text(run), QByteArray::number(position)};
    params += answerParameters(answer);
    return call(connection, "SELECT tavix_seat.judge_answer($1, $2, $3, $4, $5, $6, $7, $8)", params, &rows, error) &&
           verdictOf(rows, right, error);
}

bool storeRun(const ConnectionPtr& connection, const QString& run, int seconds, const QDate& today,
              const QString& seat, StoredRun* stored, QString* error)
{
    QVector<QVector<Value>> rows;
    if (!call(connection, "SELECT o_numpprazd, o_res, o_mark, o_kolppdis FROM tavix_seat.store_run($1, $2, $3, $4)",
              {text(run), QByteArray::number(seconds), today.toString(Qt::ISODate).toLatin1(), text(seat)}, &rows,
              error))
        return false;
    // The size is checked before the columns are taken by index. They fill StoredRun in the order
    // of its fields, so the select list and the struct must change together.
    if (rows.size() != 1 || rows[0].size() != 4)
        return fail(error, QStringLiteral("Сервер не сохранил прогон теста"));
    *stored = {rows[0][0], rows[0][1], rows[0][2], rows[0][3]};
    return true;
}

bool checkAdminCode(const ConnectionPtr& connection, const QString& code, QString* token, QString* error)
{
    QVector<QVector<Value>> rows;
    // Spaces around the typed code are dropped. No row or a null token means a wrong code: the
    // result is true with token empty.
    if (!call(connection, "SELECT tavix_seat.check_admin_code($1)::text", {text(code.trimmed())}, &rows, error))
        return false;
    *token = rows.isEmpty() || rows[0].value(0).isNull() ? QString() : rows[0][0].toText();
    return true;
}

bool enterLecture(const ConnectionPtr& connection, const QString& token, QString* error)
{
    QVector<QVector<Value>> rows;
    if (!call(connection, "SELECT tavix_seat.enter_lecture($1)", {text(token)}, &rows, error))
        return false;
    // Anything but 1 means the token was not accepted, and the message asks for the code again.
    if (rows.size() != 1 || rows[0].value(0).numberOr(0) != 1)
        return fail(error, QStringLiteral("Доступ к статистике истёк: введите код доступа ещё раз"));
    return true;
}

} // namespace tavix::seat
