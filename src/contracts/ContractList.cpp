/*
 * Backs the contract management list. load first turns expired orders into lost ones and then
 * queries; list builds the filtered query into the shared dataset; deleteOrder removes an order
 * and re-queries inside one write transaction.
 */
#include "ContractList.h"

#include "app/Clock.h"
#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"
#include "data/Where.h"
#include "orders/EffectiveOrderList.h"

using namespace Qt::StringLiterals;

ContractList::ContractList(TDataModule1 &db, QString shopId, bool isAdmin, const Clock &clock)
    : m_db(db)
    , m_shopId(std::move(shopId))
    , m_isAdmin(isAdmin)
    , m_clock(clock)
{
}

SharedDataset *ContractList::dataset() { return m_db.dataset(datasetName()); }

Status ContractList::load(const QString &phone)
{
    if (const Status swept = EffectiveOrderList::sweepExpired(m_db, m_clock.today(), m_shopId); !swept)
        return swept;
    return list(phone);
}

Status ContractList::list(const QString &phone)
{
    // Reserved orders are excluded; ownShopUnlessAdmin adds the shop filter only for
    // non-administrators.
    Where where(m_db.dialect());
    where.notEquals(u"定单状态"_s, OrderState::Reserved).ownShopUnlessAdmin(u"门店编号"_s, m_shopId, m_isAdmin);
    // A blank or all-space phone adds no filter.
    if (const QString typed = phone.trimmed(); !typed.isEmpty())
        where.anyContainsNoCase({u"新郎电话"_s, u"新娘电话"_s}, typed);
    if (!dataset()->open(u"select 婚礼日期,预定酒店,门店编号,定单号,定单状态,状态 from dingdanbiao "_s + where.text()
                             + u" order by 婚礼日期, 定单号"_s,
                         where.bindings()))
        return databaseFailure(dataset()->errorText());
    return {};
}

Status ContractList::deleteOrder(qint64 orderNo, const QString &phone)
{
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    // An order number of 0 or below skips the delete but still refreshes the list.
    if (orderNo > 0) {
        if (const Status deleted = EffectiveOrderList::deleteOrderRows(m_db, orderNo); !deleted)
            return deleted;
    }
    // Listing runs before the commit, so a failed query returns without committing the deletion.
    if (const Status listed = list(phone); !listed)
        return listed;
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());
    return {};
}
