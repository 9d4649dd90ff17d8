#include "BatchTable.h"

#include "Log.h"
#include "Query.h"
#include "SqlDialect.h"
#include "TDataModule1.h"
#include "Transaction.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

BatchTable::BatchTable(TDataModule1 &db, const QString &table) : QSqlTableModel(nullptr, db.connection()), m_db(db)
{
    setEditStrategy(QSqlTableModel::OnManualSubmit);
    setTable(table);
}

void BatchTable::setRowFilter(const QString &column, const QVariant &value)
{
    // The value is formatted by the driver as an SQL literal, never pasted as typed.
    QSqlField field(column, QMetaType(QMetaType::QString));
    field.setValue(value.toString());
    setFilter(SqlDialect::quoteIdentifier(column) + u" = "_s + database().driver()->formatValue(field));
}

void BatchTable::clearRowFilter() { setFilter(QString()); }

Status BatchTable::open()
{
    if (!select())
        return Error{u"数据处理错误，请重试"_s, lastError().text()};
    while (canFetchMore())
        fetchMore();
    return {};
}

int BatchTable::appendRow(const QList<std::pair<QString, QVariant>> &values)
{
    const int row = rowCount();
    insertRows(row, 1);
    for (const auto &[column, value] : values)
        setValue(row, column, value);
    return row;
}

bool BatchTable::setValue(int row, const QString &column, const QVariant &value)
{
    const int col = fieldIndex(column);
    if (col < 0)
        return false;
    QVariant stored = value;
    if (value.typeId() == QMetaType::QDate)
        stored = SqlDialect::dateValue(value.toDate());
    return setData(index(row, col), stored);
}

QVariant BatchTable::value(int row, const QString &column) const { return record(row).value(column); }

Status BatchTable::updateBatch()
{
    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.isActive())
        return Error{u"数据处理错误，请重试"_s, tx.errorText()};
    // submitAll() re-selects on success; the held changes survive a failure because we roll back.
    if (!submitAll()) {
        const QString detail = lastError().text();
        tx.rollback();
        qCWarning(lcData).noquote() << "batch update of" << tableName() << "failed:" << detail;
        return Error{u"数据处理错误，请重试"_s, detail};
    }
    if (!tx.commit())
        return Error{u"数据处理错误，请重试"_s, tx.errorText()};
    while (canFetchMore())
        fetchMore();
    return {};
}

QVariant BatchTable::data(const QModelIndex &index, int role) const
{
    const QVariant raw = QSqlTableModel::data(index, role);
    if (role != Qt::DisplayRole)
        return raw;
    return Query::textOf(raw);
}
