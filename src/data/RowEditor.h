#pragma once

#include "Failure.h"
#include "Query.h"
#include "Result.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class QSqlError;
class TDataModule1;

// Append a row to a table, or edit the rows a key selects, by assigning fields by name and
// posting. Column names are checked against the table; values are always bound. This is the
// one way rows are written field by field.
//
//     RowEditor row = RowEditor::append(db, u"huankuanbiao"_s);
//     row.set(u"定单号"_s, 5).set(u"交款类型"_s, u"定金"_s);
//     if (!row.post()) ...
class RowEditor {
public:
    static RowEditor append(TDataModule1 &db, const QString &table);
    static RowEditor edit(TDataModule1 &db, const QString &table, const Bindings &key);

    RowEditor &set(const QString &column, const QVariant &value);
    RowEditor &set(const Bindings &values);
    // Runs the insert or update; an edit that matches no row fails. A row a unique key refuses
    // fails with ErrorKind::UniqueViolation (logged only for debugging: under concurrency it is
    // expected and retried), any other failure with ErrorKind::Database. Inside a transaction a
    // failed post leaves the transaction usable on every backend (on PostgreSQL the statement
    // runs under its own savepoint), so the caller may go on, for example with another number.
    Status post();

    // The database's answer means the row clashed with a unique key.
    static bool isUniqueViolation(const QSqlError &error);

private:
    RowEditor(TDataModule1 &db, QString table, Bindings key, bool appending);

    TDataModule1 &m_db;
    QString m_table;
    Bindings m_key;
    Bindings m_values;
    bool m_appending;
};

// Runs `step` (returning a Result) until it succeeds, fails other than on a unique key, or has
// run `attempts` times. A step reads the next free number and posts its row with it; when
// another workstation took that number in between, the unique key refuses the row and the step
// runs again with a fresh read. Each refusal means the other workstation got its row in, so a
// few attempts suffice in practice.
template <typename Step> auto retryOnUniqueViolation(int attempts, Step step) -> decltype(step())
{
    for (int attempt = 1;; ++attempt) {
        auto result = step();
        if (result.ok() || result.error().kind != ErrorKind::UniqueViolation)
            return result;
        if (attempt >= attempts)
            return loggedError(
                ErrorKind::UniqueViolation, result.error().message,
                QStringLiteral("no free number after %1 attempts: %2").arg(attempts).arg(result.error().detail));
    }
}
