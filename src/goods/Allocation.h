#pragma once

#include "catalogue/CatalogueRequest.h"
#include "data/Money.h"
#include "data/Result.h"
#include "orders/CustomerBlock.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

class SharedDataset;
class TDataModule1;

// Goods attached to the service lines of an effective order: consumables (dingdanwupinbiao,
// expense type "耗材支出") or flower materials (dingdanhuacaibiao, "花材支出"). The two kinds work
// alike and differ only in their tables, so one class serves both.
//
// Each allocation is one row for the order, one expense line and the quantity taken out of
// stock; removing it deletes both and puts the quantity back. Stock changes are made in SQL
// (数量 = 数量 - ?), so two workstations allocating the same item at once lose nothing. Stock may
// go negative; an item without a stock row is allocated and removed without any stock change.
class Allocation {
public:
    enum class Kind { Consumables, Flowers };

    // Services whose 详细分类 holds "花" (in any letter case) need flowers, all others consumables.
    static Kind kindOf(const QString &detail);

    // What the goods record of the line says of one needed item, as the boxes show it: "0" for
    // a null quantity or price.
    struct Needed {
        QString quantity;
        QString unitPrice;
    };

    // An allocation row clicked in the list; empty when none is clicked.
    struct Row {
        QString category;    // 服务分类
        QString serviceName; // 服务名称
        QString item;        // 物品名称
        qint64 quantity = 0; // 数量, 0 when null
        bool isEmpty() const { return item.isEmpty() && serviceName.isEmpty(); }
    };

    // One allocation, with the values already checked (parseQuantity, parseUnitPrice).
    struct Request {
        qint64 orderNo = 0;
        OrderLineKey line; // the service line the goods serve
        QString item;      // 物品名称
        int quantity = 0;
        Money unitPrice;
        QString shopId; // the logged-on shop, written into the allocation row
        QDate today;    // the expense line's date
    };

    // The customer block of the tab's export.
    using Customer = OrderCustomer;

    Allocation(TDataModule1 &db, Kind kind);

    Kind kind() const { return m_kind; }
    static QString datasetName(Kind kind);
    // The list grid's dataset (qryddwpb / qryddwpb1).
    SharedDataset *dataset();

    // The items the goods records of the line's service list, in the records' order, empty
    // names left out.
    Result<QStringList> neededItems(const OrderLineKey &line);
    // Quantity and unit price of one needed item of the line's service.
    Result<Needed> needed(const OrderLineKey &line, const QString &item);

    // The list shows the line's allocations / all allocations of the order.
    bool showLine(qint64 orderNo, const OrderLineKey &line);
    bool showAll(qint64 orderNo);
    // Sum of 总价 of the line's / the order's allocations; 0 when there are none.
    Result<Money> lineTotal(qint64 orderNo, const OrderLineKey &line);
    Result<Money> orderTotal(qint64 orderNo);

    // A typed quantity: a whole number from 1 to MaxQuantity.
    static Result<int> parseQuantity(const QString &text);
    // The goods record's unit price: an amount from 0 to MaxUnitPrice yuan.
    static Result<Money> parseUnitPrice(const QString &text);

    // In one transaction: the allocation row, the expense line, the order "生效" again and the
    // stock lowered. The list then shows the line's allocations; returns their total.
    Result<Money> allocate(const Request &request);

    // In one transaction: every allocation row of the clicked row's item for its service and the
    // item's expense lines of the order go, and the clicked row's quantity goes back into stock
    // (only when rows were deleted, so removing twice returns nothing twice). The list then shows
    // all allocations of the order (`all`) or the line's; returns the total of what it shows.
    Result<Money> remove(qint64 orderNo, const Row &row, const OrderLineKey &line, bool all);

    // The row at `index` of the list; empty when there is none.
    Row rowAt(int index);

    Result<Customer> customer(qint64 orderNo);

    static constexpr int MaxQuantity = 32767;
    static const Money MaxUnitPrice;

    static const QString NoItemConsumables;
    static const QString NoItemFlowers;
    static const QString NoLine;
    static const QString NoRow;
    static const QString QuantityInvalid;
    static const QString UnitPriceInvalid;
    static const QString ExpenseConsumables;
    static const QString ExpenseFlowers;

    QString noItemMessage() const { return m_kind == Kind::Flowers ? NoItemFlowers : NoItemConsumables; }

private:
    QString table() const;
    QString expenseKind() const { return m_kind == Kind::Flowers ? ExpenseFlowers : ExpenseConsumables; }
    Result<Money> sum(const QString &condition, qint64 orderNo, const OrderLineKey *line);

    TDataModule1 &m_db;
    Kind m_kind;
};
