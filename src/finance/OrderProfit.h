#pragma once

#include "data/Money.h"
#include "data/Query.h"
#include "data/Result.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class SharedDataset;
class TDataModule1;

// What a wedding earned: the order's signed amount against every cost booked on it. Costs are
// the order's expense lines (dingdanzhichufeiyongbiao), grouped by their expense type; received
// money is the sum of its payment rows (huankuanbiao). Everything is summed by the database and
// comes out exact to the cent.
class OrderProfit {
public:
    explicit OrderProfit(TDataModule1 &db);

    // The cost groups, in the order they are shown; every other expense type, empty or null
    // included, counts as Other.
    static const QString Consumables; // "耗材支出"
    static const QString Flowers;     // "花材支出"
    static const QString Staff;       // "人员支出"
    static const QString Other;       // "其他支出"
    // Why ofOrder refuses: no order has the number (deleted, perhaps on another workstation).
    static const QString OrderMissing;

    struct Figures {
        qint64 orderNo = 0;
        Money signedAmount; // dingdanbiao.签单金额 (0 when null)
        Money received;     // every payment of the order, all shops
        Money owed;         // signed − received; negative when overpaid
        Money consumables;
        Money flowers;
        Money staff;
        Money other;
        Money costs;  // the four groups together
        Money profit; // signed − costs
        // Profit in per cent of the signed amount, to one decimal; none when nothing is signed.
        std::optional<double> marginPercent;
    };
    // The figures of one order; refused (ErrorKind::Refused) when the order does not exist.
    Result<Figures> ofOrder(qint64 orderNo);

    // One month of confirmed orders (every state but a reservation), by wedding date.
    struct Month {
        QString month; // "2026-05"
        int orders = 0;
        Money signedAmount;
        Money received;
        Money costs;
        Money profit; // signed − costs
    };
    // The months from `from` to `to` (both days included) that hold at least one confirmed
    // wedding, oldest first; `shopId` empty takes every shop.
    Result<QList<Month>> byMonth(const QDate &from, const QDate &to, const QString &shopId);

    // The same summary as a list for a grid and its export (qrylirun), with the columns
    // 月份, 定单数, 签单金额, 已收金额, 支出金额, 利润; fails as byMonth does.
    SharedDataset *monthDataset();
    Status openMonths(const QDate &from, const QDate &to, const QString &shopId);

    // The statement behind ofOrder, with its parameters, to measure and explain it. (The month
    // list's statement is the dataset's own.)
    struct Statement {
        QString sql;
        Bindings bindings;
    };
    Statement orderStatement(qint64 orderNo) const;

private:
    // The months of the chosen orders; `select` picks the columns of "months" (月份, orders,
    // signedCents, receivedCents, costCents).
    Statement monthStatement(const QDate &from, const QDate &to, const QString &shopId, const QString &select) const;

    TDataModule1 &m_db;
};
