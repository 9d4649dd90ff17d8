/*
 * Fills the two shared lists of the finance overview, payments from huankuanbiao and expense lines
 * from dingdanzhichufeiyongbiao, and returns each list's total. Each search builds one Where,
 * opens the list with it, then runs a sum statement with the same clause and bindings, so the
 * total covers exactly the rows filtered for the list. A given period pins the filter to the own
 * shop; without one, ownShopUnlessAdmin decides. prepare hands off to Payments so the signed
 * amounts in the payment rows are current before searching.
 */
#include "FinanceOverview.h"

#include "Payments.h"

#include "data/Failure.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/Where.h"

using namespace Qt::StringLiterals;

namespace {

// Orders by `column` with rows lacking it first, as SQLite does and PostgreSQL does not by
// itself, so both databases list alike.
QString nullsFirst(const QString &column) { return column + u" is not null, "_s + column; }

// The sum of the first column of a one-row statement; none when it is null (nothing to add).
Result<FinanceOverview::Total> sumOf(TDataModule1 &db, const QString &sql, const Bindings &bindings)
{
    Query sum(db, sql);
    for (const auto &[name, value] : bindings)
        sum.bind(name, value);
    if (!sum.exec())
        return databaseFailure(sum.errorText());
    // A statement with no row is treated like a null sum, so both give an empty Total rather than
    // zero.
    const QVariant value = sum.recordCount() > 0 ? sum.rows().first().value(0) : QVariant();
    if (value.isNull())
        return FinanceOverview::Total{};
    return FinanceOverview::Total{Money::fromNumber(value)};
}

} // namespace

FinanceOverview::FinanceOverview(TDataModule1 &db, QString shopId, bool isAdmin)
    : m_db(db)
    , m_shopId(std::move(shopId))
    , m_isAdmin(isAdmin)
{
}

SharedDataset *FinanceOverview::income() { return m_db.dataset(u"qryhkb"_s); }

SharedDataset *FinanceOverview::expenses() { return m_db.dataset(u"qryzcdjb"_s); }

// A temporary Payments on the same database does the work, and its Status is returned unchanged.
Status FinanceOverview::prepare() { return Payments(m_db).refreshSignedAmounts(); }

Result<FinanceOverview::Total> FinanceOverview::searchIncome(const QString &state,
                                                             const std::optional<Period> &received)
{
    Where where(m_db.dialect());
    if (received)
        where.equals(u"门店编号"_s, m_shopId).dateRange(u"收款日期"_s, received->from, received->to);
    else
        where.ownShopUnlessAdmin(u"门店编号"_s, m_shopId, m_isAdmin);
    where.equals(u"状态"_s, state);

    // By date an order appears once per day of receipt.
    const QString receivedColumn = received ? u"收款日期, "_s : QString();
    // Every selected column but the sum is a grouping key, so the payments of one order (and one
    // day, with a period) fold into one row: three payments of 100, 200 and 300 show as one row
    // with 已付金额 600.
    const QString keys = u"定单号, 新郎, 新娘, 签单金额, 婚礼日期, "_s + receivedColumn + u"门店编号, 状态"_s;
    SharedDataset *list = income();
    if (!list->open(u"select 定单号, 新郎, 新娘, 签单金额, sum(交款金额) as 已付金额, 婚礼日期, "_s + receivedColumn
                        + u"门店编号, 状态 from huankuanbiao "_s + where.text() + u" group by "_s + keys
                        + u" order by "_s + nullsFirst(u"婚礼日期"_s) + u", 定单号"_s
                        + (received ? u", 收款日期"_s : QString()),
                    where.bindings()))
        return databaseFailure(list->errorText());
    // Ungrouped, this adds the same payments that the list adds per row, so it equals the sum of
    // the listed 已付金额.
    return sumOf(m_db, u"select sum(交款金额) as 已付金额 from huankuanbiao "_s + where.text(), where.bindings());
}

Result<FinanceOverview::Total> FinanceOverview::searchExpenses(const std::optional<Period> &paid)
{
    Where where(m_db.dialect());
    if (paid)
        where.dateRange(u"日期"_s, paid->from, paid->to).equals(u"门店编号"_s, m_shopId);
    else
        where.ownShopUnlessAdmin(u"门店编号"_s, m_shopId, m_isAdmin);

    SharedDataset *list = expenses();
    if (!list->open(u"select * from dingdanzhichufeiyongbiao "_s + where.text() + u" order by "_s
                        + nullsFirst(u"门店编号"_s) + u", "_s + nullsFirst(u"日期"_s) + u", "_s
                        + nullsFirst(u"定单号"_s),
                    where.bindings()))
        return databaseFailure(list->errorText());
    // The total of the listed lines.
    return sumOf(m_db, u"select sum(金额) as 支出总计 from dingdanzhichufeiyongbiao "_s + where.text(),
                 where.bindings());
}

void FinanceOverview::clearIncome() { income()->clearRows(); }
