#pragma once

#include "data/Money.h"
#include "data/Result.h"

#include <QDate>
#include <QString>

#include <optional>

class SharedDataset;
class TDataModule1;

// The cost side of an order (dingdanzhichufeiyongbiao): the orders of a shop, the expense lines
// of one order with their total, and free-form lines added by hand. Allocations of consumables,
// flowers and staff write their own lines; this class only reads those.
class Expenses {
public:
    explicit Expenses(TDataModule1 &db);

    static const QString AmountInvalid;
    // Adding before an order is chosen would put the line on whatever order number was left over.
    static const QString NoOrderChosen;
    // The order was deleted (on another workstation) after the list was read.
    static const QString OrderGone;

    // The shop's orders (qryddb), by wedding date: the shop's (门店编号, 婚礼日期, 定单号) index
    // gives them in that order, so the first rows show at once however long the shop's history.
    SharedDataset *orders();
    Status listOrders(const QString &shopId);
    // The order number of a row of the order list; none when the row has no number or no such row.
    std::optional<qint64> orderNoAt(int row);

    // Every column of an order's expense lines (qryzcdjb), by expense type, lines of one type in
    // the order they were written. No order lists no lines.
    SharedDataset *lines();
    Status listLines(std::optional<qint64> orderNo);
    // The sum of the order's expense lines, exact to the cent; 0 when it has none.
    Result<Money> total(qint64 orderNo);
    // "费用总计：250.5 元".
    static QString totalText(Money total);

    // The largest amount of a line: the largest 32-bit whole number of yuan, which every reader of
    // the column (floating point included) holds exactly.
    static constexpr Money MaxAmount = Money::fromCents(qint64(2147483647) * 100);
    // A typed amount of a new line: a whole number of yuan from 1 to MaxAmount. A point, a minus
    // sign, anything that is not a number or is larger gives AmountInvalid.
    static Result<Money> parseAmount(const QString &text);

    struct NewLine {
        std::optional<qint64> orderNo; // none: no order chosen
        QString kind;                  // 支出类别
        Money amount;
        QString handler; // 经办人
        QString remark;  // 备注
        QString shopId;  // 门店编号 of the line: the current shop
        QDate today;
    };
    // Writes the line in one transaction, refusing (ErrorKind::Refused) with NoOrderChosen when no
    // order is chosen and with OrderGone when the order no longer exists, and (ErrorKind::Input)
    // with AmountInvalid an amount that parseAmount would refuse. Nothing is written then.
    Status add(const NewLine &line);

private:
    TDataModule1 &m_db;
};
