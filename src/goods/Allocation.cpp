/*
 * Manages the items allocated to a service line of an order. Each item is kept in one of two
 * tables, one for flowers and one for consumables, and the Kind given at construction picks the
 * table, its shared dataset and the expense category used. Lookups in fenleibiao supply the needed
 * items and their default quantity and unit price. allocate validates a request, then within one
 * write transaction adds the allocation row and a matching expense line, marks the order effective
 * and lowers the stock. remove undoes this for a clicked row. After a successful change, both
 * methods reload the dataset for the line (or the whole order) and return the recomputed total.
 */
#include "Allocation.h"

#include "data/Failure.h"
#include "data/Number.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"
#include "orders/EffectiveOrderList.h"
#include "orders/EffectiveOrderService.h"

#include <cmath>

using namespace Qt::StringLiterals;

// This is 100,000,000 in whole units held as cents: 100,000,000 × 100 = 10,000,000,000. The qint64
// cast keeps the product from overflowing int.
const Money Allocation::MaxUnitPrice = Money::fromCents(qint64(100'000'000) * 100);

const QString Allocation::NoItemConsumables = u"请先选择所需物品"_s;
const QString Allocation::NoItemFlowers = u"请先选择所需要的物品"_s;
const QString Allocation::NoLine = u"请先在订购服务明细中选择服务项目"_s;
const QString Allocation::NoRow = u"请先在列表中选择要删除的物品"_s;
const QString Allocation::QuantityInvalid = u"所需数量必须是1到32767之间的整数，请重新填写。"_s;
const QString Allocation::UnitPriceInvalid =
    u"该物品的单价不是0到100000000之间的数字，请在服务信息录入中改正后再选择。"_s;
const QString Allocation::ExpenseConsumables = u"耗材支出"_s;
const QString Allocation::ExpenseFlowers = u"花材支出"_s;

namespace {

// This condition is appended after the 定单号 condition and uses the detail, category and name
// bindings from lineBindings.
const QString LineCondition = u" and 详细分类=:detail and 服务分类=:category and 服务名称=:name"_s;

Bindings lineBindings(qint64 orderNo, const OrderLineKey &line)
{
    return {
        {u"orderNo"_s, orderNo}, {u"detail"_s, line.detail}, {u"category"_s, line.category}, {u"name"_s, line.name}};
}

// A line counts as chosen when either its category or its name is set; a detail alone does not
// count.
bool hasLine(const OrderLineKey &line) { return !line.category.isEmpty() || !line.name.isEmpty(); }

} // namespace

Allocation::Kind Allocation::kindOf(const QString &detail)
{
    // Any detail containing "花" gives Flowers; every other detail, the empty one included, gives
    // Consumables.
    return detail.contains(u"花"_s, Qt::CaseInsensitive) ? Kind::Flowers : Kind::Consumables;
}

Allocation::Allocation(TDataModule1 &db, Kind kind)
    : m_db(db)
    , m_kind(kind)
{
}

QString Allocation::datasetName(Kind kind) { return kind == Kind::Flowers ? u"qryddwpb1"_s : u"qryddwpb"_s; }

SharedDataset *Allocation::dataset() { return m_db.dataset(datasetName(m_kind)); }

QString Allocation::table() const { return m_kind == Kind::Flowers ? u"dingdanhuacaibiao"_s : u"dingdanwupinbiao"_s; }

// Rows come back in rid order, and empty item names are skipped, so the list may be shorter than
// the row count.
Result<QStringList> Allocation::neededItems(const OrderLineKey &line)
{
    Query records(m_db, u"select 所需物品 from fenleibiao where 服务分类=:category and 详细分类=:detail and "
                        "名称=:name order by rid"_s);
    records.bind(u"category"_s, line.category).bind(u"detail"_s, line.detail).bind(u"name"_s, line.name);
    if (!records.exec())
        return databaseFailure(records.errorText());
    QStringList items;
    for (bool more = records.first(); more; more = records.next()) {
        const QString item = records.text(u"所需物品"_s);
        if (!item.isEmpty())
            items << item;
    }
    return items;
}

Result<Allocation::Needed> Allocation::needed(const OrderLineKey &line, const QString &item)
{
    Query record(m_db, u"select 数量,单价 from fenleibiao where 服务分类=:category and 详细分类=:detail and "
                       "名称=:name and 所需物品=:item order by rid"_s);
    record.bind(u"category"_s, line.category)
        .bind(u"detail"_s, line.detail)
        .bind(u"name"_s, line.name)
        .bind(u"item"_s, item);
    if (!record.exec())
        return databaseFailure(record.errorText());
    // "0" stands in for a missing row or a null field. Only the first matching row, by rid, is
    // used.
    Needed needed{u"0"_s, u"0"_s};
    if (record.first()) {
        if (!record.isNull(u"数量"_s))
            needed.quantity = record.text(u"数量"_s);
        if (!record.isNull(u"单价"_s))
            needed.unitPrice = record.text(u"单价"_s);
    }
    return needed;
}

bool Allocation::showLine(qint64 orderNo, const OrderLineKey &line)
{
    // Reloads the shared dataset in place, so any grid showing it follows the change.
    return dataset()->open(u"select * from "_s + table() + u" where 定单号=:orderNo"_s + LineCondition,
                           lineBindings(orderNo, line));
}

bool Allocation::showAll(qint64 orderNo)
{
    return dataset()->open(u"select * from "_s + table() + u" where 定单号=:orderNo order by 服务名称, 物品名称"_s,
                           {{u"orderNo"_s, orderNo}});
}

Result<Money> Allocation::sum(const QString &condition, qint64 orderNo, const OrderLineKey *line)
{
    // With no line given, the condition is empty and only orderNo is bound; with a line, all four
    // names of lineBindings are bound to match LineCondition.
    Query total(m_db, u"select sum(总价) as hczj from "_s + table() + u" where 定单号=:orderNo"_s + condition);
    for (const auto &[name, value] : line ? lineBindings(orderNo, *line) : Bindings{{u"orderNo"_s, orderNo}})
        total.bind(name, value);
    // An exec failure or a missing result row is reported as a database failure.
    if (!total.exec() || !total.first())
        return databaseFailure(total.errorText());
    return Money::fromNumber(total.value(u"hczj"_s));
}

Result<Money> Allocation::lineTotal(qint64 orderNo, const OrderLineKey &line)
{
    return sum(LineCondition, orderNo, &line);
}

Result<Money> Allocation::orderTotal(qint64 orderNo) { return sum(QString(), orderNo, nullptr); }

Result<int> Allocation::parseQuantity(const QString &text)
{
    const std::optional<double> number = parseNumber(text);
    // Only whole numbers within range pass: "3" gives 3, "2.5" fails the floor test, and "0" fails
    // the lower bound.
    if (!number || *number != std::floor(*number) || *number < 1 || *number > MaxQuantity)
        return Error{QuantityInvalid, u"quantity out of range: "_s + text, ErrorKind::Input};
    return int(*number);
}

Result<Money> Allocation::parseUnitPrice(const QString &text)
{
    const std::optional<Money> price = Money::parse(text);
    // A price below the default Money or above MaxUnitPrice is rejected, matching the 0 to
    // 100000000 range in the message.
    if (!price || *price < Money() || *price > MaxUnitPrice)
        return Error{UnitPriceInvalid, u"unit price out of range: "_s + text, ErrorKind::Input};
    return *price;
}

Result<Money> Allocation::allocate(const Request &request)
{
    // Input checks run before the transaction opens, so bad input never touches the database.
    if (request.item.isEmpty())
        return Error{noItemMessage(), u"no item chosen"_s, ErrorKind::Input};
    if (request.orderNo <= 0 || !hasLine(request.line))
        return Error{NoLine, u"no service line chosen"_s, ErrorKind::Input};
    if (request.quantity < 1 || request.quantity > MaxQuantity)
        return Error{QuantityInvalid, u"quantity out of range: %1"_s.arg(request.quantity), ErrorKind::Input};
    if (request.unitPrice < Money() || request.unitPrice > MaxUnitPrice)
        return Error{UnitPriceInvalid, u"unit price out of range: "_s + request.unitPrice.toString(), ErrorKind::Input};

    // Every return below that comes before commit leaves this transaction uncommitted.
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());

    // A failed hold is returned unchanged, keeping its own message and kind.
    if (const Status held = EffectiveOrderList::holdOrder(m_db, request.orderNo); !held)
        return held.error();
    // The order gives the wedding date of the allocation row and the shop of the expense line.
    Query order(m_db, u"select 婚礼日期, 门店编号 from dingdanbiao where 定单号=:orderNo"_s);
    order.bind(u"orderNo"_s, request.orderNo);
    if (!order.exec())
        return databaseFailure(order.errorText());
    if (!order.first())
        return Error{EffectiveOrderService::OrderGone, u"order %1 has no row"_s.arg(request.orderNo),
                     ErrorKind::Refused};

    // The same total goes into both new rows. For example, a unit price of 12.50 with quantity 4
    // gives 50.00.
    const Money total = request.unitPrice.times(request.quantity);
    const Status allocated = RowEditor::append(m_db, table())
                                 .set(u"定单号"_s, request.orderNo)
                                 .set(u"服务分类"_s, request.line.category)
                                 .set(u"详细分类"_s, request.line.detail)
                                 .set(u"服务名称"_s, request.line.name)
                                 .set(u"物品名称"_s, request.item)
                                 .set(u"门店编号"_s, request.shopId)
                                 .set(u"数量"_s, request.quantity)
                                 .set(u"单价"_s, request.unitPrice.sqlValue())
                                 .set(u"总价"_s, total.sqlValue())
                                 .set(u"婚礼日期"_s, order.date(u"婚礼日期"_s))
                                 .post();
    if (!allocated)
        return allocated.error();
    // The expense line takes its shop from the order row, not from request.shopId. Its handler and
    // remark are left empty.
    const Status expense = RowEditor::append(m_db, u"dingdanzhichufeiyongbiao"_s)
                               .set(u"定单号"_s, request.orderNo)
                               .set(u"支出类别"_s, expenseKind())
                               .set(u"分类"_s, request.line.category)
                               .set(u"名称"_s, request.item)
                               .set(u"数量"_s, request.quantity)
                               .set(u"金额"_s, total.sqlValue())
                               .set(u"经办人"_s, QString())
                               .set(u"日期"_s, request.today)
                               .set(u"备注"_s, QString())
                               .set(u"门店编号"_s, order.text(u"门店编号"_s))
                               .post();
    if (!expense)
        return expense.error();

    // Allocating an item sets the order's state to Effective whatever state it had before.
    if (!execute(m_db, u"update dingdanbiao set 定单状态=:state where 定单号=:orderNo"_s,
                 {{u"state"_s, OrderState::Effective}, {u"orderNo"_s, request.orderNo}}))
        return databaseFailure(u"order state not set"_s);
    // In SQL, so an allocation of the same item on another workstation meanwhile is not lost.
    // Nothing stops the stock going below 0; an item without a stock row changes nothing.
    Query stock(m_db, u"update kucunbiao set 数量=coalesce(数量, 0) - :quantity where 物品名称=:item"_s);
    stock.bind(u"quantity"_s, request.quantity).bind(u"item"_s, request.item);
    if (!stock.exec())
        return databaseFailure(stock.errorText());
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());

    // The returned total comes from a fresh query after the commit, not from the in-memory sum.
    showLine(request.orderNo, request.line);
    return lineTotal(request.orderNo, request.line);
}

Result<Money> Allocation::remove(qint64 orderNo, const Row &row, const OrderLineKey &line, bool all)
{
    // An empty Row, as rowAt returns for an index outside the list, is rejected before any
    // transaction is opened.
    if (row.isEmpty())
        return Error{NoRow, u"no allocation row clicked"_s, ErrorKind::Input};

    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    // Rows are matched on category, service name, item and order; detail is not part of the match.
    Query rows(m_db, u"delete from "_s + table()
                         + u" where 服务分类=:category and 服务名称=:name and 物品名称=:item and 定单号=:orderNo"_s);
    rows.bind(u"category"_s, row.category)
        .bind(u"name"_s, row.serviceName)
        .bind(u"item"_s, row.item)
        .bind(u"orderNo"_s, orderNo);
    if (!rows.exec())
        return databaseFailure(rows.errorText());
    // Expense lines are matched on category, this Kind's expense category, item and order.
    if (!execute(m_db,
                 u"delete from dingdanzhichufeiyongbiao where 分类=:category and 支出类别=:kind and 名称=:item and "
                 "定单号=:orderNo"_s,
                 {{u"category"_s, row.category},
                  {u"kind"_s, expenseKind()},
                  {u"item"_s, row.item},
                  {u"orderNo"_s, orderNo}}))
        return databaseFailure(u"expense lines not deleted"_s);
    // The clicked row's quantity goes back, once: rows already gone return nothing.
    if (rows.rowsAffected() > 0) {
        Query stock(m_db, u"update kucunbiao set 数量=coalesce(数量, 0) + :quantity where 物品名称=:item"_s);
        stock.bind(u"quantity"_s, row.quantity).bind(u"item"_s, row.item);
        if (!stock.exec())
            return databaseFailure(stock.errorText());
    }
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());

    // The all flag decides whether the whole order or just the line is reloaded and totalled.
    if (all) {
        showAll(orderNo);
        return orderTotal(orderNo);
    }
    showLine(orderNo, line);
    return lineTotal(orderNo, line);
}

Allocation::Row Allocation::rowAt(int index)
{
    SharedDataset *list = dataset();
    // An index outside the dataset gives an empty Row, which remove rejects with NoRow.
    if (index < 0 || index >= list->rowCount())
        return {};
    Row row;
    row.category = Query::textOf(list->value(index, u"服务分类"_s));
    row.serviceName = Query::textOf(list->value(index, u"服务名称"_s));
    row.item = Query::textOf(list->value(index, u"物品名称"_s));
    // The quantity is read as a double and rounded, so a stored 2.6 counts as 3.
    row.quantity = qRound64(list->value(index, u"数量"_s).toDouble());
    return row;
}

// The lookup is handed to readOrderCustomer with this object's data module.
Result<Allocation::Customer> Allocation::customer(qint64 orderNo) { return readOrderCustomer(m_db, orderNo); }
