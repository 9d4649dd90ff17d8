/*
 * Keeps a table's rows in memory as a Qt table model and records edits, appends and removals
 * without touching the database. open() loads the columns, leaving out rid, and loads the rows in
 * rid order. setData and appendRow mark rows changed, and removeRows queues the rid of rows
 * already stored. updateBatch turns all of that into deletes, updates and inserts inside one write
 * transaction, then reloads through open(), which also clears whatever was held.
 */
#include "BatchTable.h"

#include "Failure.h"
#include "Query.h"
#include "RowEditor.h"
#include "SqlDialect.h"
#include "TDataModule1.h"
#include "Transaction.h"

using namespace Qt::StringLiterals;

namespace {
const QString RowKey = u"rid"_s;
} // namespace

BatchTable::BatchTable(TDataModule1 &db, QString table) : m_db(db), m_table(std::move(table)) {}

void BatchTable::setRowFilter(const QString &column, const QVariant &value)
{
    m_filterColumn = column;
    m_filterValue = value;
}

void BatchTable::clearRowFilter()
{
    m_filterColumn.clear();
    m_filterValue.clear();
}

Status BatchTable::open()
{
    // The columns are checked before the model is reset, so a missing rid or filter column leaves
    // the loaded rows as they were.
    QSqlRecord columns = m_db.connection().record(m_table);
    if (!columns.contains(RowKey) || (!m_filterColumn.isEmpty() && !columns.contains(m_filterColumn)))
        return databaseFailure(u"batch table without rid or filter column: "_s + m_table);
    // rid is taken out of the shown columns, so it can neither be seen nor edited; each row keeps
    // it apart in Row::rid.
    columns.remove(columns.indexOf(RowKey));

    QString sql = u"select * from "_s + SqlDialect::quoteIdentifier(m_table);
    // The filter column's name is quoted and its value bound, never pasted into the statement
    // text.
    if (!m_filterColumn.isEmpty())
        sql += u" where "_s + SqlDialect::quoteIdentifier(m_filterColumn) + u" = :filter"_s;
    sql += u" order by rid"_s;
    Query query(m_db, sql);
    if (!m_filterColumn.isEmpty())
        query.bind(u"filter"_s, m_filterValue);
    if (!query.exec())
        return databaseFailure(query.errorText());

    beginResetModel();
    m_columns = columns;
    m_rows.clear();
    m_deleted.clear();
    for (const QSqlRecord &record : query.rows()) {
        Row row{record.value(RowKey), m_columns, false};
        for (int c = 0; c < m_columns.count(); ++c)
            row.values.setValue(c, record.value(m_columns.fieldName(c)));
        m_rows.append(row);
    }
    endResetModel();
    return {};
}

int BatchTable::appendRow(const Bindings &values)
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    // A null rid is what makes updateBatch insert this row rather than update it; every column
    // starts null.
    Row added{QVariant(), m_columns, true};
    for (int c = 0; c < added.values.count(); ++c)
        added.values.setNull(c);
    m_rows.append(added);
    endInsertRows();
    // The values pass through setValue and so through setData, so dates and times are converted
    // like edits, and unknown column names are skipped.
    for (const auto &[column, value] : values)
        setValue(row, column, value);
    return row;
}

bool BatchTable::setValue(int row, const QString &column, const QVariant &value)
{
    const int c = m_columns.indexOf(column);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return false;
    return setData(index(row, c), value);
}

QVariant BatchTable::value(int row, const QString &column) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).values.value(column) : QVariant();
}

bool BatchTable::hasPendingChanges() const
{
    return !m_deleted.isEmpty() || std::any_of(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.changed; });
}

Status BatchTable::updateBatch()
{
    {
        Transaction tx(m_db, Transaction::Mode::Write);
        if (!tx.isActive())
            return databaseFailure(tx.errorText());
        const QString table = SqlDialect::quoteIdentifier(m_table);
        // Deletes go first, then updates and inserts of changed rows. The first failure returns
        // before the commit and before open(), so rows keep their changed flags and m_deleted
        // keeps its keys.
        for (const QVariant &rid : std::as_const(m_deleted)) {
            if (!execute(m_db, u"delete from "_s + table + u" where rid = :rid"_s, {{u"rid"_s, rid}}))
                return databaseFailure(u"delete failed"_s);
        }
        for (const Row &row : std::as_const(m_rows)) {
            if (!row.changed)
                continue;
            // Every column of a changed row is written, not only the edited ones.
            RowEditor editor = row.rid.isNull() ? RowEditor::append(m_db, m_table)
                                                : RowEditor::edit(m_db, m_table, {{RowKey, row.rid}});
            for (int c = 0; c < row.values.count(); ++c)
                editor.set(row.values.fieldName(c), row.values.value(c));
            if (const Status status = editor.post(); !status)
                return status;
        }
        if (!tx.commit())
            return databaseFailure(tx.errorText());
    }
    // Reached only after the commit; reloading gives inserted rows their rid and clears the held
    // state.
    return open();
}

int BatchTable::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int BatchTable::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns.count(); }

QVariant BatchTable::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QVariant raw = m_rows.at(index.row()).values.value(index.column());
    if (role == Qt::DisplayRole)
        return Query::textOf(raw);
    if (role == Qt::EditRole)
        return raw;
    return {};
}

bool BatchTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    QVariant stored = value;
    // Dates and times are stored in the form SqlDialect gives, so the row already holds what will
    // be written.
    if (value.typeId() == QMetaType::QDate)
        stored = SqlDialect::dateValue(value.toDate());
    else if (value.typeId() == QMetaType::QTime)
        stored = SqlDialect::timeValue(value.toTime());
    Row &row = m_rows[index.row()];
    row.values.setValue(index.column(), stored);
    row.changed = true;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags BatchTable::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

QVariant BatchTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers count from 1: section 0 shows 1.
    return orientation == Qt::Horizontal ? QVariant(m_columns.fieldName(section)) : QVariant(section + 1);
}

bool BatchTable::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    // takeAt uses the same index on every pass because later rows move up. Rows never sent simply
    // vanish, while stored ones are queued for deletion.
    for (int i = 0; i < count; ++i) {
        const Row removed = m_rows.takeAt(row);
        if (!removed.rid.isNull())
            m_deleted.append(removed.rid);
    }
    endRemoveRows();
    return true;
}
