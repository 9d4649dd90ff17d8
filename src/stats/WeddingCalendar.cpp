/*
 * Reads the wedding calendar. shownOrders builds the condition both lists share: lost orders are
 * left out, and so are other shops' orders unless the user is an administrator. monthStatement and
 * staffStatement wrap that condition into SQL with bindings. weddingsOfMonth and staffOfDay run
 * those statements through prepared and turn the rows into Wedding and Booked values. staffOfDay
 * also drops host bookings already covered by an assignment, and turns each person's half-day sums
 * into a load.
 */
#include "WeddingCalendar.h"

#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/TDataModule1.h"
#include "data/Where.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The user's weddings of a day or days: lost orders left out, other shops' unless an administrator.
Where shownOrders(const SqlDialect &dialect, const QString &shopId, bool isAdmin)
{
    Where where(dialect);
    where.notEquals(u"定单状态"_s, OrderState::Lost).ownShopUnlessAdmin(u"门店编号"_s, shopId, isAdmin);
    return where;
}

Query prepared(TDataModule1 &db, const WeddingCalendar::Statement &statement)
{
    // The query comes back bound but not run, so the caller execs it; each binding name must match
    // a placeholder in the SQL.
    Query query(db, statement.sql);
    for (const auto &[name, value] : statement.bindings)
        query.bind(name, value);
    return query;
}

} // namespace

bool WeddingCalendar::Wedding::isReservation() const { return state == OrderState::Reserved; }

QString WeddingCalendar::loadText(HalfDayLoad load, bool morningFree)
{
    // Free breaks out instead of returning, so the text after the switch also covers any value
    // outside the three.
    switch (load) {
    case HalfDayLoad::Full:
        return u"全天已满"_s;
    case HalfDayLoad::OneLeft:
        // morningFree picks the half that is still open: with only the afternoon booked, the text
        // names the morning.
        return morningFree ? u"一个时段空（上午）"_s : u"一个时段空（下午）"_s;
    case HalfDayLoad::Free:
        break;
    }
    return u"空闲"_s;
}

QString WeddingCalendar::Booked::loadText() const
{
    // Only hosts show a load. For anyone else the text is empty, even when host bookings under the
    // same name gave that person a load in staffOfDay.
    return isHost ? WeddingCalendar::loadText(load, morningFree) : QString();
}

WeddingCalendar::WeddingCalendar(TDataModule1 &db, QString shopId, bool isAdmin)
    : m_db(db)
    , m_shopId(std::move(shopId))
    , m_isAdmin(isAdmin)
{
}

QDate WeddingCalendar::firstShownDay(const QDate &anyDay)
{
    const QDate first(anyDay.year(), anyDay.month(), 1);
    // dayOfWeek runs from 1 (Monday) to 7. A month that starts on a Wednesday (3) goes back 2
    // days, and one that starts on a Monday stays put. A 31-day month that starts on a Sunday goes
    // back 6 days and ends on day 37, within ShownDays.
    return first.addDays(1 - first.dayOfWeek());
}

WeddingCalendar::Statement WeddingCalendar::monthStatement(const QDate &anyDay) const
{
    // The range runs from the first day to the day before the next month's first, which gives 28
    // to 31 days without knowing the month's length.
    const QDate first(anyDay.year(), anyDay.month(), 1);
    Where where = shownOrders(m_db.dialect(), m_shopId, m_isAdmin);
    where.dateRange(u"婚礼日期"_s, first, first.addMonths(1).addDays(-1));
    return {u"select 定单号,婚礼日期,典礼时间,新郎,新娘,预定酒店,门店编号,定单状态 from dingdanbiao "_s + where.text()
                + u" order by 婚礼日期,典礼时间 is null,典礼时间,定单号"_s,
            where.bindings()};
}

// The day's weddings once; their staff assignments and, as hosts, the catalogue's host bookings
// of those weddings; each person with the sums of the half days that person's effective host
// bookings take that day, in any shop. The sums are taken per name before they are joined, so a
// busy host's bookings are read once, not once for every row that names the host.
WeddingCalendar::Statement WeddingCalendar::staffStatement(const QDate &day) const
{
    Where where = shownOrders(m_db.dialect(), m_shopId, m_isAdmin);
    where.equals(u"婚礼日期"_s, day);
    // The Where's own bindings come first, then :day and :effective, which only the halves part
    // uses. That part reads bookings of every shop, with no shop condition.
    Bindings bindings = where.bindings();
    bindings.append({u"day"_s, day});
    bindings.append({u"effective"_s, BookingState::Effective});
    // people joins the assignments (booking 0) with the catalogue host bookings (booking 1, null
    // position). Sorting by booking puts an order's assignments before its bookings, which
    // staffOfDay needs for its duplicate check. A person with no effective booking that day gets
    // null morning and afternoon from the left join.
    return {u"with shown as (select 定单号,典礼时间 from dingdanbiao "_s + where.text()
                + u"), people as ("
                  u"select s.定单号,s.典礼时间,0 as booking,r.职务,r.姓名,r.联系方式,r.工作时间 as worktime "
                  u"from shown s join renyuanfenpeibiao r on r.定单号=s.定单号 "
                  u"union all "
                  u"select s.定单号,s.典礼时间,1,null,z.名称,null,z.典礼时间 "
                  u"from shown s join zhuchibiao z on z.定单号=s.定单号), "
                  u"halves as (select 名称,sum(上午场数) as morning,sum(下午场数) as afternoon from zhuchibiao "
                  u"where 婚礼日期=:day and 状态=:effective and 名称 in (select 姓名 from people) group by 名称) "
                  u"select p.定单号,p.booking,p.职务,p.姓名,p.联系方式,p.worktime,h.morning,h.afternoon "
                  u"from people p left join halves h on h.名称=p.姓名 "
                  u"order by p.典礼时间 is null,p.典礼时间,p.定单号,p.booking,p.职务,p.姓名"_s,
            bindings};
}

Result<QList<WeddingCalendar::Wedding>> WeddingCalendar::weddingsOfMonth(const QDate &anyDay)
{
    Query query = prepared(m_db, monthStatement(anyDay));
    if (!query.exec())
        return databaseFailure(query.errorText());
    QList<Wedding> weddings;
    weddings.reserve(query.recordCount());
    for (bool more = query.first(); more; more = query.next()) {
        weddings.append({query.integer(u"定单号"_s), query.date(u"婚礼日期"_s), query.time(u"典礼时间"_s),
                         query.text(u"新郎"_s), query.text(u"新娘"_s), query.text(u"预定酒店"_s),
                         query.text(u"门店编号"_s), query.text(u"定单状态"_s)});
    }
    return weddings;
}

Result<QList<WeddingCalendar::Booked>> WeddingCalendar::staffOfDay(const QDate &day)
{
    Query query = prepared(m_db, staffStatement(day));
    if (!query.exec())
        return databaseFailure(query.errorText());
    QList<Booked> people;
    for (bool more = query.first(); more; more = query.next()) {
        Booked person;
        person.orderNo = query.integer(u"定单号"_s);
        const bool booking = query.integer(u"booking"_s) != 0;
        // A booking row has a null 职务, so its position becomes ServiceCategory::HostWord instead.
        person.position = booking ? ServiceCategory::HostWord : query.text(u"职务"_s);
        person.name = query.text(u"姓名"_s);
        person.contact = query.text(u"联系方式"_s);
        person.time = query.time(u"worktime"_s);
        person.isHost = isHostCategory(person.position);
        // A host booked in the catalogue and assigned as staff on the same order is listed once.
        if (booking) {
            // Only rows already appended are searched, which works because an order's assignments
            // come first. Example: on one order, host A assigned as staff and also booked in the
            // catalogue gives a single row for A.
            const bool assigned = std::any_of(people.cbegin(), people.cend(), [&person](const Booked &other) {
                return other.orderNo == person.orderNo && other.isHost && other.name == person.name;
            });
            if (assigned)
                continue;
        }
        const bool morning = query.number(u"morning"_s) > 0;
        const bool afternoon = query.number(u"afternoon"_s) > 0;
        // Example: a morning sum of 1 and an afternoon sum of 0 give OneLeft with morningFree
        // false, so loadText names the afternoon as free.
        person.load = morning && afternoon   ? HalfDayLoad::Full
                      : morning || afternoon ? HalfDayLoad::OneLeft
                                             : HalfDayLoad::Free;
        person.morningFree = !morning;
        people.append(person);
    }
    return people;
}
