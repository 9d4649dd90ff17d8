/*
 * Helpers over the order lines table dingdanshujubiao and its bookings table zhuchibiao. They
 * build the grids' select text, sum and count an order's lines, and delete lines together with the
 * bookings of their 名称. Selects, counts and removeLine skip lines whose 编号 is not positive, while
 * totals and removeReplacedLine do not. Every database failure is logged and returned with the
 * message given at construction.
 */
#include "OrderLines.h"

#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcOrderLines, "zuva.orders.lines")

const QString ServiceColumns = u"服务分类,详细分类,名称,数量,签单单价,签单总价"_s;

// The lines of the order that removeLine takes: the one with :lineNo and, for a host, every
// line with the same 服务分类, 详细分类 and 名称.
QString removedLinesCondition(bool host)
{
    // The outer parentheses make 编号>0 apply to both alternatives. For a host the text becomes
    // "定单号=:orderNo and 编号>0 and (编号=:lineNo or (服务分类=:category and 详细分类=:detail and 名称=:name))".
    QString condition = u"定单号=:orderNo and 编号>0 and (编号=:lineNo"_s;
    if (host)
        condition += u" or (服务分类=:category and 详细分类=:detail and 名称=:name)"_s;
    return condition + u')';
}

void bindRemovedLines(Query &query, qint64 orderNo, const OrderLineKey &line, bool host)
{
    query.bind(u"orderNo"_s, orderNo).bind(u"lineNo"_s, line.lineNo);
    // The service placeholders are bound only when removedLinesCondition wrote them, so both calls
    // must get the same host flag.
    if (host)
        query.bind(u"category"_s, line.category).bind(u"detail"_s, line.detail).bind(u"name"_s, line.name);
}

} // namespace

// All variants share the same filter and differ only in column order. Without Order::ByLineNo the
// query has no order by clause, so the row order is not fixed.
QString OrderLines::selectSql(Columns columns, Order order)
{
    QString list;
    switch (columns) {
    case Columns::Catalogue:
        list = u"定单号,编号,"_s + ServiceColumns + u",门店编号,备注"_s;
        break;
    case Columns::CatalogueWithDateTime:
        list = u"定单号,编号,"_s + ServiceColumns + u",婚礼日期,典礼时间,门店编号,备注"_s;
        break;
    case Columns::Reservation:
        list = u"定单号,"_s + ServiceColumns + u",门店编号,编号,备注"_s;
        break;
    case Columns::LineNoFirst:
        list = u"编号,"_s + ServiceColumns + u",门店编号,定单号,备注"_s;
        break;
    }
    return u"select "_s + list + u" from dingdanshujubiao where 定单号=:orderNo and 编号>0"_s
           + (order == Order::ByLineNo ? u" order by 编号"_s : QString());
}

OrderLines::OrderLines(TDataModule1 &db, QString failureMessage)
    : m_db(db)
    , m_failureMessage(std::move(failureMessage))
{
}

Error OrderLines::failure(const QString &detail) const
{
    // The detail is logged, while the user sees only m_failureMessage.
    qCWarning(lcOrderLines).noquote() << detail;
    return Error{m_failureMessage, detail};
}

bool OrderLines::open(SharedDataset *dataset, const QString &sql, qint64 orderNo)
{
    // The SQL must use the :orderNo placeholder, as selectSql's text does.
    return dataset->open(sql, {{u"orderNo"_s, orderNo}});
}

Result<OrderLines::Totals> OrderLines::totals(qint64 orderNo)
{
    // Neither sum filters on 编号, so lines with 编号 0 or below still count toward both totals.
    Query running(m_db, u"select sum(签单总价)  as fyzj  from dingdanshujubiao where 定单号=:orderNo"_s);
    running.bind(u"orderNo"_s, orderNo);
    if (!running.exec() || !running.first())
        return failure(running.errorText());
    Query venue(m_db, u"select sum(签单总价)  as xcfy  from dingdanshujubiao where 定单号=:orderNo and "_s
                          + ServiceCategory::categoryLike(m_db.dialect(), u":venue"_s));
    venue.bind(u"orderNo"_s, orderNo).bind(u"venue"_s, ServiceCategory::venuePattern());
    if (!venue.exec() || !venue.first())
        return failure(venue.errorText());

    Totals totals;
    // sum over no rows is NULL. That is how noLines tells an order without lines from one whose
    // lines total 0.
    totals.noLines = running.isNull(u"fyzj"_s);
    totals.running = Money::fromNumber(running.value(u"fyzj"_s));
    totals.venue = Money::fromNumber(venue.value(u"xcfy"_s));
    return totals;
}

Result<int> OrderLines::count(qint64 orderNo)
{
    Query left(m_db, u"select count(*) as n from dingdanshujubiao where 定单号=:orderNo and 编号>0"_s);
    left.bind(u"orderNo"_s, orderNo);
    if (!left.exec() || !left.first())
        return failure(left.errorText());
    return int(left.integer(u"n"_s));
}

Result<Money> OrderLines::totalOfLine(qint64 orderNo, const OrderLineKey &line)
{
    const bool host = isHostCategory(line.category);
    // This uses the same condition as removeLine, so called before it, the result is the amount
    // that removeLine takes away.
    Query going(m_db, u"select sum(签单总价) as removed from dingdanshujubiao where "_s + removedLinesCondition(host));
    bindRemovedLines(going, orderNo, line, host);
    if (!going.exec() || !going.first())
        return failure(going.errorText());
    return Money::fromNumber(going.value(u"removed"_s));
}

Status OrderLines::keepHighestLineNo(qint64 orderNo)
{
    // Lines written before the order had a mark (an upgraded or a demo installation) get one now,
    // so the number of a removed highest line is never given again.
    Query mark(m_db, u"insert into dingdanbianhaobiao (定单号, 最大编号) "
                     "select 定单号, max(编号) from dingdanshujubiao where 定单号=:orderNo group by 定单号 "
                     "on conflict (定单号) do update set 最大编号=excluded.最大编号 "
                     "where dingdanbianhaobiao.最大编号 < excluded.最大编号"_s);
    mark.bind(u"orderNo"_s, orderNo);
    if (!mark.exec())
        return failure(mark.errorText());
    return {};
}

Status OrderLines::removeLine(qint64 orderNo, const OrderLineKey &line)
{
    // The mark is kept before the delete so that the removed lines' numbers are still counted in
    // max(编号).
    if (const Status kept = keepHighestLineNo(orderNo); !kept)
        return kept;
    const bool host = isHostCategory(line.category);
    Query lines(m_db, u"delete from dingdanshujubiao where "_s + removedLinesCondition(host));
    bindRemovedLines(lines, orderNo, line, host);
    if (!lines.exec())
        return failure(lines.errorText());
    return removeBookings(orderNo, line.name);
}

Status OrderLines::removeReplacedLine(qint64 orderNo, const OrderLineKey &line, bool byLineNo)
{
    if (const Status kept = keepHighestLineNo(orderNo); !kept)
        return kept;
    // Without byLineNo, every line of the service is deleted, including lines whose 编号 is 0 or
    // below.
    Query lines(m_db, u"delete  from  dingdanshujubiao where 定单号=:orderNo and 服务分类=:category "
                      "and 详细分类=:detail and 名称=:name"_s
                          + (byLineNo ? u" and 编号=:lineNo"_s : QString()));
    lines.bind(u"orderNo"_s, orderNo)
        .bind(u"category"_s, line.category)
        .bind(u"detail"_s, line.detail)
        .bind(u"name"_s, line.name);
    if (byLineNo)
        lines.bind(u"lineNo"_s, line.lineNo);
    if (!lines.exec())
        return failure(lines.errorText());
    return removeBookings(orderNo, line.name);
}

Status OrderLines::removeBookings(qint64 orderNo, const QString &name)
{
    // Only host lines have bookings; for any other name this removes nothing.
    Query bookings(m_db, u"delete from zhuchibiao where 定单号=:orderNo and 名称=:name"_s);
    bookings.bind(u"orderNo"_s, orderNo).bind(u"name"_s, name);
    if (!bookings.exec())
        return failure(bookings.errorText());
    return {};
}
