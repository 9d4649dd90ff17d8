#pragma once

#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/WorkbookExport.h"
#include "stats/NeededGoods.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QStringList>

using namespace Qt::StringLiterals;

// Allocation lines of both kinds around May 2026, for the needed-goods lists.
//
// In the kind's own table: 玫瑰 for order 7 (05-01) and order 8 (05-31), 5 pieces each costing 0.1
// and 0.2 in all, 花泥 for order 9 (05-20), and one line on either side of May (order 6 on 04-30,
// order 10 on 06-01). In the other kind's table one line of May (彩带), which neither list shows.

using NeededKind = NeededGoods::Kind;

inline QString neededTable(NeededKind kind)
{
    return kind == NeededKind::Flowers ? u"dingdanhuacaibiao"_s : u"dingdanwupinbiao"_s;
}

inline NeededKind otherKind(NeededKind kind)
{
    return kind == NeededKind::Flowers ? NeededKind::Consumables : NeededKind::Flowers;
}

inline void addNeeded(TDataModule1 &db, NeededKind kind, qint64 orderNo, const QDate &wedding, const QString &item,
                      const QString &quantity, const QString &unitPrice, const QString &total)
{
    const bool added =
        execute(db,
                u"insert into "_s + neededTable(kind)
                    + u" (定单号, 服务分类, 详细分类, 服务名称, 物品名称, 数量, 单价, 总价, 婚礼日期, 门店编号) "_s
                      u"values (:orderNo, 'A布置', '拱门', '森林', :item, :quantity, :unitPrice, :total, "_s
                      u":wedding, '01')"_s,
                {{u"orderNo"_s, orderNo},
                 {u"item"_s, item},
                 {u"quantity"_s, quantity},
                 {u"unitPrice"_s, unitPrice},
                 {u"total"_s, total},
                 {u"wedding"_s, wedding}});
    if (!added)
        qFatal("cannot add an allocation line");
}

inline void addMayAllocations(TDataModule1 &db, NeededKind kind)
{
    addNeeded(db, kind, 6, QDate(2026, 4, 30), u"玫瑰"_s, u"1"_s, u"1"_s, u"1"_s);
    addNeeded(db, kind, 8, QDate(2026, 5, 31), u"玫瑰"_s, u"5"_s, u"0.04"_s, u"0.2"_s);
    addNeeded(db, kind, 7, QDate(2026, 5, 1), u"玫瑰"_s, u"5"_s, u"0.02"_s, u"0.1"_s);
    addNeeded(db, kind, 9, QDate(2026, 5, 20), u"花泥"_s, u"2"_s, u"6.5"_s, u"13"_s);
    addNeeded(db, kind, 10, QDate(2026, 6, 1), u"花泥"_s, u"1"_s, u"1"_s, u"1"_s);
    addNeeded(db, otherKind(kind), 7, QDate(2026, 5, 10), u"彩带"_s, u"3"_s, u"1"_s, u"3"_s);
}

// The shown texts of a model's column, top to bottom.
inline QStringList columnTexts(const QAbstractItemModel *model, const QString &title)
{
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() != title)
            continue;
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, c).data().toString();
    }
    return texts;
}

// Each row of a model as its texts joined by "|".
inline QStringList rowTexts(const QAbstractItemModel *model)
{
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}
