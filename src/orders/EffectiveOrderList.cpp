/*
 * Builds and runs the searches over orders that are not reservations, deletes an order with the
 * rows it owns, and sweeps overdue unviewed orders into the lost state. A search puts together a
 * Where from the chosen criterion plus the shop restriction, then places its text between the
 * fixed column list and the ordering. Deletion and the sweep are static, so they can run on any
 * TDataModule1; each opens its own write transaction. searchLost always sweeps before it lists, so
 * the lost list matches today's date.
 */
#include "EffectiveOrderList.h"

#include "app/Clock.h"
#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/SharedDataset.h"
#include "data/SqlDialect.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"
#include "data/Where.h"

using namespace Qt::StringLiterals;

namespace {

// The couple's phones follow their names, so staff can call them from the list.
const QString OrderColumns =
    u"select 婚礼日期,典礼时间,新郎,新娘,新郎电话,新娘电话,门店编号,定单号,定单状态,状态,定单日期 "
    u"from dingdanbiao "_s;
const QString Ordering = u" order by 婚礼日期, 定单号"_s;

// Everything an order owns apart from its payments and its contract row, its own row first.
const QStringList OrderTables = {u"dingdanbiao"_s,      u"dingdanshujubiao"_s,         u"dingdanhuacaibiao"_s,
                                 u"dingdanwupinbiao"_s, u"dingdanzhichufeiyongbiao"_s, u"renyuanfenpeibiao"_s,
                                 u"zhuchibiao"_s};

} // namespace

EffectiveOrderList::EffectiveOrderList(TDataModule1 &db, QString shopId, bool isAdmin, const Clock &clock)
    : m_db(db)
    , m_shopId(std::move(shopId))
    , m_isAdmin(isAdmin)
    , m_clock(clock)
{
}

SharedDataset *EffectiveOrderList::ordersDataset() { return m_db.dataset(ordersDatasetName()); }

SharedDataset *EffectiveOrderList::lostDataset() { return m_db.dataset(lostDatasetName()); }

// Exactly one criterion adds its condition, and the shop restriction is added for every criterion,
// so a non-administrator searching by order number still finds nothing from another shop. Name and
// phone text is trimmed first, so "  王 " matches as "王" does.
std::pair<QString, Bindings> EffectiveOrderList::searchStatement(const Search &search) const
{
    Where where(m_db.dialect());
    switch (search.criterion) {
    case Criterion::All:
        break;
    case Criterion::OrderNo:
        where.equals(u"定单号"_s, search.orderNo);
        break;
    case Criterion::State:
        where.equals(u"定单状态"_s, search.state);
        break;
    case Criterion::WeddingDates:
        where.dateRange(u"婚礼日期"_s, search.from, search.to);
        break;
    case Criterion::GroomName:
        where.containsNoCase(u"新郎"_s, search.text.trimmed());
        break;
    case Criterion::BrideName:
        where.containsNoCase(u"新娘"_s, search.text.trimmed());
        break;
    case Criterion::Phone:
        where.anyContainsNoCase({u"新郎电话"_s, u"新娘电话"_s}, search.text.trimmed());
        break;
    }
    // Only the unfiltered listing hides reservations; a search by order number or by state can
    // still return one.
    if (search.criterion == Criterion::All)
        where.notEquals(u"定单状态"_s, OrderState::Reserved);
    where.ownShopUnlessAdmin(u"门店编号"_s, m_shopId, m_isAdmin);
    return {OrderColumns + where.text() + Ordering, where.bindings()};
}

Status EffectiveOrderList::search(const Search &search)
{
    const auto [sql, bindings] = searchStatement(search);
    if (!ordersDataset()->open(sql, bindings))
        return databaseFailure(ordersDataset()->errorText());
    return {};
}

Status EffectiveOrderList::deleteOrder(qint64 orderNo)
{
    // Zero or a negative number means no row was chosen: it counts as success, deletes nothing and
    // leaves the list as it is.
    if (orderNo <= 0)
        return {};
    if (const Status deleted = deleteOrderRows(m_db, orderNo); !deleted)
        return deleted;
    // A default Search is Criterion::All, so after a deletion the list shows every order that is
    // not a reservation, whatever search was shown before.
    return search({});
}

Status EffectiveOrderList::deleteOrderRows(TDataModule1 &db, qint64 orderNo)
{
    Transaction transaction(db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    // The hold is taken inside the transaction and before any delete, so it lasts until the
    // transaction ends.
    if (const Status held = holdOrder(db, orderNo); !held)
        return held;
    // OrderTables lists the order's own row first, so it is deleted before its lines, flowers,
    // goods, expenses, staff and host bookings.
    for (const QString &table : OrderTables) {
        Query remove(db, u"delete from "_s + table + u" where 定单号=:orderNo"_s);
        remove.bind(u"orderNo"_s, orderNo);
        if (!remove.exec())
            return databaseFailure(remove.errorText());
    }
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());
    return {};
}

Status EffectiveOrderList::holdOrder(TDataModule1 &db, qint64 orderNo)
{
    return lockChecked(db, {SqlDialect::checkLockKey(u"order"_s, {QString::number(orderNo)})});
}

Status EffectiveOrderList::sweepExpired(TDataModule1 &db, const QDate &today, const std::optional<QString> &shopId)
{
    Transaction transaction(db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    // Orders already lost are left alone: rewriting them changes nothing and, with years of
    // history, costs far more than the few that are new.
    Query sweep(db, u"update dingdanbiao set 定单状态=:lost where 婚礼日期<:today and 状态=:unviewed"
                    u" and (定单状态 is null or 定单状态<>:alreadyLost)"_s
                        + (shopId ? u" and 门店编号=:shop"_s : QString()));
    // The lost state is bound twice: once as the new value and once for the filter that skips
    // orders already lost, so running the sweep again only touches orders that became overdue
    // since. Today's date goes through SqlDialect::dateValue before it is bound.
    sweep.bind(u"lost"_s, OrderState::Lost)
        .bind(u"alreadyLost"_s, OrderState::Lost)
        .bind(u"today"_s, SqlDialect::dateValue(today))
        .bind(u"unviewed"_s, ViewedState::Unviewed);
    if (shopId)
        sweep.bind(u"shop"_s, *shopId);
    if (!sweep.exec())
        return databaseFailure(sweep.errorText());
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());
    return {};
}

Status EffectiveOrderList::searchLost(const std::optional<QString> &shopId)
{
    // The sweep runs for every shop, whatever shopId is, and before the listing; if it fails,
    // nothing is listed.
    if (const Status swept = sweepExpired(m_db, m_clock.today()); !swept)
        return swept;
    Where where(m_db.dialect());
    where.equals(u"定单状态"_s, OrderState::Lost);
    if (shopId)
        where.equals(u"门店编号"_s, *shopId);
    if (!lostDataset()->open(u"select * from dingdanbiao "_s + where.text() + Ordering, where.bindings()))
        return databaseFailure(lostDataset()->errorText());
    return {};
}
