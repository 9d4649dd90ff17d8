#pragma once

#include "data/Query.h"
#include "data/Result.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

class Clock;
class SharedDataset;
class TDataModule1;

// The orders that are no longer reservations: finding them, deleting one with everything
// attached to it, and the lost orders, those whose wedding date passed while nobody opened them.
class EffectiveOrderList {
public:
    // What the search looks for. Administrators see every shop's orders; everybody else only
    // those of the logged-on shop, whatever the criterion. Only All leaves reservations out.
    enum class Criterion {
        All, // every order that is not a reservation (the default)
        OrderNo,
        State,        // 定单状态
        WeddingDates, // both days included
        GroomName,    // part of 新郎
        BrideName,    // part of 新娘
        Phone,        // part of 新郎电话 or 新娘电话
    };

    struct Search {
        Criterion criterion = Criterion::All;
        qint64 orderNo = 1;
        QString state;
        QDate from;
        QDate to;
        QString text; // typed name or phone; trimmed, matched literally, % and _ included
    };

    EffectiveOrderList(TDataModule1 &db, QString shopId, bool isAdmin, const Clock &clock);

    static QString ordersDatasetName() { return QStringLiteral("qrysearchdingdan"); }
    static QString lostDatasetName() { return QStringLiteral("qryddbls"); }
    SharedDataset *ordersDataset();
    SharedDataset *lostDataset();

    // Lists the orders the search finds, ordered by wedding date and order number.
    Status search(const Search &search);

    // Deletes the order row, its lines, flowers, goods, expenses, staff and host bookings in one
    // transaction and lists every order again. Its payments and contract row stay, and allocated
    // goods do not go back to stock. Nothing happens for order number 0 (no row selected).
    Status deleteOrder(qint64 orderNo);

    // Marks every order of every shop whose wedding date lies before today and that is still
    // unviewed as lost, whatever its state; then lists the lost orders of `shopId`, or of every
    // shop without one. A failed sweep changes nothing and lists nothing.
    Status searchLost(const std::optional<QString> &shopId);

    // The deletion alone, in its own transaction (or a savepoint of the caller's): the order row,
    // its lines, flowers, goods, expenses, staff and host bookings; payments and contract row stay.
    static Status deleteOrderRows(TDataModule1 &db, qint64 orderNo);
    // Holds the order until the enclosing write transaction ends: whatever adds rows to an order
    // takes it before it reads the order row, and deleting takes it first, so rows are never
    // added to an order that another workstation is deleting. Nothing to do on SQLite.
    static Status holdOrder(TDataModule1 &db, qint64 orderNo);

    // The sweep alone, for every shop or only `shopId`, inside its own transaction.
    static Status sweepExpired(TDataModule1 &db, const QDate &today, const std::optional<QString> &shopId = {});

private:
    std::pair<QString, Bindings> searchStatement(const Search &search) const;

    TDataModule1 &m_db;
    QString m_shopId;
    bool m_isAdmin;
    const Clock &m_clock;
};
