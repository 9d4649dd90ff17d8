/*
 * Reads the stock table for the two stock windows. treeNodes builds the item tree, openItems lists
 * one item or all items into a window's dataset, and search fills the stocktaking query dataset by
 * name, by over-stock, by shortage or with no filter.
 */
#include "Stock.h"

#include "data/Failure.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/Where.h"

using namespace Qt::StringLiterals;

namespace {

// The columns of each window's grid, in the order the window shows them.
const QString PurchasingColumns = u"物品名称,数量,单价,总计费用,上限数量,下限数量,状态"_s;
// The same columns as the purchasing grid, in the stocktaking window's order.
const QString StocktakingColumns = u"物品名称,单价,数量,上限数量,下限数量,状态,总计费用"_s;
// Items are listed by name, as the trees are.
const QString ByName = u" order by 物品名称"_s;

} // namespace

const QString Stock::AllItemsNode = u"库存所有物品"_s;
const QString Stock::ExportTitle = u"库存信息"_s;

Stock::Stock(TDataModule1 &db)
    : m_db(db)
{
}

Result<QStringList> Stock::treeNodes()
{
    Query items(m_db, u"select 物品名称 from kucunbiao where 物品名称 is not null and 物品名称 <> ''"_s + ByName);
    if (!items.exec())
        return databaseFailure(items.errorText());
    // The all-items node comes first; the names follow as the table holds them, with null and
    // empty names left out.
    QStringList nodes{AllItemsNode};
    for (items.first(); !items.eof(); items.next())
        nodes << items.text(u"物品名称"_s);
    return nodes;
}

SharedDataset *Stock::purchasingDataset() { return m_db.dataset(u"qrykcbadd"_s); }
SharedDataset *Stock::itemInfoDataset() { return m_db.dataset(u"qrykcbselectinfo"_s); }
SharedDataset *Stock::queryDataset() { return m_db.dataset(u"qrykcbselect"_s); }

Status Stock::openItems(SharedDataset *dataset, const QString &columns, const QString &node)
{
    Where where(m_db.dialect());
    // The all-items node adds no condition, so every row is listed; any other node lists only the
    // rows with exactly that name.
    if (node != AllItemsNode)
        where.equals(u"物品名称"_s, node);
    if (!dataset->open(u"select "_s + columns + u" from kucunbiao "_s + where.text() + ByName, where.bindings()))
        return databaseFailure(dataset->errorText());
    return {};
}

Status Stock::listForPurchasing(const QString &node) { return openItems(purchasingDataset(), PurchasingColumns, node); }

Status Stock::showItemInfo(const QString &node) { return openItems(itemInfoDataset(), StocktakingColumns, node); }

Status Stock::search(Filter filter, const QString &typedName)
{
    Where where(m_db.dialect());
    QString condition;
    switch (filter) {
    case Filter::Name:
        where.containsNoCase(u"物品名称"_s, typedName.trimmed());
        condition = where.text();
        break;
    case Filter::OverStock:
        // The comparisons are strict, so an item at its limit appears in neither list. A row with
        // a null quantity or limit compares as unknown in SQL and is left out.
        condition = u"where 数量 > 上限数量"_s;
        break;
    case Filter::Shortage:
        condition = u"where 数量 < 下限数量"_s;
        break;
    case Filter::All:
        break;
    }
    SharedDataset *dataset = queryDataset();
    // Only the name filter adds a condition to where; the fixed conditions use no bindings.
    if (!dataset->open(u"select "_s + StocktakingColumns + u" from kucunbiao "_s + condition + ByName,
                       where.bindings()))
        return databaseFailure(dataset->errorText());
    return {};
}
