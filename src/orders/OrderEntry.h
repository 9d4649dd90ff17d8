#pragma once

#include "catalogue/CatalogueRequest.h"
#include "catalogue/OrderingService.h"
#include "data/Money.h"
#include "data/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

class Clock;
class TDataModule1;

// Everything the order entry window holds, as the user sees it: texts as typed, dates and the
// ceremony time as picked. Fields the window keeps out of sight carry their defaults.
struct OrderForm {
    qint64 orderNo = 0;         // edtDDBH: the number the catalogue took
    QString groom;              // EdtXL → 新郎
    QString bride;              // EdtXN → 新娘
    QString groomPhone;         // EdtXLDH → 新郎电话
    QString bridePhone;         // EdtXNDH → 新娘电话
    QDate weddingDate;          // dtpHLRQ → 婚礼日期
    QTime ceremonyTime;         // dtpDLSJ → 典礼时间
    QString receptionist;       // edtJD → 接待员
    QString receptionPhone;     // edtJDDH → 接待电话
    QString arrivalWay = QStringLiteral("网络搜索"); // cbbLDFS → 来店方式
    QString remark;             // mmo1 → 备注
    QString newHomeAddress;     // edtXFDZ → 新房地址
    QString familyAddress;      // edtNJDZ → 娘家地址
    QString hotel;              // edtJDMC → 预定酒店
    QString ceremonyPlace;      // edtDLWZ → 典礼位置
    QDate appointmentDate;      // dtpYD → 进店日期 and 定单日期
    QString client;             // edtWTR → 委托人
    QString clientPhone;        // edtWTDH → 委托人电话
    QString runningTotal = QStringLiteral("0"); // edtFYZJ → 费用总计
    QString signedAmount;       // edtQDJE → 签单金额
    QString deposit = QStringLiteral("0");      // edtYFJE → 定金
    QString unpaidAmount;       // edtWFJE (not stored)
    QString discountRate = QStringLiteral("100"); // edtZKL → 折扣率
    QString discountAuthoriser; // edtSQR → 折扣授权人
    QString venueTotal = QStringLiteral("0");   // edtxcfy (not stored)

    // The form after a save: the customer's fields empty, dates today, no discount, no deposit.
    // The amounts, the ceremony time, 来店方式 and the remark stay as they were.
    OrderForm cleared(const QDate &today) const;
};

// The order entry window's amounts, from the texts in its boxes. A text that is not a number
// yet (half typed) gives nothing, and the box it would go to keeps its value.
namespace OrderEntryAmounts {
// 签单金额: "0" while no service is chosen; otherwise the total with the venue lines discounted.
std::optional<QString> signedAmount(const QString &runningTotal, const QString &venueTotal,
                                    const QString &discountRate);
// 未付金额 = 签单金额 − 定金.
std::optional<QString> unpaidAmount(const QString &signedAmount, const QString &deposit);
} // namespace OrderEntryAmounts

// Saving the order entered in the order entry window: the checks, the duplicate-customer test,
// the order row as a reservation or as an effective order with its deposit payment, contract
// row and host bookings; and removing one of its lines.
class OrderEntryService {
public:
    enum class SaveKind { Reservation, Effective };

    // The form's amounts as numbers, read once by validate().
    struct Amounts {
        Money runningTotal;
        Money signedAmount;
        Money deposit; // 0 for a reservation, whatever was typed
        qint64 discountRate = 100;
    };

    // A form that passed validate(): trimmed names and phones, its amounts read, and how it is
    // to be saved.
    struct CheckedOrder {
        OrderForm form;
        SaveKind kind = SaveKind::Reservation;
        Amounts amounts;
    };

    struct Removal {
        bool removed = false;
        CatalogueResult totals;
        int rowToSelect = -1;
    };

    OrderEntryService(TDataModule1 &db, QString shopId, const Clock &clock);

    // The checks made before the database is asked: both names, at least one phone, phones of
    // at most 12 characters, amounts that read as numbers, and for an effective order a deposit.
    // What passes is what save() writes.
    static Result<CheckedOrder> validate(const OrderForm &form, SaveKind kind);

    // Whether an order of any state already holds this couple with one of the typed phones
    // (either phone may match either stored phone). Fails only when the database does.
    Result<bool> customerRecorded(const OrderForm &form);

    // Saves the order as a reservation or as an effective order, as it was checked: the duplicate
    // test runs again inside the one write transaction, which then writes everything; the value
    // is the message the user is shown on success. A failure carries the user's message; only a
    // host refusal of an effective order leaves anything changed (the lines' and bookings' date
    // and time, and the bookings back to "预定"), never an order row.
    Result<QString> save(const CheckedOrder &order);

    // Removes the line last clicked in the window's grid (all lines of a host and its bookings)
    // and reloads the grid. row is the line's grid row. Failure: "数据处理失败，请重试".
    Result<Removal> removeLine(qint64 orderNo, const OrderLineKey &line, int row);

    // The order's lines in the shared grid dataset, as the order entry window reloads them.
    bool reloadLines(qint64 orderNo);

    static constexpr int PhoneMaxLength = 12;

    static const QString NamesMissingReservation;
    static const QString NamesMissingEffective;
    static const QString PhoneMissing;
    static const QString PhoneTooLong;
    static const QString DepositMissing;
    static const QString DepositNotNumber;
    static const QString DepositNegative;
    static const QString SignedAmountNotNumber;
    static const QString SignedAmountNegative;
    static const QString DiscountNotValid;
    static const QString RunningTotalNotNumber;
    static const QString CustomerRecorded;
    static const QString ReservationSaved;
    static const QString EffectiveSaved;
    static const QString SaveFailed;    // 数据处理错误，请重试
    static const QString RemovalFailed; // 数据处理失败，请重试

private:
    static Result<Amounts> readAmounts(const OrderForm &form, SaveKind kind);
    Result<QString> saveReservation(const CheckedOrder &order);
    Result<QString> saveEffective(const CheckedOrder &order);
    Status appendOrderRow(const OrderForm &form, const Amounts &amounts, SaveKind kind);
    Status setLinesDateTime(const OrderForm &form);
    Result<QStringList> hostsOfOrder(const OrderForm &form);

    TDataModule1 &m_db;
    QString m_shopId;
    const Clock &m_clock;
    OrderingService m_ordering;
};
