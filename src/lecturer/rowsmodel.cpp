/*
 * Holds the table's rows in m_rows and serves them to a view, either whole from setRows or in
 * batches of kBatch pulled through the callbacks given to setSource. The view drives the reading:
 * canFetchMore asks whether the source has more, fetchMore appends a batch, and sort drains the
 * source before it orders anything. A failed read sets m_failed, which stops further reading until
 * setSource or setRows starts afresh.
 */
#include "lecturer/rowsmodel.h"

#include "base/russian.h"

#include <QDate>

#include <algorithm>
#include <numeric>

namespace tavix::lecturer {

int compareCells(const QVariant& a, const QVariant& b)
{
    // Validity counts as 0 or 1: no value against a value gives 0 - 1 = -1, two empty cells give
    // 0.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    // One text cell is enough to compare both as texts, so the number branch below never sees a
    // string.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        const int c = compareRussian(a.toString(), b.toString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (a.typeId() == QMetaType::QDate) {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : y < x ? 1 : 0;
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : y < x ? 1 : 0;
}

RowsModel::RowsModel(const QStringList& headers, QObject* parent) : QAbstractTableModel(parent), m_headers(headers) {}

void RowsModel::setSource(FetchRows fetch, std::function<bool()> atEnd)
{
    beginResetModel();
    m_rows.clear();
    m_fetch = std::move(fetch);
    m_atEnd = std::move(atEnd);
    m_failed = false;
    endResetModel();
}

void RowsModel::setRows(const QList<TableRow>& rows)
{
    beginResetModel();
    m_rows = rows;
    // Empty callbacks make canFetchMore answer false, so a fixed list is never extended.
    m_fetch = {};
    m_atEnd = {};
    m_failed = false;
    endResetModel();
}

int RowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int RowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_headers.size()); }

QString RowsModel::textOf(const QVariant& v)
{
    if (!v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    // 66.666 becomes "66,7"; QString::number writes a point whatever the locale, hence the
    // replacement.
    case QMetaType::Double: return QString::number(v.toDouble(), 'f', 1).replace(u'.', u',');
    default: return v.toString();
    }
}

QString RowsModel::text(int row, int column) const { return textOf(m_rows.at(row).cells.value(column)); }

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariant v = m_rows.at(index.row()).cells.value(index.column());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return textOf(v);
    if (role == Qt::TextAlignmentRole && v.isValid() && v.typeId() != QMetaType::QString)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_headers.value(section);
    return section + 1;
}

bool RowsModel::canFetchMore(const QModelIndex& parent) const
{
    // Both callbacks are tested before m_atEnd is called, because calling an empty std::function
    // throws.
    return !parent.isValid() && !m_failed && m_fetch && m_atEnd && !m_atEnd();
}

void RowsModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    QList<TableRow> more;
    QString error;
    const bool ok = m_fetch(kBatch, &more, &error);
    if (!more.isEmpty()) {
        // The last row is inclusive: 40 rows joined by 40 more announce 40 to 79. An empty batch
        // has no such range and is skipped.
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + more.size() - 1));
        m_rows += more;
        endInsertRows();
    }
    if (!ok) {
        // Set before the signal, so a view that asks again from a slot does not repeat the failed
        // read.
        m_failed = true;
        emit storeFailed(error);
    }
}

void RowsModel::sort(int column, Qt::SortOrder order)
{
    while (canFetchMore())
        fetchMore();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows' new order; the view's current row and selection follow their rows.
    QList<int> byNew(m_rows.size());
    std::iota(byNew.begin(), byNew.end(), 0);
    // Comparing with c > 0 instead of reversing the result keeps equal rows in their former order
    // in both directions.
    std::stable_sort(byNew.begin(), byNew.end(), [&](int a, int b) {
        const int c = compareCells(m_rows[a].cells.value(column), m_rows[b].cells.value(column));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    QList<TableRow> sorted;
    // The inverse of byNew, needed to move persistent indexes: B, C, A sorted ascending gives
    // byNew {2, 0, 1} and newOfOld {1, 2, 0}.
    QList<int> newOfOld(m_rows.size());
    for (int n = 0; n < byNew.size(); ++n) {
        sorted << m_rows[byNew[n]];
        newOfOld[byNew[n]] = n;
    }
    m_rows = sorted;
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& i : before)
        after << index(newOfOld.value(i.row(), i.row()), i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace tavix::lecturer
