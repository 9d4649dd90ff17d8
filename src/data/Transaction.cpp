/*
 * Scoped transactions that nest on one connection. The outermost object begins a real transaction
 * and inner ones open savepoints named by their depth. commit() releases or commits, and
 * destroying an object that was not committed rolls it back. The connection's depth counter grows
 * only for objects that began. lockChecked() takes the PostgreSQL advisory locks for the checked
 * keys inside the current transaction.
 */
#include "Transaction.h"

#include "Failure.h"
#include "Log.h"
#include "Query.h"
#include "TDataModule1.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

Transaction::Transaction(TDataModule1 &db, Mode mode)
    : m_db(db)
    , m_depth(db.m_transactionDepth)
{
    // Grids are read to the end first, so no open statement holds an older snapshot when the
    // transaction begins.
    db.readDatasetsToEnd();
    QString begin;
    if (m_depth > 0)
        begin = u"SAVEPOINT zuva_sp%1"_s.arg(m_depth);
    else
        begin = mode == Mode::Write ? db.dialect().beginWrite() : u"BEGIN"_s;
    m_active = run(begin);
    // SQLite's busy wait is not fair: under several busy workstations one of them can wait out
    // the whole busy timeout. A write that has not begun has done nothing, so it begins again.
    for (int retry = 0; !m_active && retry < BusyRetries && m_busy; ++retry) {
        qCInfo(lcData).noquote() << begin << "waits again for the database";
        m_active = run(begin);
    }
    if (m_active)
        ++m_db.m_transactionDepth;
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::run(const QString &sql)
{
    QSqlQuery query(m_db.connection());
    if (query.exec(sql))
        return true;
    m_error = query.lastError().text();
    // SQLITE_BUSY: another connection holds the write lock longer than the busy timeout.
    m_busy = m_db.dialect().backend() == SqlDialect::Backend::Sqlite && query.lastError().nativeErrorCode() == "5"_L1;
    qCWarning(lcData).noquote() << sql << "failed:" << m_error;
    return false;
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    const bool ok = run(m_depth > 0 ? u"RELEASE SAVEPOINT zuva_sp%1"_s.arg(m_depth) : u"COMMIT"_s);
    if (!ok) {
        // A failed commit rolls back, so the object is inactive afterwards and the depth still
        // drops.
        rollback();
        return false;
    }
    m_active = false;
    --m_db.m_transactionDepth;
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    if (m_depth > 0) {
        // Rolling back to a savepoint leaves the savepoint in place, so it is also released. The
        // enclosing transaction then goes on.
        run(u"ROLLBACK TO SAVEPOINT zuva_sp%1"_s.arg(m_depth));
        run(u"RELEASE SAVEPOINT zuva_sp%1"_s.arg(m_depth));
    } else {
        run(u"ROLLBACK"_s);
    }
    m_active = false;
    --m_db.m_transactionDepth;
}

Status lockChecked(TDataModule1 &db, QList<qint64> keys)
{
    const QString sql = db.dialect().checkLock();
    if (sql.isEmpty())
        return {};
    Q_ASSERT_X(db.transactionDepth() > 0, "lockChecked", "a check lock outside a transaction holds nothing");
    // Keys are sorted and duplicates dropped, so every workstation takes the locks in the same
    // order and never takes one twice. For example, 9, 3, 9 becomes 3, 9.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const qint64 key : std::as_const(keys)) {
        Query lock(db, sql);
        lock.bind(u"key"_s, key);
        if (!lock.exec())
            return databaseFailure(lock.errorText());
    }
    return {};
}
