#include "Payments.h"

#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/TDataModule1.h"

using namespace Qt::StringLiterals;

Payments::Payments(TDataModule1 &db)
    : m_db(db)
{
}

Status Payments::refreshSignedAmounts()
{
    // A correlated subquery reads the same on SQLite and PostgreSQL; 定单号 is unique in
    // dingdanbiao, so each payment row meets at most one order.
    Query refresh(m_db, u"update huankuanbiao set 签单金额 = (select o.签单金额 from dingdanbiao o "
                        u"where o.定单号 = huankuanbiao.定单号) "
                        u"where exists (select 1 from dingdanbiao o where o.定单号 = huankuanbiao.定单号 "
                        u"and o.定单状态 <> :reserved and (huankuanbiao.签单金额 <> o.签单金额 "
                        u"or (huankuanbiao.签单金额 is null) <> (o.签单金额 is null)))"_s);
    refresh.bind(u"reserved"_s, OrderState::Reserved);
    if (!refresh.exec())
        return databaseFailure(refresh.errorText());
    return {};
}
