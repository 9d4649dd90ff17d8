#pragma once

#include "DatabaseLocation.h"
#include "Result.h"

#include <QList>
#include <QSet>
#include <QString>

class TDataModule1;

// One thing the integrity check found.
struct IntegrityFinding {
    enum class Severity {
        Information, // allowed by the program's own rules, shown so nobody is surprised
        Error,       // a rule every order must keep is broken
    };

    Severity severity = Severity::Error;
    QString table;   // empty when the finding concerns the database file as a whole
    QString orderNo; // empty when the finding is not about one order
    QString text;

    // One report line: "[错误] dingdanbiao 定单号 12：费用总计 …".
    QString toString() const;
};

// One goods item's stock beside what was bought of it and what orders hold of it now.
struct StockBalance {
    QString item;
    double onHand = 0;
    double bought = 0;
    double held = 0;
};

// Checks the rules that the rows of every order keep (order numbers and placeholder lines,
// states, line totals, deposits and payments, contract states, host bookings, user roles), weighs
// the stock against purchases and allocations and, for a SQLite file, checks the file's own structure. Nothing is
// changed; the caller decides what to do with the findings.
class IntegrityCheck {
public:
    explicit IntegrityCheck(TDataModule1 &db);

    // Opens `location` for checking: a missing file, a file that is not a database, a database
    // without this program's tables and a database newer than the program are refused with a
    // sentence naming the database; an older one is brought up to date, as the program does.
    static Status open(TDataModule1 &db, const DatabaseLocation &location);

    // Every finding, errors and information alike, in a stable order. Fails only when a
    // statement cannot run.
    Result<QList<IntegrityFinding>> run();

    static qsizetype errorCount(const QList<IntegrityFinding> &findings);

    // Every stock item's balance, by name.
    static Result<QList<StockBalance>> stockBalances(TDataModule1 &db);

private:
    void add(IntegrityFinding::Severity severity, const QString &table, const QString &orderNo, const QString &text);
    bool checkFile();
    bool checkOrders();
    bool checkLines();
    bool checkChildRows();
    bool checkPayments();
    bool checkContracts();
    bool checkHostBookings();
    bool checkUsers();
    bool checkStock();
    bool failed(const QString &sql, const QString &error);

    TDataModule1 &m_db;
    QList<IntegrityFinding> m_findings;
    QSet<QString> m_orders;      // order numbers that have their dingdanbiao row
    QSet<QString> m_confirmed;   // of those, the ones that were confirmed once
    QSet<QString> m_hadOrderRow; // order numbers with payments or contract states
    QString m_error;
};
