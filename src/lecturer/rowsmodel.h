#pragma once
// A table of rows read from the store as the view asks for them (canFetchMore/fetchMore), sorted
// by any column: texts in Russian order, numbers and dates by value, rows without a value first.
// A sort reads the rest of the rows first. A read that fails is said through storeFailed and the
// rows read before stay.

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace tavix::lecturer {

struct TableRow {
    QVariantList cells; // QString, double, int, QDate or an invalid QVariant (no value)
    QVariant key;       // what the row stands for (a student's record-book number, an attempt)
};

// Appends up to `max` rows; false with the store's reason.
using FetchRows = std::function<bool(int max, QList<TableRow>* rows, QString* error)>;

class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBatch = 40;

    explicit RowsModel(const QStringList& headers, QObject* parent = nullptr);

    // Clears the table; the rows come from `fetch` until `atEnd`.
    void setSource(FetchRows fetch, std::function<bool()> atEnd);
    void setRows(const QList<TableRow>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const TableRow& row(int r) const { return m_rows.at(r); }
    // A cell as the view shows it: numbers with one decimal and a comma, dates as DD.MM.YYYY.
    QString text(int row, int column) const;
    static QString textOf(const QVariant& v);
    // True when a read failed and the rest of the rows was not read.
    bool failed() const { return m_failed; }

signals:
    void storeFailed(const QString& reason);

private:
    QStringList m_headers;
    QList<TableRow> m_rows;
    FetchRows m_fetch;
    std::function<bool()> m_atEnd;
    bool m_failed = false;
};

// -1, 0 or 1: no value first, then texts in Russian order, numbers and dates by value.
int compareCells(const QVariant& a, const QVariant& b);

} // namespace tavix::lecturer
