#pragma once

#include "OrderLines.h"

#include "catalogue/CatalogueRequest.h"
#include "data/Money.h"
#include "data/Query.h"
#include "data/Result.h"

#include <QDate>
#include <QString>
#include <QTime>

class SharedDataset;
class TDataModule1;

// Processing one effective order (定单状态 "生效", "修改" or "过期"): opening it, which marks it
// viewed and brings its stored amounts and its payment rows in line with its lines; deleting a
// service; changing the signed amount, the hotel, the ceremony location and the remarks.
//
// Every action checks, inside its own write, that the order still exists: another workstation
// may have deleted it while the window showed it, and then nothing is written.
class EffectiveOrderService {
public:
    // The order's amounts as the window's amount boxes show them.
    struct Amounts {
        Money runningTotal; // 费用总计: sum(签单总价) of the order's lines
        Money venueTotal;   // the same over its venue lines (服务分类 beginning with C or c)
        Money staffTotal;   // sum(费用) of the order's staff assignments
        Money signedAmount; // 签单金额
        Money deposit;      // 定金
        Money paid;         // sum(交款金额) of the order's payments

        Money unpaid() const { return signedAmount - deposit; }
        // The payment rows' 状态: settled once the payments reach the signed amount.
        bool settled() const { return paid >= signedAmount; }
    };

    // An opened order: the customer boxes, the order data and the amounts.
    struct Order {
        qint64 orderNo = 0;
        QString groom;              // 新郎
        QString groomPhone;         // 新郎电话
        QString bride;              // 新娘
        QString bridePhone;         // 新娘电话
        QString newHome;            // 新房地址
        QString parentsHome;        // 娘家地址
        QString delegate;           // 委托人
        QString delegatePhone;      // 委托人电话
        QString hotel;              // 预定酒店
        QString location;           // 典礼位置
        QString receptionist;       // 接待员
        QString receptionistPhone;  // 接待电话
        QDate orderDate;            // 定单日期
        QDate weddingDate;          // 婚礼日期
        QTime ceremonyTime;         // 典礼时间
        QString howTheyCame;        // 来店方式
        QString remarks;            // 备注
        QString shop;               // 门店编号
        QString discountRate;       // 折扣率 in the general number format; empty when none is stored
        QString discountAuthoriser; // 折扣授权人
        Amounts amounts;
    };

    // Which signed amount opening the order keeps.
    enum class SignedAmount {
        AsStored,
        // Services were just added from the catalogue: the order is signed for the full total
        // of its lines, without the venue discount.
        FullTotal,
    };

    struct DeleteOutcome {
        bool changed = false; // false when no line was selected: nothing was written
        Amounts amounts;
    };

    explicit EffectiveOrderService(TDataModule1 &db);

    static QString linesDatasetName() { return QStringLiteral("qryddsjordermanger"); }
    SharedDataset *linesDataset();
    // Opens the lines grid's dataset on the order's lines (the placeholder line left out).
    bool loadLines(qint64 orderNo);

    // Reads the order and its sums, and in one transaction stores its running total and signed
    // amount, gives its payment rows that signed amount and their settlement state, and marks it
    // viewed. Then opens the lines grid. A failure writes nothing.
    Result<Order> open(qint64 orderNo, SignedAmount signedAmount = SignedAmount::AsStored);

    // Removes every line of the service of `line` (same 服务分类, 详细分类 and 名称) and the host
    // bookings of its 名称. The order is then signed for the full total of the lines left
    // (never below 0, no venue discount), and marked modified and viewed. Nothing happens when
    // no line is selected (编号 0). One transaction; the lines grid is read again.
    Result<DeleteOutcome> deleteService(qint64 orderNo, const OrderLineKey &line);

    // The signed amount typed by the user: the order stores it with its running total and
    // becomes unviewed (the reminders announce it again); its payment rows take the signed amount
    // and their settlement state. A text that is not an amount, or a negative one, is refused
    // before anything is written.
    Result<Amounts> changeAmounts(qint64 orderNo, const QString &signedAmountText);

    // The hotel and the ceremony location mark the order modified; the remarks do not touch its
    // states. Each value is stored exactly as typed.
    Status changeHotel(qint64 orderNo, const QString &hotel);
    Status changeLocation(qint64 orderNo, const QString &location);
    Status changeRemarks(qint64 orderNo, const QString &remarks);

    // Refuses, with OrderGone, an order whose row is gone (checked before the catalogue adds
    // services to it).
    Status checkOrderExists(qint64 orderNo);

    // 图片位置 of the service's line: the picture's path inside the media folder; empty when
    // the line has none or is gone.
    Result<QString> pictureLocation(qint64 orderNo, const OrderLineKey &line);
    // The picture's full path: the media folder followed by 图片位置 (written with either
    // separator, with or without a leading one).
    static QString picturePath(const QString &mediaFolder, const QString &location);

    static const QString OrderGone;
    static const QString SignedAmountNotNumber;
    static const QString SignedAmountNegative;
    static const QString AmountsChanged;
    static const QString HotelChanged;
    static const QString LocationChanged;
    static const QString RemarksChanged;

private:
    // The sums of the order's lines, staff and payments, with the signed amount and deposit given.
    Result<Amounts> readAmounts(qint64 orderNo, Money signedAmount, Money deposit);
    Result<Money> storedDeposit(qint64 orderNo);
    // The payment rows take the signed amount and the settlement state it gives.
    Status settlePayments(qint64 orderNo, const Amounts &amounts);
    // A single-statement change of the order row; refused when the row is gone.
    Status updateOrder(qint64 orderNo, const QString &assignments, const Bindings &values);
    // The order's total and signed amount, its 状态, and its payments settled to match.
    Status storeAmounts(qint64 orderNo, const Amounts &amounts, const QString &viewed);

    TDataModule1 &m_db;
    OrderLines m_lines;
};
