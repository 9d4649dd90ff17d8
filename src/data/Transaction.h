#pragma once

#include "Result.h"

#include <QList>
#include <QString>

class TDataModule1;

// A write that spans several statements. The destructor rolls back unless commit() ran, so an
// early return or a failed statement leaves the database exactly as before. A Transaction
// opened inside another becomes a savepoint of the outer one.
class Transaction {
public:
    enum class Mode {
        Deferred,
        Write, // SQLite takes the write lock at BEGIN (BEGIN IMMEDIATE): read-then-write is safe
    };

    explicit Transaction(TDataModule1 &db, Mode mode = Mode::Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    QString errorText() const { return m_error; }
    bool commit();
    void rollback();

private:
    bool run(const QString &sql);

    // How often a write that found the database busy for the whole busy timeout begins again.
    static constexpr int BusyRetries = 5;

    TDataModule1 &m_db;
    int m_depth = 0;
    bool m_active = false;
    bool m_busy = false; // the last statement failed because the database was busy
    QString m_error;
};

// Holds the things a check reads before it writes (keys from SqlDialect::checkLockKey) until the
// enclosing write transaction ends, so no other workstation passes the same check meanwhile.
// The keys are taken in ascending order, so two transactions that need several never wait on
// each other in a circle. Nothing to do on SQLite.
Status lockChecked(TDataModule1 &db, QList<qint64> keys);
