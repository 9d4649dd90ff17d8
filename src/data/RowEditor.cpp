/*
 * Builds one insert or update from the columns collected by set(), after checking every name
 * against the table's record. Values are bound as :v0, :v1… and key values as :k0, :k1…. Inside a
 * PostgreSQL transaction the statement runs under its own savepoint, so a refused row is undone
 * alone. Failures come back as a Status, and unique-key clashes are kept apart so callers can
 * retry.
 */
#include "RowEditor.h"

#include "Log.h"
#include "SqlDialect.h"
#include "TDataModule1.h"
#include "Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <optional>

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
    // Setting a column again replaces its value in place. Each column therefore appears once and
    // keeps the position it was first given.
    for (auto &entry : m_values) {
        if (entry.first == column) {
            entry.second = value;
            return *this;
        }
    }
    m_values.append({column, value});
    return *this;
}

RowEditor &RowEditor::set(const Bindings &values)
{
    for (const auto &[column, value] : values)
        set(column, value);
    return *this;
}

bool RowEditor::isUniqueViolation(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    // PostgreSQL's SQLSTATE; SQLite's extended codes (unique, primary key), or its primary code
    // for every constraint with the unique key named in the text.
    return code == "23505"_L1 || code == "2067"_L1 || code == "1555"_L1
           || (code == "19"_L1 && error.databaseText().contains("UNIQUE constraint failed"_L1));
}

Status RowEditor::post()
{
    // An empty record means the connection knows no table by this name.
    const QSqlRecord columns = m_db.connection().record(m_table);
    if (columns.isEmpty())
        return databaseFailure(u"unknown table "_s + m_table);
    // Both value and key columns are checked. A misspelt name fails here with the name in the
    // message, before any SQL is built.
    for (const auto &list : {m_values, m_key}) {
        for (const auto &entry : list) {
            if (!columns.contains(entry.first))
                return databaseFailure(u"unknown column "_s + m_table + u'.' + entry.first);
        }
    }
    if (m_values.isEmpty())
        return databaseFailure(u"nothing to post to "_s + m_table);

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
        // An edit whose key is empty gets no where clause and updates every row of the table.
        if (!conditions.isEmpty())
            sql += u" where "_s + conditions.join(u" and "_s);
    }

    m_db.readDatasetsToEnd();
    // PostgreSQL refuses every further statement of a transaction after a failed one; under a
    // savepoint of its own a refused row undoes only itself.
    std::optional<Transaction> savepoint;
    if (m_db.dialect().backend() == SqlDialect::Backend::PostgreSql && m_db.transactionDepth() > 0) {
        savepoint.emplace(m_db);
        if (!savepoint->isActive())
            return databaseFailure(savepoint->errorText());
    }
    QSqlQuery query(m_db.connection());
    bool ok = query.prepare(sql);
    if (ok) {
        for (qsizetype i = 0; i < m_values.size(); ++i)
            query.bindValue(u":v%1"_s.arg(i), SqlDialect::boundValue(m_values.at(i).second));
        for (qsizetype i = 0; i < m_key.size(); ++i)
            query.bindValue(u":k%1"_s.arg(i), SqlDialect::boundValue(m_key.at(i).second));
        ok = query.exec();
    }
    if (!ok) {
        const QSqlError error = query.lastError();
        // Undone while the statement still exists: PostgreSQL cannot free a prepared statement
        // in an aborted transaction.
        if (savepoint)
            savepoint->rollback();
        const QString detail = sql + u" -- "_s + error.text();
        if (isUniqueViolation(error)) {
            qCDebug(lcData).noquote() << "unique key:" << detail;
            // The user sees DataProcessingError. The statement and the database's text go into the
            // detail, which retryOnUniqueViolation logs once its attempts run out.
            return Error{DataProcessingError, detail, ErrorKind::UniqueViolation};
        }
        return databaseFailure(detail);
    }
    // An update whose key matched no row reports 0 rows affected and fails here. The count of an
    // insert is not looked at.
    if (!m_appending && query.numRowsAffected() == 0)
        return databaseFailure(u"no row of "_s + m_table + u" matched the key"_s);
    if (savepoint && !savepoint->commit())
        return databaseFailure(savepoint->errorText());
    return {};
}
