#pragma once

#include "data/Result.h"

#include <QString>
#include <QStringList>

class SharedDataset;
class TDataModule1;

// The stock of goods (kucunbiao): one row per goods name with its quantity on hand, prices and
// upper and lower limits. The purchasing and stocktaking windows list it through these reads;
// an item is over-stocked when 数量 > 上限数量 and short when 数量 < 下限数量, never at a limit.
class Stock {
public:
    explicit Stock(TDataModule1 &db);

    // The first node of both stock trees; choosing it lists every item.
    static const QString AllItemsNode;
    static const QString ExportTitle;

    // What the stocktaking query lists.
    enum class Filter {
        Name,      // the name contains the typed text (letter case, %, _ and quotes taken as typed)
        OverStock, // 超储
        Shortage,  // 缺货
        All,       // 全部
    };

    // The tree of a stock window: "库存所有物品", then each goods name in stock once, by name.
    Result<QStringList> treeNodes();

    // The purchasing window's grid (qrykcbadd): every item for the first node, else the node's item.
    SharedDataset *purchasingDataset();
    Status listForPurchasing(const QString &node);

    // The stocktaking window's grid: one dataset for the tree (qrykcbselectinfo) and one for the
    // query button (qrykcbselect), as the grid is bound to either.
    SharedDataset *itemInfoDataset();
    SharedDataset *queryDataset();
    Status showItemInfo(const QString &node);
    Status search(Filter filter, const QString &typedName = {});

private:
    Status openItems(SharedDataset *dataset, const QString &columns, const QString &node);

    TDataModule1 &m_db;
};
