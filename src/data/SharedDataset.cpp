#include "SharedDataset.h"

#include "Query.h"
#include "TDataModule1.h"

using namespace Qt::StringLiterals;

SharedDataset::SharedDataset(TDataModule1 &db, QString name) : m_db(db), m_name(std::move(name)) {}

bool SharedDataset::open(const QString &sql, const Bindings &bindings)
{
    m_sql = sql;
    m_bindings = bindings;
    return refresh();
}

bool SharedDataset::refresh()
{
    Query query(m_db, m_sql);
    for (const auto &[name, value] : std::as_const(m_bindings))
        query.bind(name, value);
    const bool ok = !m_sql.isEmpty() && query.exec();

    beginResetModel();
    m_active = ok;
    m_error = ok ? QString() : query.errorText();
    m_rows = ok ? query.rows() : QList<QSqlRecord>();
    m_columns = ok ? query.columns() : QSqlRecord();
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

QVariant SharedDataset::value(int row, const QString &column) const { return m_rows.value(row).value(column); }
