#pragma once

#include "DatabaseLocation.h"
#include "Result.h"
#include "SqlDialect.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>

class SharedDataset;

// The data module: owns the program's one database connection and the named shared datasets
// that several windows bind their grids to. Every logic service receives it by reference.
class TDataModule1 : public QObject {
    Q_OBJECT

public:
    struct OpenOptions {
        bool createIfMissing = false; // a SQLite file that does not exist yet is created
        bool migrate = true;          // bring the schema up to date (a new database gets every table)
        // The program's own use: a database nobody can log on to (no tables yet, or no user) is
        // refused and left untouched, since the logon would refuse everyone.
        bool requireUser = false;
    };
    // The program opens its databases this way; zuvactl and the tests open empty ones too.
    static constexpr OpenOptions ForLogon{.createIfMissing = false, .migrate = true, .requireUser = true};

    // The refusal of a database without users: one sentence that names the way out.
    static QString noUserMessage(const QString &displayName);

    explicit TDataModule1(QObject *parent = nullptr);
    ~TDataModule1() override;

    // Closes whatever is open, then opens `location`. On failure nothing stays open and the
    // message names the database and the reason in one sentence.
    Status open(const DatabaseLocation &location, OpenOptions options);
    Status open(const DatabaseLocation &location) { return open(location, OpenOptions{}); }
    void close();
    bool isOpen() const;

    const DatabaseLocation &location() const { return m_location; }
    const SqlDialect &dialect() const { return m_dialect; }
    QSqlDatabase connection() const;

    // The connection test: one row of tempconnection answers.
    bool ping();

    // A named grid dataset, created on first use; every window asking for the same name gets the
    // same model, so refreshing it refreshes every grid bound to it.
    SharedDataset *dataset(const QString &name);
    // Reads every dataset's unread rows and ends their statements. An open SQLite statement keeps
    // the connection on the snapshot it started in, so whatever writes calls this first: the write
    // then starts from the newest data and no grid holds rows of two snapshots. Transaction,
    // Query (for anything but a select) and RowEditor do.
    void readDatasetsToEnd();

    // Nesting depth of Transaction objects on this connection (savepoints inside the outermost).
    int transactionDepth() const { return m_transactionDepth; }

Q_SIGNALS:
    // The database in use changed (opened, switched to the fallback file, closed).
    void locationChanged(const QString &displayName);

private:
    friend class Transaction;
    Status openSqlite(const DatabaseLocation &location, bool createIfMissing);
    Status openPostgreSql(const DatabaseLocation &location);
    void applySqliteSettings();
    Status checkHasUserTable(const DatabaseLocation &location);
    Status checkHasUser(const DatabaseLocation &location);

    QString m_connectionName;
    DatabaseLocation m_location;
    SqlDialect m_dialect;
    QHash<QString, SharedDataset *> m_datasets;
    int m_transactionDepth = 0;
};
