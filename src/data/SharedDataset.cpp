/*
 * Keeps the result of one SQL statement as a read-only table model that grids bind to. open()
 * stores the statement and its bindings, and refresh() prepares, binds and runs it; takeRows()
 * then copies rows out of the live QSqlQuery into m_rows. On SQLite outside a transaction only the
 * first BlockRows rows are copied, and the query stays in m_query with m_unread set. fetchMore(),
 * hasRow() and readToEnd() later append further blocks through readRows(), which reports them to
 * views as inserted rows. m_changing keeps views from calling fetchMore() while a reset or insert
 * is in progress.
 */
#include "SharedDataset.h"

#include "Log.h"
#include "Query.h"
#include "SqlDialect.h"
#include "TDataModule1.h"

#include <QScopedValueRollback>
#include <QSqlError>

using namespace Qt::StringLiterals;

SharedDataset::SharedDataset(TDataModule1 &db, QString name)
    : m_db(db)
    , m_name(std::move(name))
{
}

bool SharedDataset::open(const QString &sql, const Bindings &bindings)
{
    m_sql = sql;
    m_bindings = bindings;
    // The statement is stored even when it fails to run, so a later refresh() tries it again with
    // the same bindings.
    return refresh();
}

// Keeps the rule that m_unread is true only while m_query holds a statement with a row waiting.
// Resetting the optional destroys the QSqlQuery and with it the statement's result.
void SharedDataset::endStatement()
{
    m_unread = false;
    m_query.reset();
}

bool SharedDataset::refresh()
{
    // The rows of the last run are replaced, so the unread rest of its statement is dropped.
    endStatement();
    QSqlQuery query(m_db.connection());
    // Forward-only lets each next() step through the result without the query keeping the rows
    // already passed.
    query.setForwardOnly(true);
    // PostgreSQL numeric columns then read as numbers, as SQLite's do.
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    QString error;
    // The checks run in this order, so an empty statement never reaches prepare(). Its error is
    // also not logged, since there is no statement to name.
    if (m_sql.isEmpty()) {
        error = u"no statement"_s;
    } else if (Query::hasNonAsciiPlaceholder(m_sql)) {
        error = u"placeholder names must be ASCII: "_s + m_sql;
    } else if (!query.prepare(m_sql)) {
        error = query.lastError().text();
    } else {
        // Binding names are stored without the colon and get it here. boundValue() turns dates and
        // times into ISO text and strips NUL characters.
        for (const auto &[name, value] : std::as_const(m_bindings))
            query.bindValue(u':' + name, SqlDialect::boundValue(value));
        if (!query.exec())
            error = query.lastError().text();
    }
    if (!error.isEmpty()) {
        if (!m_sql.isEmpty())
            qCWarning(lcData).noquote() << "statement failed:" << m_sql << "--" << error;
        // A failed run empties rows and columns inside a reset, so every bound grid drops what the
        // previous run showed.
        beginResetModel();
        m_active = false;
        m_error = error;
        m_rows.clear();
        m_columns = QSqlRecord();
        endResetModel();
        return false;
    }

    // QScopedValueRollback restores m_changing on every return. While it is set, a view reacting
    // to the reset signals cannot call fetchMore() halfway through the reset.
    const QScopedValueRollback changing(m_changing, true);
    beginResetModel();
    m_active = true;
    m_error.clear();
    m_rows.clear();
    m_columns = query.record();
    m_query.emplace(std::move(query));
    // next() returning false means either an empty result or a read error. lastError() tells the
    // two apart.
    m_unread = m_query->next();
    if (!m_unread) {
        if (m_query->lastError().isValid())
            m_error = m_query->lastError().text();
        endStatement();
    }
    // Only SQLite keeps a statement open between blocks: PostgreSQL's driver drops a streamed
    // result when another statement runs, and inside a transaction a rollback would end it.
    const bool lazy = m_db.dialect().backend() == SqlDialect::Backend::Sqlite && m_db.transactionDepth() == 0;
    // A limit of -1 reads everything. For example, a 1000-row result on SQLite outside a
    // transaction gives 256 rows now and leaves 744 for later. On PostgreSQL all 1000 are read now
    // and the statement ends.
    m_rows = takeRows(lazy ? BlockRows : -1);
    // An error hit while reading the first block makes the whole run count as failed, so refresh()
    // returns false with an empty model.
    if (!m_error.isEmpty()) {
        m_active = false;
        m_rows.clear();
        m_columns = QSqlRecord();
    }
    endResetModel();
    return m_active;
}

QList<QVariantList> SharedDataset::takeRows(int limit)
{
    QList<QVariantList> rows;
    const int count = m_columns.count();
    // A limit of 0 reads nothing. Otherwise the current row is copied first, then the query
    // advances, so m_query always sits on the next unread row.
    while (m_unread && (limit < 0 || rows.size() < limit)) {
        // The bare values: a QSqlRecord per row would copy every column's name and type again.
        QVariantList values;
        values.reserve(count);
        for (int column = 0; column < count; ++column)
            values.append(m_query->value(column));
        rows.append(std::move(values));
        if (!m_query->next()) {
            if (m_query->lastError().isValid()) {
                m_error = m_query->lastError().text();
                qCWarning(lcData).noquote() << "reading failed:" << m_sql << "--" << m_error;
            }
            // Whether the rows ran out or a read failed, the statement ends here, which clears
            // m_unread and stops the loop.
            endStatement();
        }
    }
    return rows;
}

void SharedDataset::readRows(int limit)
{
    if (!m_unread)
        return;
    const QScopedValueRollback changing(m_changing, true);
    QList<QVariantList> rows = takeRows(limit);
    // When takeRows() returns nothing, no insert is announced, since an empty range cannot be
    // inserted.
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    // The new rows follow the old ones. With 256 rows read and 256 more taken, the inserted range
    // is 256 to 511.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.append(std::move(rows));
    endInsertRows();
}

void SharedDataset::readToEnd() { readRows(-1); }

bool SharedDataset::canFetchMore(const QModelIndex &parent) const
{
    // Only the top level has rows, and nothing more is offered while rows are being replaced or
    // inserted.
    return !parent.isValid() && m_unread && !m_changing;
}

void SharedDataset::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && !m_changing)
        readRows(BlockRows);
}

int SharedDataset::totalRows() const
{
    if (!m_unread)
        return int(m_rows.size());
    // Counted on the same connection while the statement is open, so in the same snapshot.
    Query count(m_db, u"select count(*) from ("_s + m_sql + u") counted"_s);
    for (const auto &[name, value] : std::as_const(m_bindings))
        count.bind(name, value);
    if (count.exec() && count.first())
        return int(count.integer(count.columns().fieldName(0)));
    // If counting fails, every remaining row is read, and the count is simply the number of rows
    // held.
    const_cast<SharedDataset *>(this)->readToEnd();
    return int(m_rows.size());
}

// Clears the statement, rows and columns but keeps m_sql and m_bindings, so refresh() can run the
// statement again.
void SharedDataset::clearRows()
{
    const QScopedValueRollback changing(m_changing, true);
    beginResetModel();
    endStatement();
    m_rows.clear();
    m_columns = QSqlRecord();
    m_active = false;
    endResetModel();
}

int SharedDataset::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int SharedDataset::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns.count(); }

QVariant SharedDataset::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // QList::value() gives an invalid QVariant for a column past the end of a row instead of
    // failing.
    const QVariant raw = m_rows.at(index.row()).value(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return Query::textOf(raw);
    case Qt::EditRole:
        return raw;
    default:
        return {};
    }
}

QVariant SharedDataset::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.fieldName(section);
    // Rows are numbered from 1 in the vertical header, so row 0 shows as 1.
    return section + 1;
}

bool SharedDataset::hasRow(int row) const
{
    if (row < 0)
        return false;
    if (row >= m_rows.size() && m_unread) {
        // Read in whole blocks, as the grid would.
        const qsizetype missing = row + 1 - m_rows.size();
        const_cast<SharedDataset *>(this)->readRows(int((missing + BlockRows - 1) / BlockRows * BlockRows));
    }
    return row < m_rows.size();
}

QVariant SharedDataset::value(int row, const QString &column) const
{
    if (!hasRow(row))
        return {};
    // An unknown column name makes indexOf() return -1, and value(-1) returns an invalid QVariant.
    return m_rows.at(row).value(m_columns.indexOf(column));
}

QSqlRecord SharedDataset::record(int row) const
{
    if (!hasRow(row))
        return {};
    // Starts from a copy of the column record so the names and types come along, then fills in
    // this row's values.
    QSqlRecord record = m_columns;
    const QVariantList &values = m_rows.at(row);
    for (int column = 0; column < values.size(); ++column)
        record.setValue(column, values.at(column));
    return record;
}
