#pragma once

#include "data/DatabaseLocation.h"
#include "data/Money.h"
#include "data/Result.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <functional>

class TDataModule1;

// One workstation of a stress run: on its own connection it lives through orders the way the
// windows do it, through the same services and with the same values a user would type: it takes
// a number, adds services and a host, saves a reservation or an effective order, confirms
// reservations with a deposit, allocates goods, buys stock, assigns staff, takes payments and
// deletes some orders. Every choice comes from the seed.
//
// What it did is told line by line, so the parent can add up what several workers did:
//   progress N                 after each operation
//   reconnected                the database stopped answering and was opened again
//   took ORDERNO               a new order number was handed out
//   deleted ORDERNO            an order was deleted (its number may be handed out again)
//   stock ITEM DELTA           stock this worker changed, per item, at the end
//   paid CENTS                 money this worker recorded as received, at the end
//   tally KIND DONE REFUSED FAILED
//   failure KIND TEXT          an operation failed for a reason a user may not see (database errors)
class StressWorker {
public:
    // The kinds of operation, as the report names them.
    static const QStringList Kinds;
    // The goods, staff and hosts the workers share; StressRun::prepare puts the goods and staff
    // into the database.
    static const QStringList Items;
    static const QStringList Hosts;
    struct StaffMember {
        QString position;
        QString name;
    };
    static const QList<StaffMember> Staff;
    static const QString Shop;
    // Weddings fall on this many days from FirstWeddingDay on, so hosts are wanted by several
    // orders at once.
    static constexpr int WeddingDays = 6;
    static QDate firstWeddingDay();

    using Output = std::function<void(const QString &line)>;

    StressWorker(TDataModule1 &db, int index, quint64 seed, Output output);

    // Runs `operations` operations; the summary lines follow the last one.
    void run(int operations);

private:
    struct Tally {
        qint64 done = 0;
        qint64 refused = 0;
        qint64 failed = 0;
    };
    enum class Outcome { Done, Refused, Failed };

    Outcome newOrder(bool effective);
    Outcome confirm();
    Outcome allocate();
    Outcome purchase();
    Outcome assignStaff();
    Outcome pay();
    Outcome deleteReservation();
    Outcome deleteOrder();

    // The outcome of a service's error: refusals and typed-value messages are what a user is
    // meant to see; anything else is a failure and is reported.
    Outcome outcomeOf(const QString &kind, const Error &error);
    Outcome failure(const QString &kind, const QString &text);
    // The connection check every operation runs first; a database server that stopped answering
    // is opened again, as the connection window's 连接 does, until it answers.
    void ensureConnection();
    // A random order of a state ("预定", or any confirmed one), 0 when there is none.
    qint64 pickOrder(bool reserved);
    int below(int bound) { return int(m_random.bounded(bound)); }

    TDataModule1 &m_db;
    int m_index;
    QRandomGenerator m_random;
    Output m_output;
    QMap<QString, Tally> m_tallies;
    QMap<QString, qint64> m_stock;
    Money m_paid;
};
