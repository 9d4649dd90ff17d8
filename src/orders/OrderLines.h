#pragma once

#include "catalogue/CatalogueRequest.h"
#include "data/Money.h"
#include "data/Result.h"

#include <QString>

class SharedDataset;
class TDataModule1;

// An order's service lines (dingdanshujubiao) as the catalogue, order entry and the reservation
// window share them: the statements their grids are opened with, the order's totals, and
// removing lines together with the host bookings of their name. Lists never show the
// placeholder line (编号 0) that keeps a new order's number taken. Writes run inside the
// caller's transaction.
class OrderLines {
public:
    // The grids' columns. All show the same service columns (服务分类 … 签单总价) in the middle;
    // they differ in where 定单号 and 编号 stand and whether the date and time are shown.
    enum class Columns {
        Catalogue,             // 定单号,编号, … ,门店编号,备注: the catalogue and order entry grids
        CatalogueWithDateTime, // the same with 婚礼日期,典礼时间 before 门店编号
        Reservation,           // 定单号, … ,门店编号,编号,备注: the reservation window
        LineNoFirst, // 编号, … ,门店编号,定单号,备注: the reservation window after a cancellation
    };
    enum class Order { AsStored, ByLineNo };
    // The select of one order's lines (bound as :orderNo).
    static QString selectSql(Columns columns, Order order);

    struct Totals {
        Money running;        // sum(签单总价) of the order
        Money venue;          // the same over its venue lines (服务分类 beginning with C or c)
        bool noLines = false; // no line carries a total (the sum is null)
    };

    // Failures carry `failureMessage`, the text the calling window shows.
    OrderLines(TDataModule1 &db, QString failureMessage);

    // Opens a lines grid's dataset with `sql` (from selectSql) for the order.
    static bool open(SharedDataset *dataset, const QString &sql, qint64 orderNo);

    Result<Totals> totals(qint64 orderNo);
    // How many lines the grids list.
    Result<int> count(qint64 orderNo);

    // The line the user removes (by its 编号) and, for a host, every line of that host (same
    // 服务分类, 详细分类 and 名称): a host is one service however often it was chosen. The
    // bookings of the line's 名称 go with them.
    Status removeLine(qint64 orderNo, const OrderLineKey &line);
    // What removeLine would take away: the sum of those lines' 签单总价, 0 when none is left.
    Result<Money> totalOfLine(qint64 orderNo, const OrderLineKey &line);

    // The line a catalogue choice replaces: every line with its 服务分类, 详细分类 and 名称, or
    // with `byLineNo` only the one that also has its 编号; and the bookings of its 名称.
    Status removeReplacedLine(qint64 orderNo, const OrderLineKey &line, bool byLineNo);

private:
    // Both removals first make sure the order's mark holds its highest line number.
    Status keepHighestLineNo(qint64 orderNo);
    Status removeBookings(qint64 orderNo, const QString &name);
    Error failure(const QString &detail) const;

    TDataModule1 &m_db;
    QString m_failureMessage;
};
