#pragma once

#include "CatalogueRequest.h"
#include "ServiceKey.h"
#include "data/Money.h"
#include "data/Query.h"
#include "data/Result.h"
#include "orders/OrderLines.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

class Clock;
class SharedDataset;
class TDataModule1;

// Putting services from the catalogue into an order: preparing the catalogue window for its
// mode, writing a chosen service as an order line (and a host's booking), and removing a line.
//
// Order numbers and line numbers are always read from the database at the moment a row is
// written, inside a write transaction: SQLite takes its write lock at the start of it, and on
// PostgreSQL the unique key on (定单号, 编号) turns a clash with another workstation into a
// retry with the next number. So two workstations never share an order or a line number.
class OrderingService {
public:
    // The statements the lines grids are opened with.
    enum class LinesSql {
        Ordered,      // by 编号: a new order
        Plain,        // reloading the grid for an order
        WithDateTime, // with 婚礼日期 and 典礼时间: an existing order
        Reservation,  // the reservation window's columns, after one of its lines was replaced
    };
    static QString linesSql(LinesSql which);
    // The catalogue's and order entry's lines grid, and the reservation window's.
    static QString linesDatasetName() { return QStringLiteral("qryddsjb"); }
    static QString reservationLinesDatasetName() { return QStringLiteral("qryddsjyudingorder"); }

    // Which of the lower part's finishing buttons a mode shows; the others are hidden.
    struct LowerButtons {
        bool btntxdd = false;  // 填写定单信息
        bool btnyddd = false;  // 提交预定的服务
        bool btnsxdgl = false; // 提交预定的服务 (effective orders)
    };
    static LowerButtons buttonsFor(int mode);

    struct Preparation {
        bool prepared = false; // false for a mode that prepares nothing
        qint64 orderNo = 0;    // edtorderid: the order lines are written to and listed for
        qint64 newOrderNo = 0; // mode 0: the number just taken
        int lineCounter = 0;   // highest 编号 of the order
        QString runningTotal;  // edtfyzj
        Money venueTotal;      // the order's venue lines, so a hand-over never carries another order's
        LinesSql grid = LinesSql::WithDateTime;
        LowerButtons buttons;
    };

    // What the selection box holds when "选择该服务" is pressed.
    struct ServiceChoice {
        QStringList nodePath; // texts from the top node down to the selected node; empty when none
        QString name;         // EdtFilename
        QString unitPrice;    // EdtFileprice
        QString quantity;     // edtfilecount
        QString remark;       // MemoFile
        QString selectedFile; // full path of the selected picture or file; empty after a category click
    };

    struct ChoiceOutcome {
        bool added = false;     // a line was written
        QString refusal;        // the host check's message when it refused (the service is not added)
        int lineNo = 0;         // 编号 of the new line
        CatalogueResult result; // the order's totals after the change, for the window and its opener;
                                // after a refusal too, as a replaced line's removal stands
    };

    struct RemovalOutcome {
        bool removed = false; // false when no line was pointed at: nothing changed
        CatalogueResult result;
        int rowToSelect = -1; // the grid row that now holds the removed line's position, -1 when none
    };

    OrderingService(TDataModule1 &db, QString shopId, const Clock &clock);

    // Prepares the window for request.mode in one transaction (mode 0 takes a new order number
    // and reserves it with its placeholder line). Failure: "数据处理失败，请重试".
    Result<Preparation> prepare(const CatalogueRequest &request);

    // Writes the selection as a line of `context.orderNo` the way context.mode asks, in one
    // transaction. A refused host check commits what was done before it and reports the refusal.
    // A price or quantity that is not a number is refused before anything is written.
    Result<ChoiceOutcome> chooseService(const CatalogueRequest &context, const ServiceChoice &choice,
                                        const QString &mediaFolder);

    // Removes the line last clicked (all lines of a host go, with the host's bookings), in one
    // transaction. `row` is the line's position in the grid. Failure: "数据处理错误，请重试".
    Result<RemovalOutcome> removeCurrentLine(qint64 orderNo, const OrderLineKey &line, int row);

    // The order's running and venue totals.
    Result<CatalogueResult> totals(qint64 orderNo);

    // The shared lines dataset the catalogue and order entry grids show, opened for an order.
    SharedDataset *linesDataset();
    bool loadLines(LinesSql which, qint64 orderNo);
    // The reservation window's lines dataset, opened for an order.
    bool loadReservationLines(LinesSql which, qint64 orderNo);

    static const QString Failed;        // 数据处理失败，请重试
    static const QString RemovalFailed; // 数据处理错误，请重试
    static const QString PriceNotNumber;
    static const QString QuantityNotNumber;

private:
    struct LineRow;
    Result<int> highestLineNo(qint64 orderNo);
    // The number for an order's next line, taken for this transaction: above every line it
    // has and every number it ever gave, so a removed line's number is never given again.
    Result<int> claimLineNo(qint64 orderNo);
    Result<qint64> reserveNewOrderNo();
    Result<int> appendLine(const LineRow &line);
    Status appendBooking(const CatalogueRequest &context, const QString &name);
    Result<Money> raiseEffectiveOrder(qint64 orderNo, Money runningTotal, Money addedAmount);

    TDataModule1 &m_db;
    QString m_shopId;
    const Clock &m_clock;
    OrderLines m_lines;
};

// 图片位置 of a line: the selected file relative to the media folder, beginning with "/"
// (for example "/A婚车/奔驰/奔驰￥800.jpg"); empty when no file is selected. "/" is the one
// separator Qt accepts on every platform, so mediaFolder + 图片位置 opens the file wherever the
// program runs. A file outside the media folder keeps its full path.
QString pictureLocation(const QString &mediaFolder, const QString &selectedFile);
