#pragma once

#include "data/Result.h"
#include "data/WorkbookExport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <utility>

class TDataModule1;

// The couple and the ceremony of an order as the order's workbooks head them.
struct OrderCustomer {
    QString groom, groomPhone, bride, bridePhone, hotel, location;
    QDate weddingDate;
    QTime ceremonyTime;
};

// The order's couple and ceremony; refused with EffectiveOrderService::OrderGone when the order
// is gone.
Result<OrderCustomer> readOrderCustomer(TDataModule1 &db, qint64 orderNo);

// The header block of an order's workbooks (service lines, goods, flowers, staff): groom and
// bride with their phones in rows 3 and 4, wedding date, ceremony time and place in rows 5 to 7.
inline QList<WorkbookCell> customerBlockCells(const OrderCustomer &customer)
{
    return {
        {3, 2, QStringLiteral("新郎：") + customer.groom},
        {3, 6, QStringLiteral("电话：") + customer.groomPhone},
        {4, 2, QStringLiteral("新娘：") + customer.bride},
        {4, 6, QStringLiteral("电话：") + customer.bridePhone},
        {5, 2, QStringLiteral("婚礼日期：") + customer.weddingDate.toString(Qt::ISODate)},
        {6, 2, QStringLiteral("典礼时间：") + customer.ceremonyTime.toString(QStringLiteral("HH:mm:ss"))},
        {7, 2, QStringLiteral("典礼位置：") + customer.hotel + u' ' + customer.location},
    };
}

// A list of an order's goods or staff saved with its customer: `name` as sheet name and bold
// title in B1, the header block, the list's column titles in row 9 and its records from row 10,
// and `totalLine` two rows below the last record.
inline WorkbookLayout customerListLayout(const QString &name, const OrderCustomer &customer, WorkbookSection list,
                                         const QString &totalLine)
{
    WorkbookLayout layout;
    layout.sheetName = name;
    layout.title = name;
    layout.titleRow = 1;
    layout.titleColumn = 2;
    layout.cells = customerBlockCells(customer);
    layout.titlesRow = 9;
    layout.recordsRow = 10;
    layout.firstColumn = 2;
    layout.sections = {std::move(list)};
    layout.lines = {{2, 2, totalLine, false}};
    return layout;
}
