/*
 * Owns one named Qt SQL connection and the named SharedDataset models that windows share. open()
 * always closes first, then opens the connection for the location's kind. After that it may check
 * for the user table, applies the SQLite settings, records the location, may migrate the schema
 * and may check that a user exists. Any failure closes everything again. close() empties every
 * dataset before dropping the connection and signals only when a location had been recorded. The
 * datasets live in a hash, are created on demand and are deleted with the module.
 */
#include "TDataModule1.h"

#include "Log.h"
#include "Query.h"
#include "Schema.h"
#include "SharedDataset.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

TDataModule1::TDataModule1(QObject *parent)
    : QObject(parent)
    , m_connectionName(u"zuva-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

TDataModule1::~TDataModule1()
{
    close();
    // The datasets are deleted only after close(), because close() still calls clearRows() on each
    // of them.
    qDeleteAll(m_datasets);
    m_datasets.clear();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Passing false means asking for the connection never opens it. The result is invalid when no
// connection was added.
QSqlDatabase TDataModule1::connection() const { return QSqlDatabase::database(m_connectionName, false); }

bool TDataModule1::isOpen() const { return connection().isOpen(); }

void TDataModule1::close()
{
    // Datasets drop their open QSqlQuery objects before the connection they ran on is closed and
    // removed.
    for (SharedDataset *dataset : std::as_const(m_datasets))
        dataset->clearRows();
    {
        QSqlDatabase db = connection();
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    m_transactionDepth = 0;
    // A valid location marks a successful open. Only then does closing report the change.
    const bool wasOpen = m_location.isValid();
    m_location = {};
    if (wasOpen)
        Q_EMIT locationChanged(QString());
}

Status TDataModule1::open(const DatabaseLocation &location, OpenOptions options)
{
    close();
    Status status;
    switch (location.kind) {
    case DatabaseLocation::Kind::SqliteFile:
        status = openSqlite(location, options.createIfMissing);
        break;
    case DatabaseLocation::Kind::PostgreSql:
        status = openPostgreSql(location);
        break;
    case DatabaseLocation::Kind::None:
        status = Error{u"没有设置数据库的位置，请在系统参数设置中选择数据库。"_s, u"empty dbpath"_s};
        break;
    }
    // Checked before anything is written: an empty file stays as it was.
    if (status && options.requireUser)
        status = checkHasUserTable(location);
    if (status && location.kind == DatabaseLocation::Kind::SqliteFile)
        applySqliteSettings();
    if (status) {
        m_location = location; // the schema step's messages name the database
        if (options.migrate)
            status = Schema::migrate(*this);
    }
    // At least one row must exist in userbiao. A database whose table is present but empty is
    // still refused.
    if (status && options.requireUser)
        status = checkHasUser(location);
    if (!status) {
        qCWarning(lcData) << "open failed:" << location.displayName() << status.error().detail;
        // If the location was already recorded, close() also emits locationChanged with empty text
        // before the status is returned.
        close();
        return status;
    }
    Q_EMIT locationChanged(location.displayName());
    return {};
}

Status TDataModule1::openSqlite(const DatabaseLocation &location, bool createIfMissing)
{
    const QString name = location.displayName();
    const QFileInfo info(location.filePath);
    // A path that exists but is a folder or another non-file is refused before Qt tries to open
    // it.
    if (info.exists() && !info.isFile())
        return Error{u"数据库路径不是文件：%1"_s.arg(name), u"not a file"_s};
    if (!info.exists() && !createIfMissing)
        return Error{u"数据库文件不存在：%1"_s.arg(name), u"missing file"_s};

    m_dialect = SqlDialect(SqlDialect::Backend::Sqlite);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    db.setDatabaseName(location.filePath);
    // A second workstation writing the same file waits for the lock instead of failing.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open())
        return Error{u"无法打开数据库文件：%1（%2）"_s.arg(name, db.lastError().text()), db.lastError().text()};

    // SQLite opening a file does not read it. This first query is what reveals a file that is not
    // a database.
    QSqlQuery probe(db);
    if (!probe.exec(u"select count(*) from sqlite_master"_s))
        return Error{u"文件不是有效的数据库：%1"_s.arg(name), probe.lastError().text()};
    return {};
}

void TDataModule1::applySqliteSettings()
{
    QSqlQuery pragma(connection());
    pragma.exec(u"PRAGMA journal_mode=WAL"_s); // a read-only folder keeps the old journal; that is fine
    pragma.exec(u"PRAGMA foreign_keys=OFF"_s);
}

QString TDataModule1::noUserMessage(const QString &displayName)
{
    return u"数据库%1中没有任何用户，无法登陆，请先用 zuvactl init-db 为它建立数据库和第一个管理员，或在系统参数设置中选择另一个数据库。"_s
        .arg(displayName);
}

Status TDataModule1::checkHasUserTable(const DatabaseLocation &location)
{
    // The table name is matched case-insensitively.
    if (connection().tables().contains(u"userbiao"_s, Qt::CaseInsensitive))
        return {};
    return Error{noUserMessage(location.displayName()), u"no userbiao table"_s, ErrorKind::NoUser};
}

Status TDataModule1::checkHasUser(const DatabaseLocation &location)
{
    QSqlQuery users(connection());
    // count(*) always yields one row. A failure here means the table cannot be read.
    if (!users.exec(u"select count(*) from userbiao"_s) || !users.next())
        return Error{u"无法读取数据库：%1（%2）"_s.arg(location.displayName(), users.lastError().text()),
                     users.lastError().text()};
    if (users.value(0).toLongLong() > 0)
        return {};
    return Error{noUserMessage(location.displayName()), u"userbiao is empty"_s, ErrorKind::NoUser};
}

Status TDataModule1::openPostgreSql(const DatabaseLocation &location)
{
    m_dialect = SqlDialect(SqlDialect::Backend::PostgreSql);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, m_connectionName);
    db.setHostName(location.host);
    db.setPort(location.port);
    db.setUserName(location.user);
    db.setDatabaseName(location.database);
    // With connect_timeout=3, an unreachable server fails within seconds. The driver's message is
    // flattened to one line for the error text.
    db.setConnectOptions(u"connect_timeout=3"_s);
    if (!db.open()) {
        const QString reason = db.lastError().text().simplified();
        return Error{u"无法连接数据库服务器：%1（%2）"_s.arg(location.displayName(), reason), reason};
    }
    QSqlQuery setup(db);
    setup.exec(u"SET client_min_messages TO warning"_s);
    return {};
}

bool TDataModule1::ping()
{
    // With no open connection, no query runs and the answer is false.
    if (!isOpen())
        return false;
    Query query(*this, u"select  测试连接 from tempconnection "_s);
    return query.exec();
}

SharedDataset *TDataModule1::dataset(const QString &name)
{
    // operator[] inserts a null slot for a new name. The reference lets that slot be filled in
    // place, so later calls return the same object.
    SharedDataset *&dataset = m_datasets[name];
    if (!dataset)
        dataset = new SharedDataset(*this, name);
    return dataset;
}

void TDataModule1::readDatasetsToEnd()
{
    for (SharedDataset *dataset : std::as_const(m_datasets))
        dataset->readToEnd();
}
