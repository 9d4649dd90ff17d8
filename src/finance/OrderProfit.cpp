/*
 * Works out one order's profit figures and a monthly summary of orders by wedding date, each from
 * one SQL statement that sums amounts as whole cents through SqlDialect::centsOf. orderStatement
 * and monthStatement only build the text and its bindings. ofOrder and byMonth run them with Query
 * and turn the cents into Money, and openMonths opens the month statement in the shared qrylirun
 * dataset with amounts divided by 100 for display. Owed, costs, profit and margin are derived in
 * C++ from the fetched cents, not in SQL.
 */
#include "OrderProfit.h"

#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/SqlDialect.h"
#include "data/TDataModule1.h"
#include "data/Where.h"

using namespace Qt::StringLiterals;

namespace {

// A null sum, as SQL gives over no rows, converts to 0, so an order without payments or expense
// lines shows zero amounts.
Money moneyOf(const QVariant &cents) { return Money::fromCents(cents.toLongLong()); }

// `part` of `whole` in per cent, to one decimal, half away from zero; computed on whole cents so
// 1/8 is 12.5 and not 12.499….
double percentOf(Money part, Money whole)
{
    // Multiplying by 1000 yields tenths of a per cent, and whole must not be zero, which ofOrder
    // ensures. For example, part 2 and whole 3 give 2000 / 3 = 666 remainder 2; since 2·2 ≥ 3 this
    // rounds to 667, so 66.7. Part 1 and whole 3 give 333 remainder 1 and stay 33.3.
    const qint64 numerator = part.cents() * 1000, denominator = whole.cents();
    qint64 tenths = numerator / denominator;
    const qint64 rest = numerator % denominator;
    // Division truncates toward zero, so the remainder is compared by magnitude: twice it reaching
    // the divisor means half or more, and the quotient steps one further from zero. For example,
    // -2 of 3 gives -666, then -667, so -66.7.
    if (2 * (rest < 0 ? -rest : rest) >= (denominator < 0 ? -denominator : denominator))
        tenths += (numerator < 0) == (denominator < 0) ? 1 : -1;
    return double(tenths) / 10.0;
}

} // namespace

// The first three are bound into orderStatement and compared exactly with 支出类别. Other is never
// bound; its group is whatever the three miss.
const QString OrderProfit::Consumables = u"耗材支出"_s;
const QString OrderProfit::Flowers = u"花材支出"_s;
const QString OrderProfit::Staff = u"人员支出"_s;
const QString OrderProfit::Other = u"其他支出"_s;
const QString OrderProfit::OrderMissing = u"该定单不存在（可能已被删除）"_s;

OrderProfit::OrderProfit(TDataModule1 &db)
    : m_db(db)
{
}

OrderProfit::Statement OrderProfit::orderStatement(qint64 orderNo) const
{
    // One row whenever the order exists: the aggregate over its expense lines has a row even when
    // it has none. Payments and expense lines are summed apart, so neither multiplies the other.
    const QString cost = SqlDialect::centsOf(u"金额"_s);
    // The same texts are bound again under names ending in 2, and the order number is bound twice,
    // so each placeholder appears only once in the statement. A null 支出类别 fails the in test and
    // lands in other.
    return {u"select "_s + SqlDialect::centsOf(u"o.签单金额"_s) + u" as signedCents, "_s + u"(select sum("_s
                + SqlDialect::centsOf(u"h.交款金额"_s)
                + u") from huankuanbiao h where h.定单号 = o.定单号) as receivedCents, "_s
                + u"e.consumables, e.flowers, e.staff, e.other from dingdanbiao o cross join ("_s
                + u"select sum(case when 支出类别 = :consumables then "_s + cost
                + u" else 0 end) as consumables, sum(case when 支出类别 = :flowers then "_s + cost
                + u" else 0 end) as flowers, sum(case when 支出类别 = :staff then "_s + cost
                + u" else 0 end) as staff, sum(case when 支出类别 in (:consumables2, :flowers2, :staff2) "_s
                + u"then 0 else "_s + cost + u" end) as other "_s
                + u"from dingdanzhichufeiyongbiao where 定单号 = :expenseOrderNo) e where o.定单号 = :orderNo"_s,
            {{u"consumables"_s, Consumables},
             {u"flowers"_s, Flowers},
             {u"staff"_s, Staff},
             {u"consumables2"_s, Consumables},
             {u"flowers2"_s, Flowers},
             {u"staff2"_s, Staff},
             {u"expenseOrderNo"_s, orderNo},
             {u"orderNo"_s, orderNo}}};
}

Result<OrderProfit::Figures> OrderProfit::ofOrder(qint64 orderNo)
{
    const Statement statement = orderStatement(orderNo);
    Query query(m_db, statement.sql);
    for (const auto &[name, value] : statement.bindings)
        query.bind(name, value);
    if (!query.exec())
        return databaseFailure(query.errorText());
    // No row means no order with that number, since the cross join with the one-row aggregate
    // keeps the order's row whenever it exists.
    if (!query.first())
        return Error{OrderMissing, u"no order "_s + QString::number(orderNo), ErrorKind::Refused};

    Figures figures;
    figures.orderNo = orderNo;
    figures.signedAmount = moneyOf(query.value(u"signedCents"_s));
    figures.received = moneyOf(query.value(u"receivedCents"_s));
    figures.owed = figures.signedAmount - figures.received;
    figures.consumables = moneyOf(query.value(u"consumables"_s));
    figures.flowers = moneyOf(query.value(u"flowers"_s));
    figures.staff = moneyOf(query.value(u"staff"_s));
    figures.other = moneyOf(query.value(u"other"_s));
    figures.costs = figures.consumables + figures.flowers + figures.staff + figures.other;
    figures.profit = figures.signedAmount - figures.costs;
    // Skipping a zero signed amount also keeps percentOf from dividing by zero; the margin then
    // stays empty.
    if (!figures.signedAmount.isZero())
        figures.marginPercent = percentOf(figures.profit, figures.signedAmount);
    return figures;
}

OrderProfit::Statement OrderProfit::monthStatement(const QDate &from, const QDate &to, const QString &shopId,
                                                   const QString &select) const
{
    Where where(m_db.dialect());
    where.notEquals(u"o.定单状态"_s, OrderState::Reserved).dateRange(u"o.婚礼日期"_s, from, to);
    if (!shopId.isEmpty())
        where.equals(u"o.门店编号"_s, shopId);
    // Each chosen order's payments and expense lines are summed on their own before they meet the
    // order, so an order with three payments and five lines counts each amount once.
    const QString perOrder = u"select 定单号, sum(%1) as cents from %2 "_s
                             u"where 定单号 in (select 定单号 from chosen) group by 定单号"_s;
    // chosen holds the orders, while paid and spent sum per order over only those orders, giving
    // one row each. The left joins with coalesce count an order without payments or lines as 0, so
    // count(*) counts orders.
    const QString sql =
        u"with chosen as (select o.定单号, "_s + m_db.dialect().monthOf(u"o.婚礼日期"_s) + u" as 月份, "_s
        + SqlDialect::centsOf(u"o.签单金额"_s) + u" as signedCents from dingdanbiao o "_s + where.text() + u"), "_s
        + u"paid as ("_s + perOrder.arg(SqlDialect::centsOf(u"交款金额"_s), u"huankuanbiao"_s) + u"), "_s
        + u"spent as ("_s + perOrder.arg(SqlDialect::centsOf(u"金额"_s), u"dingdanzhichufeiyongbiao"_s) + u"), "_s
        + u"months as (select c.月份, count(*) as orders, sum(c.signedCents) as signedCents, "_s
        + u"sum(coalesce(p.cents, 0)) as receivedCents, sum(coalesce(e.cents, 0)) as costCents from chosen c "_s
        + u"left join paid p on p.定单号 = c.定单号 left join spent e on e.定单号 = c.定单号 group by c.月份) "_s
        + select + u" from months order by 月份"_s;
    // Only the Where adds bindings; the other parts refer to chosen and bind nothing.
    return {sql, where.bindings()};
}

Result<QList<OrderProfit::Month>> OrderProfit::byMonth(const QDate &from, const QDate &to, const QString &shopId)
{
    const Statement statement = monthStatement(from, to, shopId, u"select *"_s);
    Query query(m_db, statement.sql);
    for (const auto &[name, value] : statement.bindings)
        query.bind(name, value);
    if (!query.exec())
        return databaseFailure(query.errorText());
    QList<Month> months;
    for (bool more = query.first(); more; more = query.next()) {
        Month month;
        month.month = query.text(u"月份"_s);
        month.orders = int(query.integer(u"orders"_s));
        month.signedAmount = moneyOf(query.value(u"signedCents"_s));
        month.received = moneyOf(query.value(u"receivedCents"_s));
        month.costs = moneyOf(query.value(u"costCents"_s));
        month.profit = month.signedAmount - month.costs;
        months << month;
    }
    return months;
}

SharedDataset *OrderProfit::monthDataset() { return m_db.dataset(u"qrylirun"_s); }

Status OrderProfit::openMonths(const QDate &from, const QDate &to, const QString &shopId)
{
    // Summed in whole cents; divided only for showing, so a month of 0.1 and 0.2 shows 0.3.
    const Statement statement = monthStatement(from, to, shopId,
                                               u"select 月份, orders as 定单数, signedCents / 100.0 as 签单金额, "_s
                                               u"receivedCents / 100.0 as 已收金额, costCents / 100.0 as 支出金额, "_s
                                               u"(signedCents - costCents) / 100.0 as 利润"_s);
    SharedDataset *months = monthDataset();
    if (!months->open(statement.sql, statement.bindings))
        return databaseFailure(months->errorText());
    return {};
}
