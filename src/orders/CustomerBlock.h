#pragma once

#include "data/WorkbookExport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

// The couple and the ceremony of an order as the order's workbooks head them.
struct OrderCustomer {
    QString groom, groomPhone, bride, bridePhone, hotel, location;
    QDate weddingDate;
    QTime ceremonyTime;
};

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
