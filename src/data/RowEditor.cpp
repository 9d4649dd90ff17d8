#include "RowEditor.h"

#include "Log.h"
#include "Query.h"
#include "SqlDialect.h"
#include "TDataModule1.h"

#include <QSqlRecord>
#include <QStringList>

using namespace Qt::StringLiterals;

RowEditor::RowEditor(TDataModule1 &db, QString table, Bindings key, bool appending)
    : m_db(db)
    , m_table(std::move(table))
    , m_key(std::move(key))
    , m_appending(appending)
{
}

RowEditor RowEditor::append(TDataModule1 &db, const QString &table) { return RowEditor(db, table, {}, true); }

RowEditor RowEditor::edit(TDataModule1 &db, const QString &table, const Bindings &key)
{
    return RowEditor(db, table, key, false);
}

RowEditor &RowEditor::set(const QString &column, const QVariant &value)
{
    for (auto &entry : m_values) {
        if (entry.first == column) {
            entry.second = value;
            return *this;
        }
    }
    m_values.append({column, value});
    return *this;
}

Status RowEditor::post()
{
    const QSqlRecord columns = m_db.connection().record(m_table);
    if (columns.isEmpty())
        return Error{u"数据处理错误，请重试"_s, u"unknown table "_s + m_table};
    for (const auto &list : {m_values, m_key}) {
        for (const auto &entry : list) {
            if (!columns.contains(entry.first))
                return Error{u"数据处理错误，请重试"_s, u"unknown column "_s + m_table + u'.' + entry.first};
        }
    }
    if (m_values.isEmpty())
        return Error{u"数据处理错误，请重试"_s, u"nothing to post"_s};

    QStringList names, placeholders, assignments, conditions;
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        const QString column = SqlDialect::quoteIdentifier(m_values.at(i).first);
        names << column;
        placeholders << u":v%1"_s.arg(i);
        assignments << column + u" = :v%1"_s.arg(i);
    }
    for (qsizetype i = 0; i < m_key.size(); ++i)
        conditions << SqlDialect::quoteIdentifier(m_key.at(i).first) + u" = :k%1"_s.arg(i);

    const QString table = SqlDialect::quoteIdentifier(m_table);
    QString sql;
    if (m_appending) {
        sql = u"insert into "_s + table + u" ("_s + names.join(u", "_s) + u") values ("_s + placeholders.join(u", "_s)
            + u')';
    } else {
        sql = u"update "_s + table + u" set "_s + assignments.join(u", "_s);
        if (!conditions.isEmpty())
            sql += u" where "_s + conditions.join(u" and "_s);
    }
    Query query(m_db, sql);
    for (qsizetype i = 0; i < m_values.size(); ++i)
        query.bind(u"v%1"_s.arg(i), m_values.at(i).second);
    for (qsizetype i = 0; i < m_key.size(); ++i)
        query.bind(u"k%1"_s.arg(i), m_key.at(i).second);
    if (!query.exec())
        return Error{u"数据处理错误，请重试"_s, query.errorText()};
    if (!m_appending && query.rowsAffected() == 0)
        return Error{u"数据处理错误，请重试"_s, u"no row matched the key"_s};
    return {};
}
