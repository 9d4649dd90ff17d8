#include "SharedDataset.h"

#include "Log.h"
#include "Query.h"
#include "SqlDialect.h"
#include "TDataModule1.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

SharedDataset::SharedDataset(TDataModule1 &db, QString name) : m_db(db), m_name(std::move(name)) {}

bool SharedDataset::open(const QString &sql, const QList<std::pair<QString, QVariant>> &bindings)
{
    m_sql = sql;
    m_bindings = bindings;
    return refresh();
}

bool SharedDataset::refresh()
{
    m_active = false;
    m_error.clear();
    if (m_sql.isEmpty() || Query::hasNonAsciiPlaceholder(m_sql)) {
        m_error = u"no statement or a non-ASCII placeholder"_s;
        clear();
        return false;
    }
    QSqlQuery query(m_db.connection());
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    bool ok = query.prepare(m_sql);
    for (const auto &[name, value] : std::as_const(m_bindings)) {
        QVariant bound = value;
        if (value.typeId() == QMetaType::QDate)
            bound = SqlDialect::dateValue(value.toDate());
        else if (value.typeId() == QMetaType::QTime)
            bound = SqlDialect::timeValue(value.toTime());
        query.bindValue(u':' + name, bound);
    }
    ok = ok && query.exec();
    if (!ok) {
        m_error = query.lastError().text();
        qCWarning(lcData).noquote() << "dataset" << m_name << "failed:" << m_sql << "--" << m_error;
        clear();
        return false;
    }
    setQuery(std::move(query));
    while (canFetchMore())
        fetchMore();
    m_active = true;
    return true;
}

void SharedDataset::clearRows()
{
    clear();
    m_active = false;
}

QVariant SharedDataset::data(const QModelIndex &index, int role) const
{
    const QVariant raw = QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole)
        return raw;
    return Query::textOf(raw);
}

QVariant SharedDataset::value(int row, const QString &column) const
{
    return record(row).value(column);
}
