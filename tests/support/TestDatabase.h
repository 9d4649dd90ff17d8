#pragma once

#include "data/TDataModule1.h"

#include <QTemporaryDir>

#include <memory>

// A fresh, fully migrated database for one test: a SQLite file in a temporary folder, or, when
// the test runs for PostgreSQL (ZUVA_TEST_BACKEND=pg), a new database on the server that
// ZUVA_TEST_PG names, dropped again afterwards.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();

    // False with a reason when the backend is not available (the test should QSKIP).
    bool isReady() const { return m_ready; }
    QString reason() const { return m_reason; }

    TDataModule1 &db() { return *m_db; }
    DatabaseLocation location() const { return m_location; }
    bool isPostgres() const { return m_location.isServer(); }
    QString folder() const { return m_dir.path(); }

    static bool postgresRequested();
    // A second connection to the same database (for concurrency tests).
    std::unique_ptr<TDataModule1> connectAgain() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDataModule1> m_db;
    DatabaseLocation m_location;
    QString m_pgDatabase;
    bool m_ready = false;
    QString m_reason;
};

// In a test slot: skip (PostgreSQL not configured) or fail (database unusable), else go on.
#define ZUVA_REQUIRE_DB(fixture)                                                                                       \
    do {                                                                                                               \
        if (!(fixture).isReady()) {                                                                                    \
            if (TestDatabase::postgresRequested() && qEnvironmentVariableIsEmpty("ZUVA_TEST_PG"))                      \
                QSKIP("ZUVA_TEST_PG is not set");                                                                      \
            QFAIL(qPrintable((fixture).reason()));                                                                     \
        }                                                                                                              \
    } while (false)
