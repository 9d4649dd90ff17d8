#pragma once

#include "OrderLines.h"

#include "catalogue/CatalogueRequest.h"
#include "data/Money.h"
#include "data/Query.h"
#include "data/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

class Clock;
class SharedDataset;
class TDataModule1;

// Following up reservation orders (定单状态 "预定"): finding them, opening one with its lines,
// cancelling a line, deleting the reservation, and confirming it with its deposit, which makes
// it an effective order with its first payment and its contract-state row.
//
// Amounts arrive as the texts of the window's boxes; they are read once, and a text that is not
// a number is refused with a message before anything is written.
class ReservationService {
public:
    // What the search looks for. Administrators see every shop's reservations; everybody else
    // only those of the logged-on shop, whatever the criterion.
    enum class Criterion {
        Shop,            // the logged-on shop's reservations (default for users who are not administrators)
        AllReservations, // every reservation (default for administrators)
        OrderNo,
        WeddingDates,
        GroomName, // part of 新郎
        BrideName, // part of 新娘
    };

    struct Search {
        Criterion criterion = Criterion::Shop;
        qint64 orderNo = 1;
        QDate from;
        QDate to;
        QString name; // typed text; matched literally, % and _ included
    };

    // The statements the lines grid (qryddsjyudingorder) is opened with.
    enum class LinesSql {
        Browse,      // after a search, opening an order, a replaced line
        AfterCancel, // 编号 first, after a line was cancelled
        WithDateTime // with 婚礼日期 and 典礼时间, after services were added from the catalogue
    };

    // An opened reservation as the window shows it. Amounts are texts in the general number format.
    struct Reservation {
        qint64 orderNo = 0;
        QString groom;              // 新郎
        QString bride;              // 新娘
        QDate weddingDate;          // 婚礼日期
        QString ceremonyTime;       // 典礼时间 as HH:mm:ss; empty when none is stored
        QString runningTotal;       // edtFYZJ: sum of the lines, "0" without lines
        QString venueTotal;         // edtxcfy: sum of the venue lines, "0" when zero
        QString signedAmount;       // edtQDJE: the stored 签单金额, "0" when the order has no lines
        QString deposit;            // edtYFJE: 定金, 0 when empty
        QString discountRate;       // edtZKL: 折扣率, 100 when empty
        QString discountAuthoriser; // edtSQR: 折扣授权人
        QString unpaid;             // edtWFJE: signed amount − deposit
    };

    // The line last clicked in the lines grid.
    struct Line {
        OrderLineKey key; // 服务分类, 详细分类, 名称, 编号 (0: no line)
        QString quantity; // 数量 as shown
        double total = 0; // 签单总价
    };

    // The boxes the cancellation and the confirmation read.
    struct Boxes {
        QString runningTotal;       // edtFYZJ
        QString signedAmount;       // edtQDJE
        QString deposit;            // edtYFJE
        QString discountRate;       // edtZKL
        QString discountAuthoriser; // edtSQR
    };

    struct CancelOutcome {
        bool changed = false; // false when no line was selected: nothing was written
        QString runningTotal;
        QString venueTotal;
        QString signedAmount;
        QString unpaid;
    };

    // The boxes as numbers.
    struct Amounts {
        Money runningTotal;
        Money signedAmount;
        Money deposit;
        qint64 discountRate = 100;
    };

    // The opened order as the confirmation needs it, as the window holds it.
    struct Confirmation {
        QString orderNo; // the current order number; "0" when none is open
        QString groom;
        QString bride;
        QDate weddingDate;
        QString ceremonyTime;
        Boxes boxes;
    };

    // A confirmation that passed checkConfirmation: what confirm() writes.
    struct CheckedConfirmation {
        qint64 orderNo = 0;
        QString groom;
        QString bride;
        QDate weddingDate;
        QString ceremonyTime;
        Amounts amounts;
        QString discountAuthoriser;
    };

    struct ConfirmOutcome {
        bool confirmed = false;
        // A host's schedule refused the order: the message, the order stays a reservation
        // (the host lines checked before it keep their effective bookings).
        QString hostConflict;
    };

    ReservationService(TDataModule1 &db, QString shopId, bool isAdmin, const Clock &clock);

    static QString ordersDatasetName() { return QStringLiteral("qryddb"); }
    static QString linesDatasetName() { return QStringLiteral("qryddsjyudingorder"); }
    SharedDataset *ordersDataset();
    SharedDataset *linesDataset();

    // The shop numbers of fendianbiao, ascending, for the shop chooser.
    Result<QStringList> shops();

    // The criterion the search really uses: nobody but an administrator lists every shop.
    Criterion effectiveCriterion(Criterion wanted) const;
    // Lists the reservations the search finds, ordered by wedding date, and empties the lines grid.
    Status search(const Search &search);

    static QString linesSql(LinesSql which);
    bool loadLines(LinesSql which, qint64 orderNo);

    // Reads the reservation and its sums and opens the lines grid for it.
    Result<Reservation> open(qint64 orderNo);

    // The current line leaves the order (with every line of the same host and the host's
    // bookings); the signed amount drops by the removed lines (venue lines at the discount rate),
    // never below 0, and the order row takes the new amounts. One transaction.
    Result<CancelOutcome> cancelService(qint64 orderNo, const Line &line, const Boxes &boxes);

    // Deletes the reservation's order row, its lines and its host bookings in one transaction.
    Status deleteReservation(qint64 orderNo);

    // Whether the order is still a reservation: a list read earlier may show an order that
    // another workstation has confirmed or deleted since. Deleting, cancelling a line, adding
    // services and confirming refuse such an order with NoLongerReserved; each checks inside its
    // own transaction, the window before it opens the catalogue.
    Status checkStillReserved(qint64 orderNo);

    // The refusals that need no database: no deposit, no order open, a box that is not a number.
    // What passes is read once, for confirm().
    static Result<CheckedConfirmation> checkConfirmation(const Confirmation &confirmation);
    // Makes the reservation effective: host schedules (three per half day), bookings, order
    // row, deposit payment and contract states, in one transaction.
    Result<ConfirmOutcome> confirm(const CheckedConfirmation &confirmation);

    // The amounts after a change of lines or of a box: signed amount with the discount on the
    // venue lines, unpaid amount. Nothing when a box does not hold a number.
    static std::optional<QString> signedAmountText(const QString &runningTotal, const QString &venueTotal,
                                                   const QString &discountRate);
    static std::optional<QString> unpaidText(const QString &signedAmount, const QString &deposit);

    // Three effective ceremonies per morning and per afternoon for a confirmed reservation.
    static constexpr int HostLimitPerHalfDay = 3;

    static const QString Failed;      // 数据处理错误，请重试
    static const QString NoOrderOpen; // 数据处理错误
    static const QString NoDeposit;   // 交预定金后可以确认定单，请输入预定金金额！
    static const QString Confirmed; // 定单录入完毕，您可以在生效单管理模块对定单信息再次修改。
    static const QString NoLongerReserved; // the order was confirmed or deleted elsewhere
    static const QString SignedAmountNotNumber;
    static const QString DepositNotNumber;
    static const QString DiscountRateNotNumber;
    static const QString RunningTotalNotNumber;

private:
    // checkStillReserved() inside a write transaction, holding the order first.
    Status holdStillReserved(qint64 orderNo);
    std::pair<QString, Bindings> searchStatement(const Search &search) const;
    static Result<Amounts> readBoxes(const Boxes &boxes);
    Status bookHosts(qint64 orderNo, const QDate &weddingDate, const QString &ceremonyTime, QString &conflict);

    TDataModule1 &m_db;
    QString m_shopId;
    bool m_isAdmin;
    const Clock &m_clock;
    OrderLines m_lines;
};
