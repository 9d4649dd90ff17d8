#pragma once

#include "data/Money.h"
#include "data/Result.h"

#include <QDate>
#include <QString>

#include <optional>

class SharedDataset;
class TDataModule1;

// What the shop has received on its orders and which expense lines it has booked: the income
// list (payments grouped by order, in one settlement state) and the expense list, each with its
// total. Ordinary users see their own shop; administrators see every shop in the lists of all
// information, while a list by date always keeps to the own shop.
class FinanceOverview {
public:
    FinanceOverview(TDataModule1 &db, QString shopId, bool isAdmin);

    // Both days included.
    struct Period {
        QDate from;
        QDate to;
    };
    // A list's total; none when the list has no amount to add up.
    using Total = std::optional<Money>;

    // The income list (qryhkb), shared with the payment window.
    SharedDataset *income();
    // The expense list (qryzcdjb), shared with the expense window.
    SharedDataset *expenses();

    // What showing the overview does first: the payment rows take their orders' signed amounts
    // as they are now.
    Status prepare();

    // The payments in `state`, one row per order, or, with `received`, one row per order and day
    // of receipt in the period; the total is the sum of their payments.
    Result<Total> searchIncome(const QString &state, const std::optional<Period> &received);
    // The expense lines, all or those dated in `paid`, by shop, date and order.
    Result<Total> searchExpenses(const std::optional<Period> &paid);

    // Empties the income list, so the windows sharing it start empty.
    void clearIncome();

private:
    TDataModule1 &m_db;
    QString m_shopId;
    bool m_isAdmin;
};
