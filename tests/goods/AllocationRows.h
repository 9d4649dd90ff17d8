#pragma once

#include "DbRows.h"

#include "catalogue/CatalogueRequest.h"
#include "data/RowEditor.h"

#include <QTest>

// Goods records and stock rows the allocation tests start from, written directly.

// A goods record (fenleibiao): `item` is needed by the service, `quantity` and `unitPrice` may be
// null (an invalid QVariant writes nothing).
inline void addGoodsRecord(TDataModule1 &db, const OrderLineKey &service, const QString &item, const QVariant &quantity,
                           const QVariant &unitPrice)
{
    RowEditor row = RowEditor::append(db, u"fenleibiao"_s);
    row.set(u"服务分类"_s, service.category).set(u"详细分类"_s, service.detail).set(u"名称"_s, service.name);
    row.set(u"所需物品"_s, item);
    if (quantity.isValid())
        row.set(u"数量"_s, quantity);
    if (unitPrice.isValid())
        row.set(u"单价"_s, unitPrice);
    const Status posted = row.post();
    if (!posted)
        qFatal("cannot add a goods record: %s", qPrintable(posted.error().detail));
}

// A stock row (kucunbiao) of `item`; an invalid `quantity` leaves 数量 null.
inline void addStock(TDataModule1 &db, const QString &item, const QVariant &quantity)
{
    RowEditor row = RowEditor::append(db, u"kucunbiao"_s);
    row.set(u"物品名称"_s, item);
    if (quantity.isValid())
        row.set(u"数量"_s, quantity);
    const Status posted = row.post();
    if (!posted)
        qFatal("cannot add a stock row: %s", qPrintable(posted.error().detail));
}

// The item's stock as text: "" when 数量 is null, "<none>" when the item has no stock row.
inline QString stockOf(TDataModule1 &db, const QString &item)
{
    return value(db, u"select 数量 from kucunbiao where 物品名称=:i"_s, {{u"i"_s, item}});
}

// Every row of the tables an allocation writes, in a fixed order, to show that nothing changed.
inline QString allocationSnapshot(TDataModule1 &db)
{
    return snapshot(db, {u"select * from dingdanbiao order by 定单号"_s,
                         u"select * from dingdanwupinbiao order by 定单号, 服务名称, 物品名称, 数量"_s,
                         u"select * from dingdanhuacaibiao order by 定单号, 服务名称, 物品名称, 数量"_s,
                         u"select * from dingdanzhichufeiyongbiao order by 定单号, 名称, 数量"_s,
                         u"select * from kucunbiao order by 物品名称"_s});
}
