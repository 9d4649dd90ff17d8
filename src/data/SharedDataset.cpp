#include "SharedDataset.h"

#include "Log.h"
#include "Query.h"
#include "SqlDialect.h"
#include "TDataModule1.h"

#include <QSqlError>
#include <QSqlQuery>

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
    return refresh();
}

bool SharedDataset::refresh()
{
    QSqlQuery query(m_db.connection());
    query.setForwardOnly(true);
    // PostgreSQL numeric columns then read as numbers, as SQLite's do.
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    QString error;
    if (m_sql.isEmpty()) {
        error = u"no statement"_s;
    } else if (Query::hasNonAsciiPlaceholder(m_sql)) {
        error = u"placeholder names must be ASCII: "_s + m_sql;
    } else if (!query.prepare(m_sql)) {
        error = query.lastError().text();
    } else {
        for (const auto &[name, value] : std::as_const(m_bindings))
            query.bindValue(u':' + name, SqlDialect::boundValue(value));
        if (!query.exec())
            error = query.lastError().text();
    }
    QSqlRecord columns;
    QList<QVariantList> rows;
    if (error.isEmpty()) {
        // The bare values: a QSqlRecord per row would copy every column's name and type again.
        columns = query.record();
        const int count = columns.count();
        while (query.next()) {
            QVariantList values;
            values.reserve(count);
            for (int column = 0; column < count; ++column)
                values.append(query.value(column));
            rows.append(std::move(values));
        }
        if (query.lastError().isValid())
            error = query.lastError().text();
    }
    if (!error.isEmpty() && !m_sql.isEmpty())
        qCWarning(lcData).noquote() << "statement failed:" << m_sql << "--" << error;

    const bool ok = error.isEmpty();
    beginResetModel();
    m_active = ok;
    m_error = error;
    m_rows = ok ? std::move(rows) : QList<QVariantList>();
    m_columns = ok ? columns : QSqlRecord();
    endResetModel();
    return ok;
}

void SharedDataset::clearRows()
{
    beginResetModel();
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
    return section + 1;
}

QVariant SharedDataset::value(int row, const QString &column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(m_columns.indexOf(column));
}

QSqlRecord SharedDataset::record(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    QSqlRecord record = m_columns;
    const QVariantList &values = m_rows.at(row);
    for (int column = 0; column < values.size(); ++column)
        record.setValue(column, values.at(column));
    return record;
}
