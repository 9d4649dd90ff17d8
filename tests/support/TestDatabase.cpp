/*
 * Provides a fresh database for each test: a SQLite file in the fixture's temporary folder, or,
 * when PostgreSQL is requested, a database created under a random name through a short-lived admin
 * connection and dropped in the destructor. Either way the constructor opens it with creation and
 * migration, and keeps a reason when any step fails.
 */
#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

bool TestDatabase::postgresRequested() { return qEnvironmentVariable("ZUVA_TEST_BACKEND") == "pg"_L1; }

namespace {

// Runs one statement on the server's maintenance database.
bool adminExec(const DatabaseLocation &server, const QString &sql, QString &error)
{
    // A new connection name for each call keeps the admin connections from sharing or replacing
    // one of Qt's named connections.
    const QString name = u"zuva-test-admin-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
        admin.setHostName(server.host);
        admin.setPort(server.port);
        admin.setUserName(server.user);
        admin.setDatabaseName(server.database);
        if (admin.open()) {
            QSqlQuery query(admin);
            ok = query.exec(sql);
            if (!ok)
                error = query.lastError().text();
            admin.close();
        } else {
            error = admin.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

TestDatabase::TestDatabase() : m_db(std::make_unique<TDataModule1>())
{
    if (postgresRequested()) {
        const QString url = qEnvironmentVariable("ZUVA_TEST_PG");
        if (url.isEmpty()) {
            m_reason = u"ZUVA_TEST_PG is not set"_s;
            return;
        }
        const DatabaseLocation server = DatabaseLocation::parse(url, QString());
        // Id128 is lowercase hex with no dashes, so the first 16 digits after the zuva_t_ prefix
        // make a plain identifier that the SQL below can use unquoted.
        m_pgDatabase = u"zuva_t_"_s + QUuid::createUuid().toString(QUuid::Id128).left(16);
        QString error;
        if (!adminExec(server, u"CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'"_s.arg(m_pgDatabase), error)) {
            m_reason = u"cannot create a test database: "_s + error;
            // Cleared so the destructor will not drop a database this fixture failed to make.
            m_pgDatabase.clear();
            return;
        }
        m_location = server;
        m_location.database = m_pgDatabase;
    } else {
        m_location = DatabaseLocation::sqliteFile(m_dir.filePath(u"zuva.db"_s));
    }
    const Status status = m_db->open(m_location, {.createIfMissing = true, .migrate = true});
    m_ready = status.ok();
    if (!m_ready)
        m_reason = status.message() + u" / "_s + status.error().detail;
}

TestDatabase::~TestDatabase()
{
    // Closes this fixture's own connection first. The drop then connects to the database named in
    // ZUVA_TEST_PG, not the one being dropped; FORCE ends sessions still open on it, such as those
    // from connectAgain; a failure is ignored.
    m_db.reset();
    if (!m_pgDatabase.isEmpty()) {
        DatabaseLocation server = m_location;
        server.database = DatabaseLocation::parse(qEnvironmentVariable("ZUVA_TEST_PG"), QString()).database;
        QString error;
        adminExec(server, u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(m_pgDatabase), error);
    }
}

std::unique_ptr<TDataModule1> TestDatabase::connectAgain() const
{
    auto db = std::make_unique<TDataModule1>();
    // Opens without createIfMissing or migrate, and returns null when the open fails.
    if (!db->open(m_location))
        return nullptr;
    return db;
}
