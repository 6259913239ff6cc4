// tavix-bench-import: import-mdb beside export-plain on the same store, in one run.
//
//   tavix-bench-import [--repeat N] [--mdb FILE.mdb] [STORE]
//
// STORE is a store made by tavix-bench-gen (a folder holding tavix.ini, or the file). The
// reference is `tavix-admin export-plain` of that store (the tool run as a process: open, read
// every table, write a plain copy). The import is the command's own run (runImport: the reading
// child under its limits, the mapping of every row into a new store in one transaction, the
// naming, the settings and the report) fed by a table source that reads the same store's tables
// in the child; no Access file of that size can be written here. With --mdb, the tool's
// import-mdb of a real Access file is timed too, beside the same reference.

#include "benchcommon.h"
#include "mdbimport.h"
#include "store/datastore.h"
#include "store/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace tavix;
using namespace tavix::admin;
using namespace tavix::bench;

namespace {

SourceType sourceTypeOf(FieldType t)
{
    switch (t) {
    case FieldType::Integer: return SourceType::Integer;
    case FieldType::Long: return SourceType::Long;
    case FieldType::Byte: return SourceType::Byte;
    case FieldType::Single: return SourceType::Single;
    case FieldType::Double: return SourceType::Double;
    case FieldType::Date: return SourceType::DateTime;
    case FieldType::Text: return SourceType::Memo;
    case FieldType::Unknown: break;
    }
    return SourceType::Other;
}

// The tables of a store of ours, read as an old store's tables are: raw values, dates as day numbers.
class StoreSource final : public TableSource {
public:
    bool open(const ConnectionSettings& settings, QString* error)
    {
        m_connection = DataStore::open(settings, error);
        if (!m_connection)
            return false;
        QString schemaError;
        QFile schema(QStringLiteral(":/store/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("no schema");
            return false;
        }
        for (const QString& name : schemaTableNames(QString::fromUtf8(schema.readAll()))) {
            auto q = m_connection->prepare(QStringLiteral("Select * from ") + name, error);
            if (!q)
                return false;
            SourceTable t;
            t.name = name;
            for (const Column& c : q->columns())
                t.columns.push_back({c.name, sourceTypeOf(c.type)});
            // The count an Access file keeps in its table's definition.
            auto count = m_connection->prepare(QStringLiteral("Select count(*) from ") + name, error);
            if (!count || !count->seek(kBeforeFirstKey, error) || count->atEnd())
                return false;
            t.rowCount = qint64(count->value(0).numberOr(0));
            m_tables.push_back(t);
        }
        return true;
    }
    const QVector<SourceTable>& tables() const override { return m_tables; }
    QStringList notes() const override { return {QStringLiteral("Формат файла: база теста скорости.")}; }
    bool readRows(int index, const RowSink& sink, QString* error) override
    {
        auto q = m_connection->prepare(QStringLiteral("Select * from ") + m_tables[index].name, error);
        if (!q || !q->seek(kBeforeFirstKey, error))
            return false;
        const int n = int(q->columns().size());
        const QDate zero(1899, 12, 30);
        SourceRow row(n);
        while (!q->atEnd()) {
            for (int c = 0; c < n; ++c) {
                const Value v = q->value(c);
                row[c] = v.isNull()     ? SourceValue::null()
                         : v.isNumber() ? SourceValue::num(*v.toNumber())
                         : v.isDate()   ? SourceValue::day(double(zero.daysTo(v.toDate())))
                                        : SourceValue::str(v.toText());
            }
            if (!sink(row))
                return true;
            if (!q->next(error))
                return false;
        }
        return true;
    }

private:
    ConnectionPtr m_connection;
    QVector<SourceTable> m_tables;
};

double timedProcess(const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto t0 = Clock::now();
    p.start(QStringLiteral(TAVIX_ADMIN), args);
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        die(QStringLiteral("tavix-admin %1 failed").arg(args.join(u' ')));
    return msSince(t0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QString mdb;
    if (const qsizetype i = args.indexOf(QStringLiteral("--mdb")); i > 0 && i + 1 < args.size()) {
        mdb = QFileInfo(args[i + 1]).absoluteFilePath();
        args.remove(i, 2);
    }
    const BenchCall call = parseCall(args, 3, "tavix-bench-import [--repeat N] [--mdb FILE.mdb] [STORE]");
    const QString ini = locateIni(args.size() > 1 && !args.last().startsWith(u'-') ? args.last() : QString());

    qint64 rows = 0;
    {
        StoreSource probe;
        QString error;
        if (!probe.open(call.settings, &error))
            die(error);
        for (const SourceTable& t : probe.tables())
            rows += t.rowCount;
    }
    std::printf("store %s: %lld rows in the schema's tables\n", qPrintable(call.settings.path), rows);

    Stats exportPlain, importStore, importMdb, sourceOnly;
    for (int r = 0; r < call.repeat; ++r) {
        {
            // The source's own part: what reading the tables costs before any mapping.
            const auto t0 = Clock::now();
            StoreSource source;
            QString error;
            if (!source.open(call.settings, &error))
                die(error);
            qint64 seen = 0;
            for (int t = 0; t < source.tables().size(); ++t)
                if (!source.readRows(
                        t,
                        [&seen](const SourceRow& row) {
                            seen += row.size();
                            return true;
                        },
                        &error))
                    die(error);
            sourceOnly.ms.push_back(msSince(t0));
        }
        QTemporaryDir dir;
        exportPlain.ms.push_back(timedProcess(
            {QStringLiteral("export-plain"), QStringLiteral("--config"), ini, dir.filePath(QStringLiteral("plain.db"))},
            dir.path()));

        ImportRequest request;
        request.file = call.settings.path;
        request.settings = dir.filePath(QStringLiteral("import/tavix.ini"));
        QDir().mkpath(dir.filePath(QStringLiteral("import")));
        const ConnectionSettings settings = call.settings;
        std::fflush(stdout);
        const auto t0 = Clock::now();
        const int status = runImport(request, [&settings](const ImportRequest&, QString* error) {
            auto s = std::make_unique<StoreSource>();
            if (!s->open(settings, error))
                return std::unique_ptr<TableSource>();
            return std::unique_ptr<TableSource>(std::move(s));
        });
        importStore.ms.push_back(msSince(t0));
        if (status != 0)
            die(QStringLiteral("the import failed"));

        if (!mdb.isEmpty())
            importMdb.ms.push_back(timedProcess({QStringLiteral("import-mdb"), mdb, QStringLiteral("--store"),
                                                 dir.filePath(QStringLiteral("mdb/tavix.ini"))},
                                                (QDir().mkpath(dir.filePath(QStringLiteral("mdb"))), dir.path())));
    }
    std::printf("\n%-34s %10s %10s %8s %6s\n", "measure (median of runs, ms)", "import", "export", "ratio", "goal");
    std::printf("%-34s %10s %10s %8.2f %6s\n", "import of the store / export-plain",
                fmtMs(importStore.median()).c_str(), fmtMs(exportPlain.median()).c_str(),
                importStore.median() / exportPlain.median(), "<= 3");
    std::printf("%-34s %10s %10s %8.2f %6s\n", "  of which the source's reading", fmtMs(sourceOnly.median()).c_str(),
                fmtMs(exportPlain.median()).c_str(), sourceOnly.median() / exportPlain.median(), "");
    if (!mdb.isEmpty())
        std::printf("%-34s %10s %10s %8.2f %6s\n", "import-mdb FILE / export-plain", fmtMs(importMdb.median()).c_str(),
                    fmtMs(exportPlain.median()).c_str(), importMdb.median() / exportPlain.median(), "");
    return 0;
}
