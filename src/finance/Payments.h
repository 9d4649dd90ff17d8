#pragma once

#include "data/Money.h"
#include "data/Result.h"

#include <QDate>
#include <QString>

class SharedDataset;
class TDataModule1;

// The payments customers make on their orders (huankuanbiao): every row carries a copy of its
// order's signed amount and the settlement state the order's rows share.
class Payments {
public:
    explicit Payments(TDataModule1 &db);

    // The messages of registering a payment.
    static const QString AmountMissing;  // nothing, or nothing but zero, was typed
    static const QString AmountInvalid;  // the text is not an amount above zero
    static const QString AmountTooLarge; // more than the order still owes
    static const QString OrderGone;      // the order has no payment row any more
    static const QString Registered;

    // Copies the signed amount of every confirmed order (any state but a reservation) into the
    // order's payment rows, so lists of payments show what is signed now. Only rows whose copy
    // differs are written.
    Status refreshSignedAmounts();

    // The orders that have payment rows (qryhuankuan): one row per distinct wedding date, names,
    // signed amount, order number and state, so an order whose rows disagree on 状态 is listed
    // once per state.
    SharedDataset *orders();
    // The payments of one order (qryhkb).
    SharedDataset *payments();

    enum class Criterion { All, OrderNo, GroomName, BrideName, WeddingDates };
    struct Search {
        Criterion criterion = Criterion::All;
        qint64 orderNo = 0;
        QString name{}; // the groom's or bride's name in part; blanks around it dropped
        QDate from{};   // wedding dates, both days included
        QDate to{};
    };
    // Brings the signed amounts up to date, then lists the orders of `shopId` that meet the
    // search, by wedding date. Names are taken literally (%, _ and quotes match themselves) in
    // either letter case.
    Status search(const QString &shopId, const Search &search);

    // Lists the payments of the order received at `shopId` (amounts above zero), by date received.
    Status listPayments(const QString &shopId, qint64 orderNo);

    // What the order's payment rows add up to, at every shop.
    Result<Money> paidAmount(qint64 orderNo);

    // Opening an order: lists its payments and reads what was paid. When the signed amount (as
    // the list shows it) and the paid amount differ, every payment row of the order becomes
    // "未结款" again, so an order whose signed amount was changed is open once more. Returns the
    // paid amount.
    Result<Money> openOrder(const QString &shopId, qint64 orderNo, Money signedAmount);

    // A typed amount of a new payment: AmountMissing for an empty text or zero, AmountInvalid for
    // anything but an amount above zero (ErrorKind::Input both).
    static Result<Money> parseAmount(const QString &typed);

    struct NewPayment {
        qint64 orderNo = 0;
        QString groom{};
        QString bride{};
        QDate wedding{}; // none: left empty
        Money amount{};
        QString shopId{};
        QDate received{};
    };
    struct Registration {
        Money owedBefore; // what the order owed, read when the payment was written
        Money amount;
        bool settled = false; // the payment settled the order
        Money owedAfter() const { return owedBefore - amount; }
    };
    // Registers a further payment ("补交款", no handler) in one write transaction that reads what
    // the order owes first: its signed amount less everything paid, at every shop. A payment of
    // more than that is refused (AmountTooLarge); one of exactly that is "已结款" and settles
    // every row of the order; a smaller one is "未结款". An order without payment rows (deleted
    // meanwhile) is refused with OrderGone. Two workstations paying the same order are
    // serialised, so together they never pay more than is owed.
    Result<Registration> registerPayment(const NewPayment &payment);

private:
    TDataModule1 &m_db;
};
