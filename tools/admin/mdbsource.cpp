// Reading an Access file with mdbtools. The library finds tables, pages and the fields of each
// row (and decrypts RC4-encoded pages); the values themselves are taken from the page here, so
// that dates keep their day numbers, an empty text stays apart from Null and text is decoded in
// the code page it was written in.

#include "mdbsource.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <mdbtools.h>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace tavix::admin {

namespace {

quint16 le16(const unsigned char* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 le32(const unsigned char* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// The database password lies at 0x42 under a fixed mask (for Jet 4 one more mask, taken from
// the header itself, covers the characters above 255).
constexpr unsigned char kJet3PasswordMask0 = 0x86;
constexpr quint16 kJet4PasswordMask[20] = {0x6aba, 0x37ec, 0xd561, 0xfa9c, 0xcffa, 0xe628, 0x272f,
                                           0x608a, 0x0568, 0x367b, 0xe3c9, 0xb1df, 0x654b, 0x4313,
                                           0x3ef3, 0x33b1, 0xf008, 0x5b79, 0x24ae, 0x2a7c};

bool hasPassword(const QByteArray& page, JetVersion version)
{
    const auto* p = reinterpret_cast<const unsigned char*>(page.constData());
    if (version == JetVersion::Jet3)
        return (p[0x42] ^ kJet3PasswordMask0) != 0;
    const quint16 magic = le16(p + 0x66) ^ kJet4PasswordMask[18];
    quint16 first = le16(p + 0x42) ^ kJet4PasswordMask[0];
    if (first > 255)
        first ^= magic;
    return first != 0;
}

bool isLetterByte(unsigned char c) { return c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isCp1251Letter(unsigned char c) { return c >= 0xC0 || c == 0xA8 || c == 0xB8; }

SourceType sourceType(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL: return SourceType::Boolean;
    case MDB_BYTE: return SourceType::Byte;
    case MDB_INT: return SourceType::Integer;
    case MDB_LONGINT: return SourceType::Long;
    case MDB_MONEY: return SourceType::Money;
    case MDB_FLOAT: return SourceType::Single;
    case MDB_DOUBLE: return SourceType::Double;
    case MDB_DATETIME: return SourceType::DateTime;
    case MDB_BINARY: return SourceType::Binary;
    case MDB_TEXT: return SourceType::Text;
    case MDB_OLE: return SourceType::Ole;
    case MDB_MEMO: return SourceType::Memo;
    case MDB_REPID: return SourceType::Guid;
    case MDB_NUMERIC: return SourceType::Numeric;
    default: break;
    }
    return SourceType::Other;
}

// Text bytes of a Jet 3 file through iconv; a byte the code page does not define becomes U+FFFD.
class Ansi {
public:
    bool open(int codePage, QString* error)
    {
        const QByteArray name = codePage == 65001 ? QByteArray("UTF-8") : "CP" + QByteArray::number(codePage);
        m_cd = iconv_open("UTF-8", name.constData());
        if (m_cd == iconv_t(-1)) {
            *error = QStringLiteral("Кодовая страница %1 не поддерживается").arg(codePage);
            return false;
        }
        return true;
    }
    ~Ansi()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
    }
    QString decode(const QByteArray& bytes) const
    {
        QByteArray out;
        out.resize(bytes.size() * 4 + 16);
        char* in = const_cast<char*>(bytes.constData());
        size_t inLeft = size_t(bytes.size());
        char* dst = out.data();
        size_t dstLeft = size_t(out.size());
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        QString text;
        while (inLeft > 0) {
            if (iconv(m_cd, &in, &inLeft, &dst, &dstLeft) != size_t(-1))
                break;
            if (errno == E2BIG)
                break; // cannot happen: four bytes a byte is the most UTF-8 needs
            // An undefined byte or a cut multi-byte character: mark it and go on after it.
            text += QString::fromUtf8(out.constData(), int(dst - out.data())) + QChar(0xFFFD);
            dst = out.data();
            dstLeft = size_t(out.size());
            ++in;
            --inLeft;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return text + QString::fromUtf8(out.constData(), int(dst - out.data()));
    }

private:
    iconv_t m_cd = iconv_t(-1);
};

class MdbFileSource final : public TableSource {
public:
    ~MdbFileSource() override
    {
        if (m_mdb)
            mdb_close(m_mdb);
    }

    bool open(const QString& path, const JetHeader& header, const MdbOpenOptions& options, QString* error)
    {
        m_path = path;
        m_jet4 = header.version == JetVersion::Jet4;
        m_fileSize = QFileInfo(path).size();
        m_takeReadable = options.takeReadable;
        m_mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!m_mdb) {
            *error = QStringLiteral("Библиотека mdbtools не открывает файл %1").arg(path);
            return false;
        }
        if (!mdb_read_catalog(m_mdb, MDB_TABLE)) {
            *error = QStringLiteral("В файле %1 не читается список таблиц: файл повреждён").arg(path);
            return false;
        }
        for (unsigned i = 0; i < m_mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
            if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
                continue;
            MdbTableDef* table = mdb_read_table(entry);
            if (!table) {
                *error = QStringLiteral("Не читается описание таблицы %1: файл повреждён")
                             .arg(QString::fromUtf8(entry->object_name));
                return false;
            }
            if (!mdb_read_columns(table)) {
                mdb_free_tabledef(table);
                *error = QStringLiteral("Не читаются поля таблицы %1: файл повреждён")
                             .arg(QString::fromUtf8(entry->object_name));
                return false;
            }
            SourceTable t;
            t.name = QString::fromUtf8(entry->object_name);
            t.rowCount = table->num_rows;
            for (unsigned c = 0; c < table->columns->len; ++c) {
                auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
                t.columns.push_back({QString::fromUtf8(col->name), sourceType(col->col_type)});
            }
            mdb_free_tabledef(table);
            m_tables.push_back(t);
            m_entries.push_back(entry);
        }

        m_notes << (m_jet4 ? QStringLiteral("Формат файла: Jet 4 (Access 2000–2003), текст в Юникоде.")
                           : QStringLiteral("Формат файла: Jet 3 (Access 97), текст в однобайтовой кодовой странице."));
        if (header.hasPassword)
            m_notes << QStringLiteral("Файл защищён паролем базы данных Access. Пароль проверяет только сам Access; "
                                      "данные прочитаны без него, а у новой базы свой пароль.");
        if (m_mdb->f->db_key != 0)
            m_notes << QStringLiteral("Страницы файла закодированы (шифр RC4, ключ в заголовке файла); "
                                      "они раскодированы при чтении без пароля.");
        if (m_jet4 && options.codePage > 0)
            m_notes << QStringLiteral("Параметр --codepage не применялся: текст файла Jet 4 хранится в Юникоде.");
        if (!m_jet4 && !chooseCodePage(options.codePage, error))
            return false;
        return true;
    }

    const QVector<SourceTable>& tables() const override { return m_tables; }
    QStringList notes() const override { return m_notes; }
    QStringList damage() const override { return m_damage; }

    bool readRows(int index, const RowSink& sink, QString* error) override
    {
        return walk(index, error, [&](MdbTableDef* table, MdbField* fields, QString* e) {
            SourceRow row;
            row.reserve(int(table->num_cols));
            for (unsigned c = 0; c < table->num_cols; ++c) {
                SourceValue v;
                if (!value(table, fields, c, &v, e))
                    return false;
                row.push_back(v);
            }
            if (!sink(row)) {
                m_stopped = true;
                return false;
            }
            return true;
        });
    }

private:
    using FieldVisitor = std::function<bool(MdbTableDef*, MdbField*, QString*)>;

    // The data pages the table's usage map names, checked before its rows are read. `hard` gets
    // what no sound file has (a page past the end or that does not read, a row table that does not
    // fit its page, a row outside its page); `soft` the pages of another kind or table, which the
    // library passes over and which matter only when the rows fall short of the table's count.
    void checkPages(MdbTableDef* table, unsigned long tdefPage, QStringList* hard, QStringList* soft,
                    QSet<guint32>* badPages)
    {
        const int pageSize = int(m_mdb->fmt->pg_size);
        const qint64 pages = m_fileSize / pageSize;
        const int rco = int(m_mdb->fmt->row_count_offset);
        guint32 pg = 0;
        for (;;) {
            const gint32 next = mdb_map_find_next(m_mdb, table->usage_map, unsigned(table->map_sz), pg);
            if (next <= 0 || guint32(next) <= pg)
                break;
            pg = guint32(next);
            if (qint64(pg) >= pages) {
                *hard << QStringLiteral("страница %1 за концом файла (в нём %2 страниц)").arg(pg).arg(pages);
                break; // every later page is past the end too
            }
            if (mdb_read_pg(m_mdb, pg) <= 0) {
                *hard << QStringLiteral("страница %1 не читается").arg(pg);
                continue;
            }
            const auto* b = static_cast<const unsigned char*>(m_mdb->pg_buf);
            if (b[0] != 0x01 || le32(b + 4) != tdefPage) {
                *soft << QStringLiteral("страница %1 — не страница строк этой таблицы (тип %2)").arg(pg).arg(b[0]);
                continue;
            }
            const int rows = le16(b + rco);
            const int tableEnd = rco + 2 + 2 * rows;
            if (tableEnd > pageSize) {
                *hard << QStringLiteral("страница %1: её счётчик строк (%2) больше, чем помещается на странице")
                             .arg(pg)
                             .arg(rows);
                badPages->insert(pg);
                continue;
            }
            // A row in use starts after the row table and inside the page; deleted and overflow
            // entries (the two flag bits) are the library's to pass over.
            for (int r = 0; r < rows; ++r) {
                const int entry = le16(b + rco + 2 + 2 * r);
                const int start = entry & 0x1fff;
                if (!(entry & 0xc000) && (start < tableEnd || start >= pageSize)) {
                    *hard << QStringLiteral("страница %1, строка %2: строка вне своей страницы (смещение %3)")
                                 .arg(pg)
                                 .arg(r)
                                 .arg(start);
                    badPages->insert(pg);
                    break;
                }
            }
        }
    }

    // Calls `visit` with the cracked fields of each row of table `index`. A damaged page or row
    // fails with the table and the page named, or with takeReadable is passed over and listed.
    bool walk(int index, QString* error, const FieldVisitor& visit)
    {
        const QString name = m_tables[index].name;
        MdbTableDef* table = mdb_read_table(m_entries[index]);
        if (!table || !mdb_read_columns(table)) {
            if (table)
                mdb_free_tabledef(table);
            *error = QStringLiteral("Таблица %1: её описание не читается, файл повреждён").arg(name);
            return false;
        }
        QStringList hard, soft;
        QSet<guint32> badPages; // read past, with takeReadable: their rows are not rows
        checkPages(table, m_entries[index]->table_pg, &hard, &soft, &badPages);
        auto damaged = [&](const QString& what) {
            if (m_takeReadable && !m_probing) {
                m_damage << QStringLiteral("Таблица %1, %2").arg(name, what);
                return true;
            }
            *error = QStringLiteral("Файл повреждён: таблица %1, %2").arg(name, what);
            return false;
        };
        bool ok = true;
        for (const QString& h : std::as_const(hard))
            if (!(ok = damaged(h)))
                break;
        std::vector<MdbField> fields(std::max<size_t>(table->num_cols, 1));
        qint64 seen = 0;
        m_stopped = false;
        if (ok)
            mdb_rewind_table(table);
        while (ok && mdb_fetch_row(table)) {
            if (badPages.contains(guint32(table->cur_phys_pg)))
                continue;
            ++seen;
            auto here = [&] {
                return QStringLiteral("страница %1, строка %2").arg(table->cur_phys_pg).arg(int(table->cur_row) - 1);
            };
            // The row mdb_fetch_row accepted is the one before the table's row counter.
            int start = 0;
            size_t size = 0;
            if (mdb_find_row(m_mdb, int(table->cur_row) - 1, &start, &size) != 0 ||
                mdb_crack_row(table, start & 0x1fff, size, fields.data()) < 0) {
                ok = damaged(here() + QStringLiteral(": строка не читается"));
                continue;
            }
            QString why;
            if (!visit(table, fields.data(), &why)) {
                if (m_stopped)
                    break;
                ok = damaged(here() + QStringLiteral(": ") + why);
            }
        }
        const bool stopped = m_stopped;
        m_stopped = false;
        if (ok && !stopped && seen != qint64(table->num_rows)) {
            QString what =
                QStringLiteral("по её описанию в файле строк %1, а на её страницах %2").arg(table->num_rows).arg(seen);
            if (!soft.isEmpty())
                what += QStringLiteral(" (") + soft.mid(0, 5).join(QStringLiteral("; ")) + QStringLiteral(")");
            ok = damaged(what);
        }
        mdb_free_tabledef(table);
        return ok;
    }

    // The bytes of a field in the current page; false when the row points outside the page.
    bool fieldBytes(const MdbField& f, QByteArray* out) const
    {
        const int pageSize = int(m_mdb->fmt->pg_size);
        if (f.start < 0 || f.siz < 0 || f.start + f.siz > pageSize)
            return false;
        *out = QByteArray(reinterpret_cast<const char*>(m_mdb->pg_buf) + f.start, f.siz);
        return true;
    }

    // A memo or OLE value: kept in the row (inline), in one row of a long-value page, or in a
    // chain of such rows. False with the reason for a length longer than the file or a chain that
    // comes back to a row it has visited, or one that leads nowhere.
    bool longValue(const QByteArray& head, QByteArray* out, QString* why) const
    {
        out->clear();
        if (head.size() < MDB_MEMO_OVERHEAD)
            return true;
        const auto* p = reinterpret_cast<const unsigned char*>(head.constData());
        const quint32 word = le32(p);
        const quint32 length = word & 0x3fffffff;
        if (word & 0x80000000u) {
            *out = head.mid(MDB_MEMO_OVERHEAD);
            return true;
        }
        if (qint64(length) > m_fileSize) {
            *why = QStringLiteral("длина значения (%1 байт) больше самого файла").arg(length);
            return false;
        }
        int pgRow = int(le32(p + 4));
        const bool single = word & 0x40000000u;
        QSet<int> visited;
        while (pgRow != 0) {
            if (visited.contains(pgRow)) {
                *why = QStringLiteral("цепочка страниц значения возвращается на страницу %1").arg(quint32(pgRow) >> 8);
                return false;
            }
            visited.insert(pgRow);
            void* buf = nullptr;
            int off = 0;
            size_t len = 0;
            if (mdb_find_pg_row(m_mdb, pgRow, &buf, &off, &len) != 0 || off < 0 ||
                size_t(off) + len > size_t(m_mdb->fmt->pg_size)) {
                *why = QStringLiteral("часть значения на странице %1 не читается").arg(quint32(pgRow) >> 8);
                return false;
            }
            const auto* row = static_cast<const unsigned char*>(buf) + off;
            if (single) {
                out->append(reinterpret_cast<const char*>(row), int(std::min<size_t>(len, length)));
                break;
            }
            if (len < 4) {
                *why =
                    QStringLiteral("часть значения на странице %1 короче ссылки на следующую").arg(quint32(pgRow) >> 8);
                return false;
            }
            out->append(reinterpret_cast<const char*>(row) + 4, int(len - 4));
            if (quint32(out->size()) >= length)
                break;
            pgRow = int(le32(row));
        }
        if (quint32(out->size()) > length)
            out->truncate(int(length));
        return true;
    }

    QString text(const QByteArray& bytes) const { return m_jet4 ? decodeJet4Text(bytes) : m_ansi.decode(bytes); }

    bool value(MdbTableDef* table, MdbField* fields, unsigned c, SourceValue* v, QString* error) const
    {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        const MdbField& f = fields[c];
        if (col->col_type == MDB_BOOL) { // the null bit holds the value; a yes/no field is never Null
            *v = SourceValue::num(f.is_null ? 0 : -1);
            return true;
        }
        if (f.is_null) {
            *v = SourceValue::null();
            return true;
        }
        QByteArray raw;
        if (!fieldBytes(f, &raw)) {
            *error = QStringLiteral("поле %1: значение выходит за пределы страницы").arg(QString::fromUtf8(col->name));
            return false;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(raw.constData());
        auto need = [&](int n) {
            if (raw.size() >= n)
                return true;
            *error = QStringLiteral("поле %1: значение короче своего типа").arg(QString::fromUtf8(col->name));
            return false;
        };
        switch (col->col_type) {
        case MDB_BYTE:
            if (!need(1))
                return false;
            *v = SourceValue::num(p[0]);
            return true;
        case MDB_INT:
            if (!need(2))
                return false;
            *v = SourceValue::num(qint16(le16(p)));
            return true;
        case MDB_LONGINT:
            if (!need(4))
                return false;
            *v = SourceValue::num(qint32(le32(p)));
            return true;
        case MDB_MONEY: {
            if (!need(8))
                return false;
            const qint64 units = qint64(quint64(le32(p)) | (quint64(le32(p + 4)) << 32));
            *v = SourceValue::num(double(units) / 10000.0);
            return true;
        }
        case MDB_FLOAT: {
            if (!need(4))
                return false;
            float x;
            std::memcpy(&x, p, 4);
            *v = SourceValue::num(double(x));
            return true;
        }
        case MDB_DOUBLE:
        case MDB_DATETIME: {
            if (!need(8))
                return false;
            double x;
            std::memcpy(&x, p, 8);
            *v = col->col_type == MDB_DATETIME ? SourceValue::day(x) : SourceValue::num(x);
            return true;
        }
        case MDB_NUMERIC: {
            char* s = mdb_numeric_to_string(m_mdb, f.start, col->col_scale, col->col_prec);
            bool ok = false;
            const double x = QString::fromLatin1(s ? s : "").toDouble(&ok);
            g_free(s);
            *v = ok ? SourceValue::num(x) : SourceValue::null();
            return true;
        }
        case MDB_TEXT: *v = SourceValue::str(text(raw)); return true;
        case MDB_MEMO:
        case MDB_OLE: {
            QByteArray whole;
            QString why;
            if (!longValue(raw, &whole, &why)) {
                *error = QStringLiteral("поле %1: %2").arg(QString::fromUtf8(col->name), why);
                return false;
            }
            *v = col->col_type == MDB_MEMO ? SourceValue::str(text(whole)) : SourceValue::blob(whole);
            return true;
        }
        case MDB_REPID: {
            if (!need(16))
                return false;
            char* s = mdb_uuid_to_string(m_mdb->pg_buf, f.start);
            *v = SourceValue::str(QString::fromLatin1(s));
            g_free(s);
            return true;
        }
        default: break;
        }
        *v = SourceValue::blob(raw);
        return true;
    }

    // Jet 3 text: the code page given, else the header's, unless the text reads as Russian in
    // 1251 (stores written on Russian Windows keep 1252 in the header all the same).
    bool chooseCodePage(int given, QString* error)
    {
        const int header = m_mdb->f->code_page;
        int chosen = given;
        if (given > 0) {
            m_notes << QStringLiteral("Текст прочитан в кодовой странице %1 (задана параметром --codepage; "
                                      "в заголовке файла %2).")
                           .arg(given)
                           .arg(header);
        } else {
            CodePageEvidence evidence;
            QString ignored;
            m_probing = true; // damage is found again, and said, when the rows are read
            for (int i = 0; i < m_tables.size() && evidence.cyrillicWords + evidence.otherWords < 5000; ++i) {
                walk(i, &ignored, [&](MdbTableDef* table, MdbField* fields, QString*) {
                    for (unsigned c = 0; c < table->num_cols; ++c) {
                        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
                        QByteArray raw, whole;
                        QString why;
                        if (fields[c].is_null || !fieldBytes(fields[c], &raw))
                            continue;
                        if (col->col_type == MDB_TEXT)
                            evidence.add(raw);
                        else if (col->col_type == MDB_MEMO && longValue(raw, &whole, &why))
                            evidence.add(whole);
                    }
                    return true;
                });
            }
            m_probing = false;
            if (header != 1251 && evidence.looksCyrillic()) {
                chosen = 1251;
                m_notes << QStringLiteral("Текст прочитан в кодовой странице 1251: он читается как русский, "
                                          "хотя в заголовке файла указана кодовая страница %1.")
                               .arg(header);
            } else {
                chosen = header > 0 ? header : 1252;
                QString note = QStringLiteral("Текст прочитан в кодовой странице %1 из заголовка файла.").arg(chosen);
                if (evidence.hasNonAscii() && chosen != 1251)
                    note += QStringLiteral(" В нём есть знаки вне ASCII, не похожие на русский текст в кодовой "
                                           "странице 1251; если они прочитаны неверно, укажите кодовую страницу "
                                           "параметром --codepage.");
                m_notes << note;
            }
        }
        return m_ansi.open(chosen, error);
    }

    QString m_path;
    MdbHandle* m_mdb = nullptr;
    bool m_jet4 = true;
    bool m_stopped = false;
    bool m_takeReadable = false;
    bool m_probing = false;
    qint64 m_fileSize = 0;
    QStringList m_damage;
    QVector<SourceTable> m_tables;
    QVector<MdbCatalogEntry*> m_entries;
    QStringList m_notes;
    Ansi m_ansi;
};

} // namespace

void CodePageEvidence::add(const QByteArray& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.constData());
    const int n = int(text.size());
    for (int i = 0; i < n;) {
        if (!isLetterByte(p[i])) {
            ++i;
            continue;
        }
        int j = i;
        bool high = false, cyrillic = true;
        while (j < n && isLetterByte(p[j])) {
            high = high || p[j] >= 0x80;
            cyrillic = cyrillic && isCp1251Letter(p[j]);
            ++j;
        }
        if (high) {
            if (cyrillic && j - i >= 2)
                ++cyrillicWords;
            else
                ++otherWords;
        }
        i = j;
    }
}

QString decodeJet4Text(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int n = int(bytes.size());
    QString text;
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        text.reserve(n);
        bool compressed = true;
        for (int i = 2; i < n;) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text += QChar(char16_t(p[i])); // Latin-1: the byte is the code point
                ++i;
            } else if (i + 1 < n) {
                text += QChar(char16_t(p[i] | (p[i + 1] << 8)));
                i += 2;
            } else {
                break;
            }
        }
        return text;
    }
    text.resize(n / 2);
    for (int i = 0; i < n / 2; ++i)
        text[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    return text;
}

bool readJetHeader(const QString& path, JetHeader* header, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Файл %1 не открывается: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray page = file.read(0x80);
    static const QByteArray kMagic("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    static const QByteArray kAce("\x00\x01\x00\x00Standard ACE DB\x00", 20);
    if (page.startsWith(kAce)) {
        *error = QStringLiteral("Файл %1 — база данных Access 2007 или новее (формат ACE); читаются только "
                                "файлы Access 97–2003 (.mdb). Сохраните базу в Access в формате 2002–2003.")
                     .arg(path);
        return false;
    }
    if (page.size() < 0x80 || !page.startsWith(kMagic)) {
        *error =
            QStringLiteral("Файл %1 не является базой данных Access (.mdb): в его начале нет заголовка Jet").arg(path);
        return false;
    }
    const int version = static_cast<unsigned char>(page[0x14]);
    if (version != MDB_VER_JET3 && version != MDB_VER_JET4) {
        *error = QStringLiteral("Файл %1: неизвестная версия формата Jet (%2)").arg(path).arg(version);
        return false;
    }
    header->version = version == MDB_VER_JET3 ? JetVersion::Jet3 : JetVersion::Jet4;
    header->pageSize = header->version == JetVersion::Jet3 ? 2048 : 4096;
    // The first pages hold the header, the free-space map and the table of tables.
    const qint64 size = QFileInfo(path).size();
    if (size % header->pageSize != 0 || size < 3 * header->pageSize) {
        *error = QStringLiteral("Файл %1 обрезан: его длина %2 байт не кратна странице %3 байт формата %4")
                     .arg(path)
                     .arg(size)
                     .arg(header->pageSize)
                     .arg(header->version == JetVersion::Jet3 ? QStringLiteral("Jet 3") : QStringLiteral("Jet 4"));
        if (size % header->pageSize == 0)
            *error = QStringLiteral("Файл %1 обрезан: в нём %2 страниц, а у базы данных Access их не меньше трёх")
                         .arg(path)
                         .arg(size / header->pageSize);
        return false;
    }
    header->hasPassword = hasPassword(page, header->version);
    return true;
}

std::unique_ptr<TableSource> openMdbSource(const QString& path, const MdbOpenOptions& options, QString* error)
{
    JetHeader header;
    if (!readJetHeader(path, &header, error))
        return nullptr;
    auto source = std::make_unique<MdbFileSource>();
    if (!source->open(path, header, options, error))
        return nullptr;
    return source;
}

} // namespace tavix::admin
