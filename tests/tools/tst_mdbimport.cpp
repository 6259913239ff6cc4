// import-mdb: the Access reader on real files of other projects (skipped when the corpus is
// absent), the mapping into our schema from rows of the old schema made here, the command's
// all-or-nothing ending, and bad input refused with nothing written.

#include "adminrun.h"
#include "fixture.h"

#include "mdbimport.h"
#include "mdbsource.h"
#include "secrets.h"

#include "app/config.h"
#include "store/schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <QScopeGuard>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavix;
using namespace tavix::admin;

namespace {

// Beside the project's root; a working copy one folder deeper finds it one more level up.
QString corpusFile(const QString& name)
{
    // Worked out once, at the first call. The folder above is taken just when it is there and the
    // one beside is not; with neither, the path beside is returned, no file is found in it and the
    // corpus tests skip.
    static const QString dir = [] {
        const QString beside = QStringLiteral(TAVIX_SOURCE_DIR "/../shared/corpus/mdb");
        const QString above = QStringLiteral(TAVIX_SOURCE_DIR "/../../shared/corpus/mdb");
        return QFileInfo(beside).isDir() || !QFileInfo(above).isDir() ? beside : above;
    }();
    return dir + QLatin1Char('/') + name;
}

using V = SourceValue;
using T = SourceType;

// Tables held in memory, as a test writes them.
class MemorySource : public TableSource {
public:
    // The two vectors go by the same index: readRows(i) hands over the rows of tables()[i]. The
    // row count is taken from the rows, so a table made here agrees with its own description.
    void add(const QString& name, const QVector<SourceColumn>& columns, const QVector<SourceRow>& rows)
    {
        m_tables.push_back({name, columns, rows.size()});
        m_rows.push_back(rows);
    }
    const QVector<SourceTable>& tables() const override { return m_tables; }
    bool readRows(int index, const RowSink& sink, QString* error) override
    {
        // A sink that returns false ends the reading early, and that still counts as success.
        // false from readRows means a read error and comes with a message.
        for (const SourceRow& r : m_rows[index]) {
            // The count runs over the reads of all tables, not per table. After failAt(3) two rows
            // reach the sink and the third read fails before its row is handed over; the counter
            // is then 0, which turns the failure off for later reads.
            if (m_failAt > 0 && --m_failAt == 0) {
                // abort ends the process that reads. That has to be a child of the test process,
                // or the test program itself would end.
                if (m_crash)
                    std::abort();
                *error = QStringLiteral("страница не читается");
                return false;
            }
            if (!sink(r))
                break;
        }
        return true;
    }
    QStringList notes() const override { return {QStringLiteral("Формат файла: таблицы теста.")}; }
    // The n-th row handed over (counting every read) fails, or ends the process.
    void failAt(int n, bool crash)
    {
        m_failAt = n;
        m_crash = crash;
    }

private:
    QVector<SourceTable> m_tables;
    QVector<QVector<SourceRow>> m_rows;
    int m_failAt = 0;
    bool m_crash = false;
};

// 15 bytes: four before the text and the 11 characters of the text. The length is given because
// the fourth byte is zero, where a plain C string would end. The report is expected to name the
// same 15.
const QByteArray kOleBytes("\x15\x1c\x2f\x00OLE picture", 15);

// An old store in small: Cyrillic texts, Windows folders and names, day numbers, Null in every
// field that allows it, names in other letter cases, a table and columns we do not have.
MemorySource oldStore()
{
    // The tests count on these rows: 3 in Disc, 4 in razd, 2 in TASKS, 2 in Upr, 1 in Student, 2
    // in Scena and 1 in StaTst make the 15 rows read and written. The two of Журнал are outside
    // that sum, as our schema has no such table. A row added here changes the numbers in several
    // tests.
    MemorySource s;
    s.add(
        QStringLiteral("Disc"),
        {{QStringLiteral("NumDis"), T::Long}, {QStringLiteral("NamDis"), T::Text}, {QStringLiteral("WrkDir"), T::Text}},
        {{V::num(1), V::str(QStringLiteral("Теория вероятностей")), V::str(QStringLiteral("C:\\Tavix\\TV\\"))},
         {V::num(2), V::str(QStringLiteral("Математическая статистика")), V::str(QStringLiteral("c:/tavix/tv"))},
         {V::null(), V::null(), V::null()}});
    // Day 45000 is 2023-03-15, day 2958465 is 9999-12-31, the last one allowed, and day −1.25 is
    // 1899-12-29 at six in the morning. EndDate keeps the date alone, so −1.25 is the one value
    // here whose time is dropped, with a warning.
    s.add(QStringLiteral("razd"),
          {{QStringLiteral("NumDis"), T::Long},
           {QStringLiteral("NumRazd"), T::Integer},
           {QStringLiteral("NamRazd"), T::Text},
           {QStringLiteral("EndDate"), T::DateTime},
           {QStringLiteral("Uch"), T::Text},
           {QStringLiteral("Pri"), T::Text},
           {QStringLiteral("MU"), T::Text},
           {QStringLiteral("Lit"), T::Text},
           {QStringLiteral("Diagn"), T::Byte}},
          {{V::num(1), V::num(0), V::str(QStringLiteral("Входной тест")), V::day(45000), V::null(), V::null(),
            V::null(), V::null(), V::num(1)},
           {V::num(1), V::num(1), V::str(QStringLiteral("Случайные события")), V::day(-1.25),
            V::str(QStringLiteral("Uch1.RTF")), V::str(QStringLiteral("pri1.rtf")), V::str(QString()),
            V::str(QStringLiteral("Lit\\Spisok.rtf")), V::num(0)},
           {V::num(1), V::num(2), V::str(QStringLiteral("Выходной тест")), V::day(2958465), V::null(), V::null(),
            V::null(), V::null(), V::null()},
           {V::null(), V::null(), V::null(), V::null(), V::null(), V::null(), V::null(), V::null(), V::null()}});
    // Row 101 converts whole: KolV arrives as the text 12 and becomes a number, and Eta1 is taken
    // for a picture file. Row 102 holds what does not fit, 300 in Lev and a word in KolV; these
    // two fields become Null while the row stays. Its Eta1 looks like a file name but is not
    // listed as one, as TypZ is 1 there.
    s.add(QStringLiteral("TASKS"),
          {{QStringLiteral("numtz"), T::Long},
           {QStringLiteral("NumDis"), T::Long},
           {QStringLiteral("NumRazd"), T::Integer},
           {QStringLiteral("TypZ"), T::Integer},
           {QStringLiteral("Qpic"), T::Text},
           {QStringLiteral("Eta1"), T::Text},
           {QStringLiteral("Lev"), T::Integer},
           {QStringLiteral("Snd"), T::Text},
           {QStringLiteral("KolV"), T::Text},
           {QStringLiteral("Res"), T::Double},
           {QStringLiteral("Comment"), T::Memo}},
          {{V::num(101), V::num(1), V::num(1), V::num(6), V::str(QStringLiteral("Pic1.JPG")),
            V::str(QStringLiteral("Eta\\A.jpg")), V::num(3), V::str(QStringLiteral("zvuk.WAV")),
            V::str(QStringLiteral("12")), V::num(2.5), V::str(QStringLiteral("проверить"))},
           {V::num(102), V::num(1), V::num(1), V::num(1), V::null(), V::str(QStringLiteral("Ответ.jpg")), V::num(300),
            V::null(), V::str(QStringLiteral("много")), V::null(), V::null()}});
    // Qpic holds an OLE object, which our field does not take: its size is reported and the field
    // becomes Null. The dash in Eta1 is kept as text but is not listed as a file.
    s.add(QStringLiteral("Upr"),
          {{QStringLiteral("NumZU"), T::Long},
           {QStringLiteral("NumDis"), T::Long},
           {QStringLiteral("Qpic"), T::Ole},
           {QStringLiteral("Eta1"), T::Text},
           {QStringLiteral("Ukazaniya"), T::Memo}},
          {{V::num(1), V::num(2), V::blob(kOleBytes), V::str(QStringLiteral("-")), V::str(QStringLiteral("Подсказка"))},
           {V::num(2), V::num(2), V::null(), V::null(), V::null()}});
    s.add(QStringLiteral("Student"),
          {{QStringLiteral("NumZach"), T::Long},
           {QStringLiteral("Famil"), T::Text},
           {QStringLiteral("mf"), T::Text},
           {QStringLiteral("SpL"), T::Single},
           {QStringLiteral("Foto"), T::Ole}},
          {{V::num(512), V::str(QStringLiteral("Иванов И.И.")), V::str(QStringLiteral("М")), V::num(0.1),
            V::blob(kOleBytes)}});
    s.add(QStringLiteral("Scena"), {{QStringLiteral("yn"), T::Boolean}, {QStringLiteral("KolTZ"), T::Integer}},
          {{V::num(-1), V::num(10)}, {V::num(0), V::null()}});
    s.add(QStringLiteral("StaTst"),
          {{QStringLiteral("NumZach"), T::Long},
           {QStringLiteral("Datt"), T::DateTime},
           {QStringLiteral("Res"), T::Single}},
          {{V::num(512), V::day(45000.75), V::num(87.5)}});
    s.add(QStringLiteral("Журнал"), {{QStringLiteral("Запись"), T::Text}},
          {{V::str(QStringLiteral("а"))}, {V::str(QStringLiteral("б"))}});
    return s;
}

QStringList schemaTables() { return schemaTableNames(test::schemaSql()); }

// QVERIFY returns from this helper and not from the test that called it: the failure is recorded,
// but the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The files under `dir`, relative, sorted.
QStringList filesUnder(const QString& dir)
{
    // Hidden files count too, so a leftover under a dot name is seen. dir must come without a
    // closing slash: from /t/x/Eta/A.jpg under /t/x the cut of size + 1 characters leaves
    // Eta/A.jpg. The sort goes by character code, capitals before small letters, and expected
    // lists have to be in that order.
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(dir.size() + 1);
    files.sort();
    return files;
}

// Every row of one table of an Access file, as values.
QVector<SourceRow> readAll(TableSource& source, const QString& table)
{
    // A read error is only logged, and the rows read up to it are returned; a table that is not in
    // the source gives no rows. Callers notice either by the number or the keys of the rows they
    // get.
    QVector<SourceRow> rows;
    for (int i = 0; i < source.tables().size(); ++i) {
        if (source.tables()[i].name != table)
            continue;
        QString error;
        if (!source.readRows(
                i,
                [&](const SourceRow& r) {
                    rows << r;
                    return true;
                },
                &error))
            qWarning() << error;
    }
    return rows;
}


// A corpus file whose Table1 is renamed Blocks (a table of ours, so the tool takes its two rows),
// with where its pages lie, for damage made to order.
struct RenamedCorpus {
    QByteArray bytes;
    int pageSize = 0;
    // The row table starts two bytes after this count: the 16-bit entry at pageRowCount + 2
    // belongs to row 0. Both damages to a row's place write there.
    int pageRowCount = 0;  // offset of a data page's row count
    int tableRowCount = 0; // offset of the row count in the table's definition page
    int dataPage = 0;      // Table1's one data page
    int definitionPage = 0;
};

// Put together byte by byte, so neither the alignment of the offset nor the byte order of the
// machine matters. The offset is not checked against the size; callers pass places inside a page
// of the file.
quint32 le32At(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

void putLe16(QByteArray* b, qint64 at, quint16 v)
{
    (*b)[at] = char(v & 0xff);
    (*b)[at + 1] = char(v >> 8);
}

bool renamedCorpus(const QString& file, RenamedCorpus* r)
{
    QFile f(corpusFile(file));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    r->bytes = f.readAll();
    // The byte at 0x14 tells the format: 0 is Jet 3 with pages of 2048 bytes, anything else is
    // treated as Jet 4 with 4096. The places of the two row counts depend on it as well.
    const bool jet3 = r->bytes[0x14] == 0;
    r->pageSize = jet3 ? 2048 : 4096;
    r->pageRowCount = jet3 ? 8 : 12;
    r->tableRowCount = jet3 ? 12 : 16;
    auto utf16 = [](const char* t) {
        const QString s = QString::fromLatin1(t);
        // Two bytes per character in the machine's own order, which is the file's order on a
        // little-endian one. The bytes are copied, since s ends with the lambda.
        return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    };
    // Both names have six letters, so the replacement moves nothing in the file. It is done in
    // one-byte and in two-byte form because Jet 3 stores names in a code page and Jet 4 in UTF-16;
    // a form that does not occur changes nothing.
    r->bytes.replace(QByteArray("Table1"), QByteArray("Blocks"));
    r->bytes.replace(utf16("Table1"), utf16("Blocks"));
    // The text abcdefg is the first column of one of the two rows, so the page that holds it is
    // taken for Table1's data page. Jet 4 can keep text compressed to one byte per character or as
    // UTF-16, so both are looked for.
    qint64 at = r->bytes.indexOf(QByteArray("abcdefg"));
    if (at < 0)
        at = r->bytes.indexOf(utf16("abcdefg"));
    if (at < 0)
        return false;
    // The offset divided by the page size gives the page: with pages of 4096 bytes, offset 90000
    // is in page 21. Four bytes into a data page stands the number of the page that defines its
    // table.
    r->dataPage = int(at / r->pageSize);
    r->definitionPage = int(le32At(r->bytes, qint64(r->dataPage) * r->pageSize + 4));
    // Type 1 marks a data page. Anything else means the text was found somewhere else, and false
    // then fails the test before a wrong page is damaged.
    return r->bytes[qint64(r->dataPage) * r->pageSize] == 1;
}

// The damage a case does to a renamed corpus file.
enum class Damage { None, PageType, PageRowCount, TableRowCount, RowOutsidePage, RowStartMoved };

// Each damage changes one byte or one 16-bit number in a copy and leaves the file's length alone,
// so a check of the size finds nothing and the damage has to be noticed in the pages.
QByteArray damaged(const RenamedCorpus& r, Damage d)
{
    QByteArray b = r.bytes;
    const qint64 page = qint64(r.dataPage) * r.pageSize;
    switch (d) {
    case Damage::None: break;
    case Damage::PageType: b[page] = 2; break;
    case Damage::PageRowCount: putLe16(&b, page + r.pageRowCount, 0xffff); break;
    // The table holds two rows, so the definition now promises one more than its pages give. No
    // page is wrong by itself; the difference shows when the totals are compared.
    case Damage::TableRowCount: putLe16(&b, qint64(r.definitionPage) * r.pageSize + r.tableRowCount, 3); break;
    // Offset 4 lies in the page's own header, before the row count at 8 or 12, so row 0 cannot
    // begin there.
    case Damage::RowOutsidePage: putLe16(&b, page + r.pageRowCount + 2, 4); break;
    case Damage::RowStartMoved: {
        const qint64 at = page + r.pageRowCount + 2;
        // The upper three bits of an entry are flags and the lower 13 the row's offset. The flags
        // are kept and the offset grows by 300, at most to the last byte of the page: in a page of
        // 2048 bytes, 1500 becomes 1800 and 1900 becomes 2047. The place is still inside the page,
        // so a check of the range alone does not catch it.
        const int entry = int(le32At(b, at) & 0xffff);
        putLe16(&b, at, quint16((entry & 0xe000) | std::min(r.pageSize - 1, (entry & 0x1fff) + 300)));
        break;
    }
    }
    return b;
}


// A reader that never finishes: it spins, takes memory without end, or waits to be ended (its
// process id written to `pidFile` first, so the test knows when the reading has begun).
class RunawaySource : public MemorySource {
public:
    // Spin uses up processor time and Grow address space. Wait uses neither, so the tool can be
    // ended from outside while its reader is still alive.
    enum class How { Spin, Grow, Wait };
    // The base gets the tables of oldStore, so the import sees an ordinary list of tables and
    // begins; the trouble starts with the first read.
    RunawaySource(How how, QString pidFile) : MemorySource(oldStore()), m_how(how), m_pidFile(std::move(pidFile)) {}
    bool readRows(int, const RowSink&, QString*) override
    {
        switch (m_how) {
        case How::Spin:
            // The atomic counter gives the loop an effect: C++ lets a compiler assume that a loop
            // without one comes to an end, and it could drop it.
            for (;;)
                m_spins.fetch_add(1, std::memory_order_relaxed);
        case How::Grow:
            // Each block is 64 MiB and is kept in m_taken, so nothing is given back. Under the 1
            // GiB limit of childLimits the sixteenth block at the latest does not fit, as the
            // program itself takes some of the space.
            for (;;)
                m_taken.push_back(std::unique_ptr<char[]>(new char[64 << 20]));
        case How::Wait: {
            // Written under another name and renamed when complete, so whoever sees pidFile finds
            // the whole number in it.
            QFile f(m_pidFile + QStringLiteral(".part"));
            if (f.open(QIODevice::WriteOnly) && f.write(QByteArray::number(getpid())) > 0) {
                f.close();
                f.rename(m_pidFile);
            }
            // pause returns after a handled signal, and the loop goes back to waiting; it takes a
            // signal that ends the process to stop it.
            for (;;)
                pause();
        }
        }
        return false;
    }

private:
    How m_how;
    QString m_pidFile;
    std::vector<std::unique_ptr<char[]>> m_taken;
    std::atomic<quint64> m_spins{0};
};

// What `run` writes to the file descriptor `fd` (standard error or output), and its result.
template <typename Run> QString outputOf(int fd, Run run, int* result)
{
    // If no temporary file can be opened, run is not called and result keeps the caller's value,
    // which the tests set to one that their check of the status rejects.
    QTemporaryFile file;
    if (!file.open())
        return {};
    // Text still in the buffers belongs to the old target, so it is written out before the
    // descriptor changes. The flush after run is the same step the other way round: without it the
    // end of run's output would miss the file.
    std::fflush(stdout);
    std::fflush(stderr);
    // The swap is made at the descriptor and not at the stream, so the output of a process forked
    // inside run is caught too. The saved copy brings the old target back.
    const int saved = dup(fd);
    dup2(file.handle(), fd);
    *result = run();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved, fd);
    ::close(saved);
    file.seek(0);
    return QString::fromUtf8(file.readAll());
}

template <typename Run> QString standardErrorOf(Run run, int* result) { return outputOf(STDERR_FILENO, run, result); }

// Whether a process is gone (or left only as a zombie nobody waits for).
bool processGone(pid_t pid)
{
    // Signal 0 delivers nothing and just asks whether the process can be signalled. The reader is
    // no child of the test, so waitpid cannot be used for it; once its own parent is dead it may
    // stay as a zombie until someone collects it, and the state letter Z after the closing bracket
    // in /proc shows that.
    if (::kill(pid, 0) != 0)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro, Clang answers through __has_feature. That question is nested in an #if of
// its own because a preprocessor without __has_feature could not parse it in the same condition.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

using AdminRun = test::AdminResult;

AdminRun runAdmin(const QStringList& args, const QString& dir)
{
    return test::runAdminTool(QStringLiteral(TAVIX_ADMIN), args, dir);
}

} // namespace

// The tests cover single values, the reading of corpus files, importTables with tables held in
// memory, runImport with a source handed in, and the tool as a process of its own. Each makes its
// stores and folders itself, so no test depends on another having run.
class TestMdbImport : public QObject {
    Q_OBJECT

private slots:
    // ---------------------------------------------------------------- values as Access keeps them

    void dayNumbers_data()
    {
        QTest::addColumn<double>("dayNumber");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("zero day is 1899-12-30") << 0.0 << QDate(1899, 12, 30) << QTime(0, 0);
        QTest::newRow("noon of the next day") << 1.5 << QDate(1899, 12, 31) << QTime(12, 0);
        // The whole part counts days from 1899-12-30, and the fraction is a time of day whatever
        // the sign: −1.25 is one day back, 1899-12-29, and then a quarter of a day forward, 06:00.
        // Plain addition would give 18:00 on 1899-12-28.
        QTest::newRow("before the zero day the fraction still counts forward")
            << -1.25 << QDate(1899, 12, 29) << QTime(6, 0);
        QTest::newRow("before 1900 far back") << -36522.0 << QDate(1800, 1, 1) << QTime(0, 0);
        QTest::newRow("first day Access allows") << -657434.0 << QDate(100, 1, 1) << QTime(0, 0);
        // 86399/86400 has no exact double, so the time has to be rounded to the second: cut off,
        // it could come out as 23:59:58, and carried too far it would leave the range of dates.
        QTest::newRow("last second of 9999")
            << 2958465.0 + 86399.0 / 86400.0 << QDate(9999, 12, 31) << QTime(23, 59, 59);
        QTest::newRow("one second past midnight") << 36526.0 + 1.0 / 86400.0 << QDate(2000, 1, 1) << QTime(0, 0, 1);
        QTest::newRow("a day number in a results row") << 45000.75 << QDate(2023, 3, 15) << QTime(18, 0);
    }
    void dayNumbers()
    {
        QFETCH(double, dayNumber);
        QDate date;
        QTime time;
        QVERIFY(dayNumberToDateTime(dayNumber, &date, &time));
        QTEST(date, "date");
        QTEST(time, "time");
    }
    void dayNumbersOutOfRange_data()
    {
        QTest::addColumn<double>("dayNumber");
        // The first day past either end: 2958465 and −657434 are still dates in the test above,
        // one further is refused. NaN has to be refused as well, though a comparison with it is
        // false whichever limit it is held against.
        QTest::newRow("after 9999") << 2958466.0;
        QTest::newRow("before the year 100") << -657435.0;
        QTest::newRow("not a number") << std::nan("");
    }
    void dayNumbersOutOfRange()
    {
        QFETCH(double, dayNumber);
        QDate date;
        QTime time;
        QVERIFY(!dayNumberToDateTime(dayNumber, &date, &time));
    }

    void jet4Text_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain UTF-16") << QByteArray("\x1c\x04\x38\x04\x40\x04", 6) << QStringLiteral("Мир");
        // The bytes ff fe mark compressed text with one byte per character. The literal is broken
        // after them because a hex escape takes as many hex digits as follow, and a, b and c are
        // such digits.
        QTest::newRow("compressed Latin") << QByteArray("\xff\xfe"
                                                        "abc",
                                                        5)
                                          << QStringLiteral("abc");
        // A zero byte switches between the two forms: A and the space are single bytes, the zero
        // turns to two-byte characters, the pairs 1c 04, 38 04 and 40 04 are Мир, and the next
        // zero turns back for the exclamation mark.
        QTest::newRow("compressed with an uncompressed run") << QByteArray("\xff\xfe"
                                                                           "A "
                                                                           "\x00"
                                                                           "\x1c\x04\x38\x04\x40\x04"
                                                                           "\x00"
                                                                           "!",
                                                                           14)
                                                             << QStringLiteral("A Мир!");
        QTest::newRow("compressed Latin-1 letters")
            << QByteArray("\xff\xfe\xe4\xe4kk\xf6si\xe4", 11) << QStringLiteral("ääkkösiä");
    }
    void jet4Text()
    {
        QFETCH(QByteArray, bytes);
        QTEST(decodeJet4Text(bytes), "text");
    }

    void cyrillicUnderAnotherCodePage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("cyrillic");
        // The rows set apart high bytes that make up whole words, as Russian in code page 1251
        // does, from high bytes that stand next to Latin letters, as accents do. Digits or a Latin
        // word elsewhere in the text do not speak against Russian, and a text with no high byte at
        // all gives no evidence for it.
        QTest::newRow("Russian in 1251 reads as Russian")
            << QByteArray("\xd2\xe5\xee\xf0\xe8\xff \xe2\xe5\xf0\xee\xff\xf2\xed\xee\xf1\xf2\xe5\xe9") << true;
        QTest::newRow("Russian with digits and Latin words")
            << QByteArray("\xd0\xe0\xe7\xe4\xe5\xeb 1: \xf1\xee\xe1\xfb\xf2\xe8\xff (events)") << true;
        QTest::newRow("Western accents inside Latin words") << QByteArray("caf\xe9 na\xefve \xfcmlaut") << false;
        QTest::newRow("GBK bytes inside a word") << QByteArray("GBK\xb1\xe0\xc2\xeb") << false;
        QTest::newRow("ASCII only") << QByteArray("only ascii") << false;
    }
    void cyrillicUnderAnotherCodePage()
    {
        QFETCH(QByteArray, bytes);
        CodePageEvidence evidence;
        evidence.add(bytes);
        QTEST(evidence.looksCyrillic(), "cyrillic");
    }

    // ---------------------------------------------------------------- the corpus of real files

    void corpusTables_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("tables"); // "name rows columns"
        QTest::addColumn<QString>("note");
        QTest::newRow("Jet 3 type sampler") << QStringLiteral("jackcess_testV1997.mdb")
                                            << QStringList{QStringLiteral("Table1 2 9"), QStringLiteral("Table2 0 89"),
                                                           QStringLiteral("Table3 0 2"), QStringLiteral("Table4 0 2")}
                                            << QStringLiteral("Jet 3");
        QTest::newRow("Jet 4 type sampler") << QStringLiteral("jackcess_testV2000.mdb")
                                            << QStringList{QStringLiteral("Table1 2 9"), QStringLiteral("Table2 0 89"),
                                                           QStringLiteral("Table3 0 2"), QStringLiteral("Table4 0 2")}
                                            << QStringLiteral("Jet 4");
        QTest::newRow("Jet 4 compressed Unicode")
            << QStringLiteral("jackcess_testUnicodeCompV2003.mdb") << QStringList{QStringLiteral("Table 8 2")}
            << QStringLiteral("Юникоде");
        QTest::newRow("password-protected") << QStringLiteral("mdbreader_V2000_with-password.mdb")
                                            << QStringList{QStringLiteral("Table1 3 2")} << QStringLiteral("паролем");
        QTest::newRow("RC4-encoded Jet 3") << QStringLiteral("jackcessencrypt_db97-enc.mdb")
                                           << QStringList{QStringLiteral("Table1 2 3")} << QStringLiteral("RC4");
        QTest::newRow("Jet 3 in GBK under a 1252 header")
            << QStringLiteral("ucanaccess_charsetGBK.mdb") << QStringList{QStringLiteral("table1 1 2")}
            << QStringLiteral("из заголовка файла");
    }
    // Every table of every file is listed and read to its end, with the row count its definition
    // gives; the report names the file's format, password and encoding.
    void corpusTables()
    {
        QFETCH(QString, file);
        if (!QFileInfo::exists(corpusFile(file)))
            QSKIP("the shared corpus is not here");
        QString error;
        auto source = openMdbSource(corpusFile(file), {}, &error);
        QVERIFY2(source, qPrintable(error));
        QStringList seen;
        for (int i = 0; i < source->tables().size(); ++i) {
            const SourceTable& t = source->tables()[i];
            qint64 rows = 0;
            // The sink counts the rows and ends the reading at a row whose width differs from the
            // column list, so the rows after it are not in the count compared below.
            QVERIFY2(source->readRows(
                         i,
                         [&](const SourceRow& r) {
                             ++rows;
                             return r.size() == t.columns.size();
                         },
                         &error),
                     qPrintable(error));
            QCOMPARE(rows, t.rowCount);
            seen << QStringLiteral("%1 %2 %3").arg(t.name).arg(rows).arg(t.columns.size());
        }
        QTEST(seen, "tables");
        QFETCH(QString, note);
        QVERIFY2(source->notes().join(u' ').contains(note), qPrintable(source->notes().join(u'\n')));
        // What the notes must say follows from the file's name: password in it means the note on
        // the password, enc the one on RC4. Files without these words must not have the notes, so
        // a new corpus file needs a name that fits.
        const bool password = file.contains(QStringLiteral("password"));
        QCOMPARE(source->notes().join(u' ').contains(QStringLiteral("паролем")), password);
        QCOMPARE(source->notes().join(u' ').contains(QStringLiteral("RC4")), file.contains(QStringLiteral("enc")));
    }

    // The type samplers hold two rows whose values their project's tests spell out: text, byte,
    // integer, long, double, date, currency and yes/no.
    void corpusTypeSampler_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Jet 3") << QStringLiteral("jackcess_testV1997.mdb");
        QTest::newRow("Jet 4") << QStringLiteral("jackcess_testV2000.mdb");
    }
    void corpusTypeSampler()
    {
        QFETCH(QString, file);
        if (!QFileInfo::exists(corpusFile(file)))
            QSKIP("the shared corpus is not here");
        QString error;
        auto source = openMdbSource(corpusFile(file), {}, &error);
        QVERIFY2(source, qPrintable(error));
        const QVector<SourceType> types{T::Text,   T::Text,     T::Byte,  T::Integer, T::Long,
                                        T::Double, T::DateTime, T::Money, T::Boolean};
        QVector<SourceType> got;
        for (const SourceColumn& c : source->tables()[0].columns)
            got << c.type;
        QCOMPARE(got, types);
        QMap<QString, SourceRow> rows;
        for (const SourceRow& r : readAll(*source, QStringLiteral("Table1")))
            rows.insert(r[0].text, r);
        QCOMPARE(rows.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("abcdefg")}));
        const SourceRow& full = rows[QStringLiteral("abcdefg")];
        QCOMPARE(full[1].text, QStringLiteral("hijklmnop"));
        QCOMPARE(full[2].number, 2.0);
        QCOMPARE(full[3].number, 222.0);
        QCOMPARE(full[4].number, 333333333.0);
        QCOMPARE(full[5].number, 444.555);
        QDate date;
        QTime time;
        QCOMPARE(full[6].kind, SourceValue::Kind::DayNumber);
        QVERIFY(dayNumberToDateTime(full[6].number, &date, &time));
        QCOMPARE(date, QDate(1974, 9, 21));
        QCOMPARE(time, QTime(0, 0));
        QCOMPARE(full[7].number, 3.5);
        QCOMPARE(full[8].number, -1.0); // yes, as Access keeps it
        const SourceRow& zero = rows[QStringLiteral("a")];
        QCOMPARE(zero[1].text, QStringLiteral("b"));
        for (int c = 2; c <= 5; ++c)
            QCOMPARE(zero[c].number, 0.0);
        QVERIFY(dayNumberToDateTime(zero[6].number, &date, &time));
        QCOMPARE(date, QDate(1981, 12, 12));
        QCOMPARE(zero[7].number, 0.0);
        QCOMPARE(zero[8].number, 0.0);
    }

    void corpusUnicode()
    {
        if (!QFileInfo::exists(corpusFile(QStringLiteral("jackcess_testUnicodeCompV2003.mdb"))))
            QSKIP("the shared corpus is not here");
        QString error;
        auto source = openMdbSource(corpusFile(QStringLiteral("jackcess_testUnicodeCompV2003.mdb")), {}, &error);
        QVERIFY2(source, qPrintable(error));
        QMap<int, QString> texts;
        for (const SourceRow& r : readAll(*source, QStringLiteral("Table")))
            texts.insert(int(r[0].number), r[1].text);
        QCOMPARE(texts.size(), 8);
        QCOMPARE(texts[1], QStringLiteral("only ascii chars"));
        QCOMPARE(texts[2], QStringLiteral("ääkkösiä"));
        QCOMPARE(texts[3], QStringLiteral("Мир"));
        // The accented letters are given as code points because the sign with oxia is canonically
        // equal to the one with tonos: a tool that normalises source text would otherwise swap
        // them, and the comparison would fail.
        QCOMPARE(texts[4], QString::fromUtf16(u"ϰαὶ τ\u1F79τ' ἐγὼ Κ\u1F7Bϰλωπα")); // with oxia, as written
        QCOMPARE(texts[5], QStringLiteral("漢字仮名交じり文"));
        QCOMPARE(texts[7], QStringLiteral("ümlaut"));
        // Every Latin-1 character after the control characters, in one compressed text.
        QVERIFY(texts[8].contains(QStringLiteral("0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ")));
        QVERIFY(texts[8].endsWith(QStringLiteral("ðñòóôõö÷øùúûüýþÿ")));
    }

    void corpusPasswordAndEncoding_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("password-protected Jet 4")
            << QStringLiteral("mdbreader_V2000_with-password.mdb")
            << QStringList{QStringLiteral("1 One"), QStringLiteral("2 Two"), QStringLiteral("3 Three")};
        QTest::newRow("RC4-encoded Jet 3") << QStringLiteral("jackcessencrypt_db97-enc.mdb")
                                           << QStringList{QStringLiteral("1 hello 0"), QStringLiteral("2 world 42")};
    }
    void corpusPasswordAndEncoding()
    {
        QFETCH(QString, file);
        if (!QFileInfo::exists(corpusFile(file)))
            QSKIP("the shared corpus is not here");
        QString error;
        auto source = openMdbSource(corpusFile(file), {}, &error);
        QVERIFY2(source, qPrintable(error));
        QStringList rows;
        for (const SourceRow& r : readAll(*source, QStringLiteral("Table1"))) {
            QStringList cells;
            for (const SourceValue& v : r)
                cells << (v.kind == SourceValue::Kind::Text ? v.text : QString::number(v.number));
            rows << cells.join(u' ');
        }
        QTEST(rows, "rows");
    }

    // Jet 3 text in a code page its header does not name: not taken for Russian, read in the
    // header's 1252 with a note, and right with the code page given.
    void corpusCodePage_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("note");
        // Three readings of the same bytes, GBK followed by b1 e0 c2 eb. In code page 1252 these
        // are ±àÂë, in 1251 ±аВл and in 936 two Chinese characters. 0 means that no code page is
        // given, so the header decides, and the note then points to the option.
        QTest::newRow("header's 1252, not Russian") << 0 << QStringLiteral("GBK±àÂë") << QStringLiteral("--codepage");
        QTest::newRow("--codepage 936") << 936 << QStringLiteral("GBK编码") << QStringLiteral("задана параметром");
        QTest::newRow("--codepage 1251 forced")
            << 1251 << QStringLiteral("GBK±аВл") << QStringLiteral("задана параметром");
    }
    void corpusCodePage()
    {
        QFETCH(int, codePage);
        if (!QFileInfo::exists(corpusFile(QStringLiteral("ucanaccess_charsetGBK.mdb"))))
            QSKIP("the shared corpus is not here");
        QString error;
        MdbOpenOptions options;
        options.codePage = codePage;
        auto source = openMdbSource(corpusFile(QStringLiteral("ucanaccess_charsetGBK.mdb")), options, &error);
        QVERIFY2(source, qPrintable(error));
        const auto rows = readAll(*source, QStringLiteral("table1"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].number, 2.0);
        QTEST(rows[0][1].text, "text");
        QFETCH(QString, note);
        QVERIFY2(source->notes().join(u' ').contains(note), qPrintable(source->notes().join(u'\n')));
    }

    // ---------------------------------------------------------------- the mapping into our schema

    void mapsOldSchema()
    {
        test::StoreFixture store;
        QVERIFY2(store.ok(), qPrintable(store.error()));
        ConnectionPtr c = store.connect();
        MemorySource source = oldStore();
        ImportReport report;
        const WorkFolders folders{store.dir() + QStringLiteral("/work"), QString()};
        QString error;
        qint64 lastDone = -1, lastTotal = -1;
        {
            // The caller opens the transaction here and commits it after importTables, so it is
            // the caller who decides whether the rows stay. The braces end it before the rows are
            // read back.
            Transaction t(c);
            QVERIFY(t.begin(&error));
            QVERIFY2(importTables(
                         source, *c, schemaTables(), folders, &report,
                         [&](qint64 d, qint64 n) {
                             lastDone = d;
                             lastTotal = n;
                         },
                         &error),
                     qPrintable(error));
            QVERIFY(t.commit(&error));
        }
        QCOMPARE(lastDone, 15);
        QCOMPARE(lastTotal, 15);
        // A row counts as written even if some of its fields did not fit: those fields are Null
        // and named in skipped, while the row itself is kept. So both sums are 15 although three
        // fields are listed as skipped below.
        QCOMPARE(report.rowsRead(), 15);
        QCOMPARE(report.rowsWritten(), 15);

        // One old folder, spelt two ways, becomes the new one.
        const QString work = folders.workDir + QLatin1Char('/');
        QCOMPARE(
            test::rowTexts(c, QStringLiteral("Select * from Disc"),
                           {QStringLiteral("NumDis"), QStringLiteral("NamDis"), QStringLiteral("WrkDir")}),
            (QStringList{QStringLiteral("1,Теория вероятностей,") + work,
                         QStringLiteral("2,Математическая статистика,") + work, QStringLiteral("Null,Null,Null")}));
        // Day numbers as dates, before 1900 and in 9999; names with Windows separators; Null kept.
        QCOMPARE(test::rowTexts(c, QStringLiteral("Select * from Razd"),
                                {QStringLiteral("NumRazd"), QStringLiteral("NamRazd"), QStringLiteral("EndDate"),
                                 QStringLiteral("Uch"), QStringLiteral("MU"), QStringLiteral("Lit"),
                                 QStringLiteral("Diagn")}),
                 (QStringList{QStringLiteral("0,Входной тест,2023-03-15,Null,Null,Null,1"),
                              QStringLiteral("1,Случайные события,1899-12-29,Uch1.RTF,,Lit/Spisok.rtf,0"),
                              QStringLiteral("2,Выходной тест,9999-12-31,Null,Null,Null,Null"),
                              QStringLiteral("Null,Null,Null,Null,Null,Null,Null")}));
        auto razd = test::openRows(c, QStringLiteral("Select * from Razd"));
        // Three steps from the first row lead to the fourth, the one that was Null in each column.
        // Fields that our schema has and the old table lacks must be Null there too.
        for (int i = 0; i < 3; ++i)
            QVERIFY(razd->moveNext());
        for (const QString& f : razd->fieldNames())
            QVERIFY2(razd->field(f).isNull(), qPrintable(f));
        // Fields converted by the store's rules: a numeric text, a single narrowed.
        QCOMPARE(test::rowTexts(c, QStringLiteral("Select * from Tasks"),
                                {QStringLiteral("NumTZ"), QStringLiteral("Lev"), QStringLiteral("KolV"),
                                 QStringLiteral("Res"), QStringLiteral("Qpic"), QStringLiteral("Cod1")}),
                 (QStringList{QStringLiteral("101,3,12,2.5,Pic1.JPG,Null"),
                              QStringLiteral("102,Null,Null,Null,Null,Null")}));
        auto student = test::openRows(c, QStringLiteral("Select * from Student"));
        // The value went through a single: 0.1f widened to double is about 0.1000000015, so a
        // comparison with plain 0.1 would fail.
        QCOMPARE(student->field(QStringLiteral("SpL")).toNumber().value_or(0), double(0.1f));
        QCOMPARE(student->field(QStringLiteral("Famil")).toText(), QStringLiteral("Иванов И.И."));
        QCOMPARE(
            test::rowTexts(c, QStringLiteral("Select * from Scena"), {QStringLiteral("yn"), QStringLiteral("KolTZ")}),
            (QStringList{QStringLiteral("1,10"), QStringLiteral("0,Null")})); // Access's yes (-1) is our 1
        QCOMPARE(
            test::rowTexts(c, QStringLiteral("Select * from StaTst"), {QStringLiteral("Datt"), QStringLiteral("Res")}),
            QStringList{QStringLiteral("2023-03-15,87.5")});
        QCOMPARE(test::rowTexts(c, QStringLiteral("Select * from Upr"),
                                {QStringLiteral("NumZU"), QStringLiteral("Qpic"), QStringLiteral("Eta1"),
                                 QStringLiteral("Ukazaniya")}),
                 (QStringList{QStringLiteral("1,Null,-,Подсказка"), QStringLiteral("2,Null,Null,Null")}));

        // What did not fit is named with its table, row and column, and why.
        QCOMPARE(report.skipped.size(), 3);
        QVERIFY2(report.skipped[0].startsWith(QStringLiteral("Tasks, строка 2, поле Lev: 300 — Переполнение")),
                 qPrintable(report.skipped[0]));
        QVERIFY2(
            report.skipped[1].startsWith(QStringLiteral("Tasks, строка 2, поле KolV: «много» — Несоответствие типа")),
            qPrintable(report.skipped[1]));
        QVERIFY2(report.skipped[2].startsWith(QStringLiteral("Upr, строка 1, поле Qpic: 15 байт — двоичные данные")),
                 qPrintable(report.skipped[2]));
        QVERIFY(report.missingTables.contains(QStringLiteral("Blocks")));
        QVERIFY(!report.missingTables.contains(QStringLiteral("Tasks")));
        QCOMPARE(report.extraTables, QStringList{QStringLiteral("Журнал (2 строки)")});
        QVERIFY(report.missingColumns.contains(QStringLiteral("Tasks.Cod1")));
        QVERIFY(!report.missingColumns.contains(QStringLiteral("Tasks.NumTZ")));
        QCOMPARE(report.extraColumns, (QStringList{QStringLiteral("Student.Foto (поле объекта OLE)"),
                                                   QStringLiteral("Tasks.Comment (MEMO)")}));
        QVERIFY2(report.warnings.join(u' ').contains(QStringLiteral("Razd: у 1 дат отброшено время суток")),
                 qPrintable(report.warnings.join(u'\n')));
        const QString text = report.text();
        QVERIFY(text.contains(QStringLiteral("Таблицы: прочитано строк 15, записано 15.")));
        QVERIFY(text.contains(QStringLiteral("C:\\Tavix\\TV\\ → ") + work));

        // The files the rows name: pictures of picture types only, the Upr "-" is no file.
        QStringList named;
        for (const FileUse& f : report.files)
            named << f.name + QLatin1Char('@') + f.where;
        // Names appear with forward slashes: Lit\Spisok.rtf of the row is Lit/Spisok.rtf here. The
        // empty MU and the Null fields name no file. Cat.jpg comes from no row; it is asked for as
        // the background of the test results.
        QCOMPARE(named, (QStringList{QStringLiteral("Uch1.RTF@Razd, строка 2, поле Uch"),
                                     QStringLiteral("pri1.rtf@Razd, строка 2, поле Pri"),
                                     QStringLiteral("Lit/Spisok.rtf@Razd, строка 2, поле Lit"),
                                     QStringLiteral("Pic1.JPG@Tasks, строка 1, поле Qpic"),
                                     QStringLiteral("Eta/A.jpg@Tasks, строка 1, поле Eta1"),
                                     QStringLiteral("zvuk.WAV@Tasks, строка 1, поле Snd"),
                                     QStringLiteral("Cat.jpg@фон итогов теста")}));
    }

    // Files are copied under the names the rows give them, found without regard to case; the rest
    // of the old folder comes along; a named file that is not there is reported.
    void copiesWorkFiles()
    {
        test::StoreFixture store;
        QVERIFY(store.ok());
        QTemporaryDir old;
        // Each file holds its own old name as content, so the check of Pic1.JPG below shows which
        // source it came from. Letter cases differ from the rows, pic1.jpg against Pic1.JPG for
        // instance, so a plain path lookup would miss it on a case-sensitive file system.
        for (const char* f :
             {"pic1.jpg", "ETA/a.JPG", "uch1.rtf", "Pri1.RTF", "lit/SPISOK.RTF", "cat.jpg", "notes.txt"})
            writeFile(old.path() + QLatin1Char('/') + QString::fromUtf8(f), QByteArray(f));
        ConnectionPtr c = store.connect();
        MemorySource source = oldStore();
        ImportReport report;
        const WorkFolders folders{store.dir() + QStringLiteral("/work"), old.path()};
        QString error;
        QVERIFY2(importTables(source, *c, schemaTables(), folders, &report, {}, &error), qPrintable(error));
        QStringList created;
        QVERIFY2(copyWorkFiles(folders, &report, &created, &error), qPrintable(error));
        QCOMPARE(filesUnder(folders.workDir),
                 (QStringList{QStringLiteral("Cat.jpg"), QStringLiteral("Eta/A.jpg"), QStringLiteral("Lit/Spisok.rtf"),
                              QStringLiteral("Pic1.JPG"), QStringLiteral("Uch1.RTF"), QStringLiteral("notes.txt"),
                              QStringLiteral("pri1.rtf")}));
        QFile pic(folders.workDir + QStringLiteral("/Pic1.JPG"));
        QVERIFY(pic.open(QIODevice::ReadOnly));
        QCOMPARE(pic.readAll(), QByteArray("pic1.jpg"));
        QCOMPARE(created.size(), 7);
        QCOMPARE(report.missingFiles.size(), 1);
        QVERIFY2(report.missingFiles[0].contains(QStringLiteral("zvuk.WAV (Tasks, строка 1, поле Snd)")),
                 qPrintable(report.missingFiles[0]));

        // Without an old folder the new one is checked: what is there is not missing.
        ImportReport again = report;
        again.missingFiles.clear();
        again.copied.clear();
        QStringList none;
        QVERIFY(copyWorkFiles({folders.workDir, QString()}, &again, &none, &error));
        QVERIFY(none.isEmpty());
        QCOMPARE(again.missingFiles,
                 QStringList{folders.workDir + QStringLiteral("/zvuk.WAV (Tasks, строка 1, поле Snd)")});
    }

    // Disciplines with folders of their own get one each under the new working folder, named as
    // the old one, and take their files from the folder of that name under the old one; one whose
    // folder is not there gets nothing, and the report names the folder.
    void severalFolders()
    {
        test::StoreFixture store;
        QVERIFY(store.ok());
        QTemporaryDir old;
        writeFile(old.path() + QStringLiteral("/tv/a.rtf"), "a");
        writeFile(old.path() + QStringLiteral("/Ms/B.rtf"), "b");
        MemorySource s;
        s.add(QStringLiteral("Disc"), {{QStringLiteral("NumDis"), T::Long}, {QStringLiteral("WrkDir"), T::Text}},
              {{V::num(1), V::str(QStringLiteral("C:\\Tavix\\TV\\"))},
               {V::num(2), V::str(QStringLiteral("D:\\Курс\\MS\\"))},
               {V::num(3), V::str(QStringLiteral("E:\\Old\\GONE"))}});
        s.add(QStringLiteral("Razd"), {{QStringLiteral("NumDis"), T::Long}, {QStringLiteral("Uch"), T::Text}},
              {{V::num(1), V::str(QStringLiteral("A.rtf"))},
               {V::num(2), V::str(QStringLiteral("b.rtf"))},
               {V::num(3), V::str(QStringLiteral("c.rtf"))}});
        ConnectionPtr c = store.connect();
        ImportReport report;
        const WorkFolders folders{store.dir() + QStringLiteral("/work"), old.path()};
        QString error;
        QVERIFY2(importTables(s, *c, schemaTables(), folders, &report, {}, &error), qPrintable(error));
        QCOMPARE(test::rowTexts(c, QStringLiteral("Select * from Disc"), {QStringLiteral("WrkDir")}),
                 (QStringList{folders.workDir + QStringLiteral("/TV/"), folders.workDir + QStringLiteral("/MS/"),
                              folders.workDir + QStringLiteral("/GONE/")}));
        QStringList created;
        QVERIFY2(copyWorkFiles(folders, &report, &created, &error), qPrintable(error));
        QCOMPARE(filesUnder(folders.workDir), (QStringList{QStringLiteral("MS/b.rtf"), QStringLiteral("TV/A.rtf")}));
        QCOMPARE(report.missingFolders, QStringList{old.path() + QStringLiteral("/GONE (для E:\\Old\\GONE)")});
        QVERIFY(report.text().contains(QStringLiteral("которых нет в --from-dir")));
        QCOMPARE(report.missingFiles.size(), 4); // c.rtf and the three Cat.jpg
    }

    void noTableOfOurs()
    {
        test::StoreFixture store;
        QVERIFY(store.ok());
        MemorySource s;
        s.add(QStringLiteral("Table1"), {{QStringLiteral("A"), T::Text}}, {{V::str(QStringLiteral("a"))}});
        ImportReport report;
        QString error;
        // A readable source with nothing to import is an error and not an empty success; otherwise
        // an import of the wrong file would look as if it had worked.
        QVERIFY(!importTables(s, *store.connect(), schemaTables(), {store.dir(), {}}, &report, {}, &error));
        QVERIFY2(error.contains(QStringLiteral("нет ни одной таблицы схемы")), qPrintable(error));
    }

    // ---------------------------------------------------------------- the command, all or nothing

    void commandWritesStoreSettingsAndReport()
    {
        QTemporaryDir dir;
        ImportRequest request;
        // No file of this name is made here: the function given to runImport supplies the source.
        // The name still decides what the results are called, BDR5.db and BDR5-import.txt, in the
        // folder of the settings file.
        request.file = QStringLiteral("BDR5.mdb");
        request.settings = dir.filePath(QStringLiteral("tavix.ini"));
        const int status = runImport(request, [](const ImportRequest&, QString*) {
            return std::unique_ptr<TableSource>(new MemorySource(oldStore()));
        });
        QCOMPARE(status, 0);
        QCOMPARE(filesUnder(dir.path()), (QStringList{QStringLiteral("BDR5-import.txt"), QStringLiteral("BDR5.db"),
                                                      QStringLiteral("tavix.ini")}));
        const Config config = Config::load(request.settings);
        QCOMPARE(config.password.size(), 2 * kPasswordBytes); // a new store's random password
        ConnectionSettings settings;
        settings.path = config.resolvedStorePath();
        settings.password = config.password;
        QString error;
        ConnectionPtr c = DataStore::open(settings, &error);
        QVERIFY2(c, qPrintable(error));
        QCOMPARE(test::countRows(c, QStringLiteral("Select * from Tasks")), 2);
        QCOMPARE(test::rowTexts(c, QStringLiteral("Select * from Disc where NumDis = 1"), {QStringLiteral("WrkDir")}),
                 QStringList{dir.filePath(QStringLiteral("work")) + QLatin1Char('/')});
        QFile report(dir.filePath(QStringLiteral("BDR5-import.txt")));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(report.readAll());
        QVERIFY(text.contains(QStringLiteral("Tasks, строка 2, поле Lev: 300")));
        QVERIFY(text.contains(QStringLiteral("Таблицы файла, которых нет в схеме")));

        // A second run finds the store and leaves it alone.
        QCOMPARE(
            runImport(request, [](const ImportRequest&,
                                  QString*) { return std::unique_ptr<TableSource>(new MemorySource(oldStore())); }),
            1);
        QCOMPARE(test::countRows(c, QStringLiteral("Select * from Tasks")), 2);
    }

    void commandLeavesNothingOnFailure_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<bool>("crash");
        // Nine means that eight rows have gone to the sink when the reading breaks, so there is
        // work to undo. Zero is not a row number here: it makes the opening itself fail.
        QTest::newRow("a page that does not read") << 9 << false;
        QTest::newRow("the reader ends the process") << 9 << true;
        QTest::newRow("a reader that does not open") << 0 << false;
    }
    void commandLeavesNothingOnFailure()
    {
        QFETCH(int, failAt);
        QFETCH(bool, crash);
        QTemporaryDir dir;
        ImportRequest request;
        request.file = QStringLiteral("BDR5.mdb");
        request.settings = dir.filePath(QStringLiteral("tavix.ini"));
        const int status =
            runImport(request, [&](const ImportRequest&, QString* error) -> std::unique_ptr<TableSource> {
                if (failAt == 0) {
                    *error = QStringLiteral("не открывается");
                    return nullptr;
                }
                auto s = std::make_unique<MemorySource>(oldStore());
                s->failAt(failAt, crash);
                return s;
            });
        QCOMPARE(status, 1);
        QCOMPARE(filesUnder(dir.path()), QStringList());
    }

    // ---------------------------------------------------------------- damaged files, all or nothing

    void damagedFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("refusal"); // what the refusal names besides the table; empty: sound
        QTest::addColumn<QString>("counts");  // the report's line with --salvage
        for (const char* file : {"jackcess_testV1997.mdb", "jackcess_testV2000.mdb"}) {
            const QString f = QString::fromLatin1(file);
            const QString jet = f.contains(u"1997") ? QStringLiteral("Jet 3") : QStringLiteral("Jet 4");
            // The control case, renamed but not damaged. It shows that the rename by itself does
            // not spoil the file, so the refusals in the other rows come from the damage.
            QTest::addRow("%s sound", qPrintable(jet)) << f << int(Damage::None) << QString() << QString();
            QTest::addRow("%s data page of another type", qPrintable(jet))
                << f << int(Damage::PageType) << QStringLiteral("не страница строк этой таблицы (тип 2)")
                << QStringLiteral("Blocks: по описанию таблицы в файле 2 строки, прочитано 0");
            QTest::addRow("%s page row count FFFF", qPrintable(jet))
                << f << int(Damage::PageRowCount) << QStringLiteral("её счётчик строк (65535) больше")
                << QStringLiteral("Blocks: по описанию таблицы в файле 2 строки, прочитано 0");
            QTest::addRow("%s table row count above its rows", qPrintable(jet))
                << f << int(Damage::TableRowCount) << QStringLiteral("строк 3, а на её страницах 2")
                << QStringLiteral("Blocks: по описанию таблицы в файле 3 строки, прочитано 2");
            QTest::addRow("%s row outside its page", qPrintable(jet))
                << f << int(Damage::RowOutsidePage) << QStringLiteral("строка 0: строка вне своей страницы")
                << QStringLiteral("Blocks: по описанию таблицы в файле 2 строки, прочитано 0");
            // The numbers are left open here: what the moved row reads as, and so how many rows
            // come out, depends on the bytes at the new place.
            QTest::addRow("%s row start moved into the next row", qPrintable(jet))
                << f << int(Damage::RowStartMoved) << QStringLiteral("строк 2, а на её страницах")
                << QStringLiteral("Blocks: по описанию таблицы в файле 2 строки, прочитано");
        }
    }
    // Refused with the table and the page named, exit 1, nothing made (no store, no temporary file
    // beside it or in $TMPDIR); with --salvage what reads comes in and the report names every table
    // whose rows differ from the file's count.
    void damagedFiles()
    {
        QFETCH(QString, file);
        QFETCH(int, damage);
        QFETCH(QString, refusal);
        QFETCH(QString, counts);
        RenamedCorpus corpus;
        if (!QFileInfo::exists(corpusFile(file)))
            QSKIP("the shared corpus is not here");
        QVERIFY(renamedCorpus(file, &corpus));
        QTemporaryDir dir, tmp;
        const QByteArray oldTmp = qgetenv("TMPDIR");
        // The tool inherits TMPDIR, so its temporary files land in tmp, where leftovers can be
        // counted; tmp itself was made before the change. The guard after this also acts on an
        // early return, which a failing QVERIFY makes.
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTmp); });
        writeFile(dir.filePath(QStringLiteral("BDR5.mdb")), damaged(corpus, Damage(damage)));

        const AdminRun strict = runAdmin({QStringLiteral("import-mdb"), QStringLiteral("BDR5.mdb")}, dir.path());
        QCOMPARE(filesUnder(tmp.path()), QStringList());
        if (refusal.isEmpty()) {
            QVERIFY2(strict.exitCode == 0, qPrintable(strict.err));
            QVERIFY2(strict.out.contains(QStringLiteral("Blocks  : прочитано 2, записано 2")), qPrintable(strict.out));
            return;
        }
        QCOMPARE(strict.exitCode, 1);
        QVERIFY2(strict.err.contains(QStringLiteral("Файл BDR5.mdb повреждён: таблица Blocks")),
                 qPrintable(strict.err));
        QVERIFY2(strict.err.contains(refusal), qPrintable(strict.err));
        // These two damages show in the totals of the whole table, so the message has no single
        // page to name.
        if (Damage(damage) != Damage::TableRowCount && Damage(damage) != Damage::RowStartMoved)
            QVERIFY2(strict.err.contains(QStringLiteral("страница %1").arg(corpus.dataPage)), qPrintable(strict.err));
        QVERIFY2(strict.err.contains(QStringLiteral("--salvage")), qPrintable(strict.err));
        // The refused run must leave the folder as it found it. The salvage run below works in the
        // same folder and would be turned away by a store already there.
        QCOMPARE(filesUnder(dir.path()), QStringList{QStringLiteral("BDR5.mdb")});

        const AdminRun salvaged = runAdmin(
            {QStringLiteral("import-mdb"), QStringLiteral("BDR5.mdb"), QStringLiteral("--salvage")}, dir.path());
        QVERIFY2(salvaged.exitCode == 0, qPrintable(salvaged.err));
        QVERIFY2(salvaged.out.contains(QStringLiteral("Таблицы, в которых прочитано не столько строк, сколько "
                                                      "указано в файле (1):\n  ") +
                                       counts),
                 qPrintable(salvaged.out));
        QCOMPARE(filesUnder(tmp.path()), QStringList());
    }

    // Access's yes (-1) lands in our byte flags as 1, no as 0, nothing reported as an overflow.
    void yesNoColumns()
    {
        test::StoreFixture store;
        QVERIFY(store.ok());
        MemorySource s;
        // −1 does not fit a byte without a sign; converted like any other number it would be
        // skipped as an overflow, as 300 in Lev is. The rows of the two tables put yes and no in
        // opposite order.
        s.add(QStringLiteral("Razd"), {{QStringLiteral("NumRazd"), T::Integer}, {QStringLiteral("Diagn"), T::Boolean}},
              {{V::num(1), V::num(-1)}, {V::num(2), V::num(0)}});
        s.add(QStringLiteral("ResTst"), {{QStringLiteral("NumPor"), T::Integer}, {QStringLiteral("Prav"), T::Boolean}},
              {{V::num(1), V::num(0)}, {V::num(2), V::num(-1)}});
        ConnectionPtr c = store.connect();
        ImportReport report;
        QString error;
        QVERIFY2(importTables(s, *c, schemaTables(), {store.dir(), {}}, &report, {}, &error), qPrintable(error));
        QCOMPARE(report.skipped, QStringList());
        QCOMPARE(test::rowTexts(c, QStringLiteral("Select * from Razd"),
                                {QStringLiteral("NumRazd"), QStringLiteral("Diagn")}),
                 (QStringList{QStringLiteral("1,1"), QStringLiteral("2,0")}));
        QCOMPARE(test::rowTexts(c, QStringLiteral("Select * from ResTst"),
                                {QStringLiteral("NumPor"), QStringLiteral("Prav")}),
                 (QStringList{QStringLiteral("1,0"), QStringLiteral("2,1")}));
    }

    // A reading that would not end, or would take all memory, meets the child's limits: a clear
    // message, exit 1, nothing left.
    void childLimits_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("endless loop") << int(RunawaySource::How::Spin) << QStringLiteral("процессорного времени");
        QTest::newRow("endless memory") << int(RunawaySource::How::Grow) << QStringLiteral("МБ памяти");
    }
    void childLimits()
    {
        QFETCH(int, how);
        if (RunawaySource::How(how) == RunawaySource::How::Grow && kAddressSanitizer)
            QSKIP("the address sanitizer takes more address space than the limit");
        QTemporaryDir dir;
        ImportRequest request;
        request.file = QStringLiteral("BDR5.mdb");
        request.settings = dir.filePath(QStringLiteral("tavix.ini"));
        // One second of processor time and, in the next line, 1 GiB of memory. Small limits let
        // both cases end soon; each source meets a limit of its own, and the message has to say
        // which one it was.
        request.cpuSeconds = 1;
        request.memoryBytes = qint64(1) << 30;
        int status = 0;
        const QString err = standardErrorOf(
            [&] {
                return runImport(request, [&](const ImportRequest&, QString*) {
                    return std::unique_ptr<TableSource>(new RunawaySource(RunawaySource::How(how), QString()));
                });
            },
            &status);
        QCOMPARE(status, 1);
        QFETCH(QString, message);
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("Новая база не создана")), qPrintable(err));
        QCOMPARE(filesUnder(dir.path()), QStringList());
    }

    // However the tool is ended while the child reads (told to end, or killed outright), the child
    // ends too and no file of the run is left, beside the store or in $TMPDIR.
    void endedWhileReading_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("Ctrl-C") << int(SIGINT);
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }
    void endedWhileReading()
    {
        QFETCH(int, signal);
        // marks is apart from dir and tmp, so the file with the reader's process id does not show
        // up when those two are checked for leftovers.
        QTemporaryDir dir, tmp, marks;
        const QString pidFile = marks.filePath(QStringLiteral("reader.pid"));
        // The tool is played by a fork of the test, which can then signal it and read its wait
        // status. The reader is a child of that fork, two steps away from the test.
        const pid_t tool = fork();
        QVERIFY(tool >= 0);
        if (tool == 0) {
            qputenv("TMPDIR", tmp.path().toLocal8Bit());
            ImportRequest request;
            request.file = QStringLiteral("BDR5.mdb");
            request.settings = dir.filePath(QStringLiteral("tavix.ini"));
            // _exit and not exit or return: the fork has copies of the QTemporaryDir objects, and
            // returning would run their destructors and delete the folders the test has still to
            // look into. The TMPDIR set above changes the environment of the fork alone.
            _exit(runImport(request, [&](const ImportRequest&, QString*) {
                return std::unique_ptr<TableSource>(new RunawaySource(RunawaySource::How::Wait, pidFile));
            }));
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pidFile), 30000);
        QFile f(pidFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const pid_t reader = pid_t(f.readAll().toInt());
        QVERIFY(reader > 0);
        // Shows that there is something to clean up at this moment; without it the empty folders
        // at the end would prove nothing.
        QVERIFY(!filesUnder(dir.path()).isEmpty()); // the store under its temporary name
        QVERIFY(!filesUnder(tmp.path()).isEmpty());
        ::kill(tool, signal);
        int status = 0;
        QCOMPARE(waitpid(tool, &status, 0), tool);
        // The tool has to die of the signal itself. For SIGTERM and Ctrl-C it may clean up first,
        // but must not turn the signal into an ordinary exit status, because a calling shell tells
        // the two apart.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), signal);
        // Polled, because the end of the reader is not reported to the test. After SIGKILL the
        // tool can do nothing more itself, so the cleaning up falls to a process that outlives it
        // and may come a moment later; hence the wait for the files in the next line as well.
        QTRY_VERIFY_WITH_TIMEOUT(processGone(reader), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(filesUnder(dir.path()), QStringList(), 30000);
        QCOMPARE(filesUnder(tmp.path()), QStringList());
    }

    // For scripts the report prints as tab-separated lines of the tables or as one JSON object;
    // the prose still goes to the file beside the store.
    void reportForScripts_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("tsv") << QStringLiteral("tsv");
        QTest::newRow("json") << QStringLiteral("json");
    }
    void reportForScripts()
    {
        QFETCH(QString, format);
        QTemporaryDir dir;
        ImportRequest request;
        request.file = QStringLiteral("BDR5.mdb");
        request.settings = dir.filePath(QStringLiteral("tavix.ini"));
        request.format = format;
        int status = -1;
        const QString out = outputOf(
            STDOUT_FILENO,
            [&] {
                return runImport(request, [](const ImportRequest&, QString*) {
                    return std::unique_ptr<TableSource>(new MemorySource(oldStore()));
                });
            },
            &status);
        QCOMPARE(status, 0);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("BDR5-import.txt"))));
        if (format == u"tsv") {
            // The columns are our table, its name in the file, the rows the file declares, the
            // rows read and the rows written. TASKS shows the file's own spelling; Blocks is not
            // in the source and still has a line, with an empty name and zeros.
            const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.value(0), QStringLiteral("table\tsource\tdeclared\tread\twritten"));
            QVERIFY2(lines.contains(QStringLiteral("Tasks\tTASKS\t2\t2\t2")), qPrintable(out));
            QVERIFY2(lines.contains(QStringLiteral("Blocks\t\t0\t0\t0")), qPrintable(out));
            return;
        }
        // fromJson gives an empty object for text that is not one JSON document, so a line of
        // prose printed beside it would turn the values below into 0 or empty ones and fail the
        // test.
        const QJsonObject json = QJsonDocument::fromJson(out.toUtf8()).object();
        QCOMPARE(json.value(QStringLiteral("rowsWritten")).toInt(), 15);
        QCOMPARE(json.value(QStringLiteral("store")).toString(), dir.filePath(QStringLiteral("BDR5.db")));
        QCOMPARE(json.value(QStringLiteral("skipped")).toArray().size(), 3);
        QCOMPARE(json.value(QStringLiteral("extraTables")).toArray().first().toString(),
                 QStringLiteral("Журнал (2 строки)"));
        QVERIFY(json.value(QStringLiteral("settingsCreated")).toBool());
    }

    // ---------------------------------------------------------------- bad input through the tool

    void badInput_data()
    {
        QTest::addColumn<QString>("corpus");   // copied from, or empty
        QTest::addColumn<QByteArray>("bytes"); // or these bytes
        QTest::addColumn<qint64>("cutTo");     // -1: whole
        QTest::addColumn<QString>("message");
        QTest::newRow("not a Jet file") << QString() << QByteArray("Фамилия;Группа\nИванов;101\n") << qint64(-1)
                                        << QStringLiteral("не является базой данных Access");
        QTest::newRow("empty file") << QString() << QByteArray() << qint64(-1)
                                    << QStringLiteral("не является базой данных Access");
        // 16 and 4080 bytes make 4096, one whole page, so the size raises no objection and the
        // header is what has to be noticed.
        QTest::newRow("an SQLite file") << QString() << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')
                                        << qint64(-1) << QStringLiteral("нет заголовка Jet");
        QTest::newRow("cut inside a page") << QStringLiteral("jackcess_testV2000.mdb") << QByteArray() << qint64(10000)
                                           << QStringLiteral("не кратна странице");
        // Two whole pages, 4096 bytes in all: the size is a multiple of the page, so unlike the
        // 10000 bytes above the cut can be seen just from what the pages refer to.
        QTest::newRow("cut to two pages") << QStringLiteral("jackcess_testV1997.mdb") << QByteArray()
                                          << qint64(2 * 2048) << QStringLiteral("обрезан");
        // Cuts at several depths, each on a page boundary, so the reader can run into the end at
        // different stages of its work. Whatever the stage, the message has to speak of a cut
        // file.
        for (int pages : {3, 5, 10, 20, 40}) {
            QTest::addRow("Jet 4 cut after %d pages", pages)
                << QStringLiteral("jackcess_testV2000.mdb") << QByteArray() << qint64(pages) * 4096
                << QStringLiteral("обрезан или повреждён");
            QTest::addRow("Jet 3 cut after %d pages", pages) << QStringLiteral("jackcess_testV1997.mdb") << QByteArray()
                                                             << qint64(pages) * 2048 << QStringLiteral("обрезан");
        }
        QTest::newRow("a Jet file with none of our tables")
            << QStringLiteral("jackcess_testV1997.mdb") << QByteArray() << qint64(-1)
            << QStringLiteral("нет ни одной таблицы схемы");
    }
    // A clear message, exit status 1, and nothing made: no store, settings, report or leftovers.
    void badInput()
    {
        QFETCH(QString, corpus);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, cutTo);
        if (!corpus.isEmpty()) {
            if (!QFileInfo::exists(corpusFile(corpus)))
                QSKIP("the shared corpus is not here");
            QFile f(corpusFile(corpus));
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        if (cutTo >= 0)
            bytes.truncate(cutTo);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("BDR5.mdb")), bytes);
        const AdminRun r = runAdmin({QStringLiteral("import-mdb"), QStringLiteral("BDR5.mdb")}, dir.path());
        QCOMPARE(r.exitCode, 1);
        QFETCH(QString, message);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("Новая база не создана")), qPrintable(r.err));
        QCOMPARE(filesUnder(dir.path()), QStringList{QStringLiteral("BDR5.mdb")});
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // 2 is for a command line that is wrong in itself, 1 for one that was understood but could
        // not be carried out. The two rows with нет.mdb expect 1, which shows that --store was
        // accepted and the file was then looked for.
        QTest::newRow("no file") << QStringList{} << 2 << QStringLiteral("нужен файл .mdb");
        QTest::newRow("two files") << QStringList{QStringLiteral("a.mdb"), QStringLiteral("b.mdb")} << 2
                                   << QStringLiteral("Лишние аргументы команды import-mdb: b.mdb");
        QTest::newRow("code page not a number")
            << QStringList{QStringLiteral("a.mdb"), QStringLiteral("--codepage"), QStringLiteral("cp1251")} << 2
            << QStringLiteral("--codepage 1251");
        QTest::newRow("a report format nobody reads")
            << QStringList{QStringLiteral("a.mdb"), QStringLiteral("--format"), QStringLiteral("xml")} << 2
            << QStringLiteral("text, tsv или json");
        QTest::newRow("unknown option, with the close one")
            << QStringList{QStringLiteral("a.mdb"), QStringLiteral("--confg"), QStringLiteral("x")} << 2
            << QStringLiteral("Возможно, имелся в виду параметр --config");
        QTest::newRow("--store, the old name of --config, is still read")
            << QStringList{QStringLiteral("нет.mdb"), QStringLiteral("--store"), QStringLiteral("x.ini")} << 1
            << QStringLiteral("теперь называется --config");
        QTest::newRow("missing file") << QStringList{QStringLiteral("нет.mdb")} << 1
                                      << QStringLiteral("Файл не найден");
    }
    void badArguments()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        // No file is put into the folder, so a.mdb does not exist either; the status 2 of its rows
        // shows that the arguments are judged before the file is looked for.
        const AdminRun r = runAdmin(QStringList{QStringLiteral("import-mdb")} + args, dir.path());
        QTEST(r.exitCode, "status");
        QFETCH(QString, message);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(filesUnder(dir.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestMdbImport)
#include "tst_mdbimport.moc"
