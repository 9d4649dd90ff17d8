/*
 * Reads the couple, their phones, the hotel, the place, the wedding date and the ceremony time of
 * one order from dingdanbiao into the OrderCustomer that heads the order's workbooks.
 */
#include "CustomerBlock.h"

#include "data/Failure.h"
#include "data/Query.h"
#include "orders/EffectiveOrderService.h"

using namespace Qt::StringLiterals;

Result<OrderCustomer> readOrderCustomer(TDataModule1 &db, qint64 orderNo)
{
    Query order(db, u"select 新郎,新郎电话,新娘,新娘电话,预定酒店,典礼位置,婚礼日期,典礼时间 from dingdanbiao "
                    "where 定单号=:orderNo"_s);
    order.bind(u"orderNo"_s, orderNo);
    if (!order.exec())
        return databaseFailure(order.errorText());
    // A query that runs but finds no row is kept apart from a database failure: it becomes a
    // refusal carrying OrderGone, so the caller can ask the user to search again.
    if (!order.first())
        return Error{EffectiveOrderService::OrderGone, u"order %1 has no row"_s.arg(orderNo), ErrorKind::Refused};
    OrderCustomer customer;
    customer.groom = order.text(u"新郎"_s);
    customer.groomPhone = order.text(u"新郎电话"_s);
    customer.bride = order.text(u"新娘"_s);
    customer.bridePhone = order.text(u"新娘电话"_s);
    customer.hotel = order.text(u"预定酒店"_s);
    customer.location = order.text(u"典礼位置"_s);
    customer.weddingDate = order.date(u"婚礼日期"_s);
    customer.ceremonyTime = order.time(u"典礼时间"_s);
    return customer;
}
