/*
 * Tests ReservationService against a fresh test database for each test. Each test seeds order,
 * line and host booking rows with the builder helpers, then builds a service for one shop with a
 * fixed fake clock. It drives one action (search, open, cancel a line, delete or confirm) and then
 * reads the tables back to check what was written and what was left alone. Confirmation always
 * goes through the local helper, which runs the static check before the service's confirm.
 * Data-driven tests keep their cases in the matching _data slot, and init and cleanup give every
 * data row its own database.
 */
#include "DbRows.h"
#include "FakeClock.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "catalogue/HostScheduleCheck.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "orders/ReservationService.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The service is always built for Shop; orders of OtherShop must stay out of a plain user's
// results and show up only for an administrator.
const QString Shop = u"01"_s;
const QString OtherShop = u"02"_s;
// The wedding day shared by orders, lines and bookings; in the host schedule cases only bookings
// on this same day count against the host.
const QDate Wedding(2026, 10, 1);
// Lines with this category and detail are host lines; each one pairs with a booking row of the
// same host name in zhuchibiao, which cancel and confirm act on together.
const QString HostCategory = u"H主持人"_s;
const QString HostDetail = u"金牌主持"_s;
const QString Host = u"王刚"_s;

// Confirming as the window does: the checks first, then the confirmation of what passed them.
Result<ReservationService::ConfirmOutcome> confirm(ReservationService &reservations,
                                                   const ReservationService::Confirmation &typed)
{
    // checkConfirmation is static and validates the typed text before anything is written. On an
    // error it returns here, so confirm never sees unchecked input; this is why the refused cases
    // leave every table as it was.
    const Result<ReservationService::CheckedConfirmation> checked = ReservationService::checkConfirmation(typed);
    if (!checked)
        return checked.error();
    return reservations.confirm(*checked);
}

// The table name is spliced into the SQL while the order number is bound as :o; orderBy lets a
// caller sort lines by 编号 so the list of remaining line numbers comes back in a fixed order.
QList<Row> ofOrder(TDataModule1 &db, const QString &table, qint64 orderNo, const QString &orderBy = u"定单号"_s)
{
    return rows(db, u"select * from "_s + table + u" where 定单号=:o order by "_s + orderBy, {{u"o"_s, orderNo}});
}

int count(TDataModule1 &db, const QString &table)
{
    // A count query always returns exactly one row, so first() is taken without a size check.
    return rows(db, u"select count(*) as n from "_s + table).first().value(u"n"_s).toInt();
}

// A tentative reservation of this shop for the wedding day, as most cases need it.
const OrderRow Reservation{.shop = Shop,
                           .state = u"预定"_s,
                           .groom = u"张三"_s,
                           .bride = u"李四"_s,
                           .groomPhone = u"13800000000"_s,
                           .wedding = Wedding,
                           .time = u"10:00:00"_s,
                           .signedAmount = 5000,
                           .deposit = 0,
                           .rate = 100};
// Defaults the builders merge with each call's own fields: lines carry the wedding day, a 10:00
// time and the shop, and bookings carry the wedding day.
const LineRow Line{.wedding = Wedding, .time = u"10:00:00"_s, .shop = Shop};
const BookingRow Booking{.wedding = Wedding};

// A reservation with a venue line, a flower line and a host line whose booking is tentative.
void addReservationWithHost(TDataModule1 &db, qint64 orderNo, const QString &time, const QString &host = Host)
{
    // The order's 3800 is the sum of the three lines added below: 2000 venue plus 800 flowers plus
    // 1000 host.
    addOrder(db, {.orderNo = orderNo, .time = time, .signedAmount = 3800}, Reservation);
    // The placeholder is line 编号 0; it stays in the table after cancels but is never listed in the
    // lines grid.
    addPlaceholder(db, orderNo);
    addLine(db,
            {.orderNo = orderNo,
             .lineNo = 1,
             .category = u"C场地布置"_s,
             .detail = u"主题"_s,
             .name = u"森林"_s,
             .total = 2000},
            Line);
    addLine(db,
            {.orderNo = orderNo,
             .lineNo = 2,
             .category = u"A鲜花"_s,
             .detail = u"手捧花"_s,
             .name = u"玫瑰"_s,
             .total = 800},
            Line);
    addLine(
        db,
        {.orderNo = orderNo, .lineNo = 3, .category = HostCategory, .detail = HostDetail, .name = host, .total = 1000},
        Line);
    // The booking starts tentative with both slot counts at 0; a successful confirmation sets one
    // of them to 1 according to the ceremony time.
    addBooking(db, {.orderNo = orderNo, .host = host, .time = time, .state = u"预定"_s, .morning = 0, .afternoon = 0},
               Booking);
}

// The boxes as a user would type them for an order built by addReservationWithHost: a running
// total of 3800 and a signed amount of 3600 at a rate of 90. The deposit defaults to 2000 so the
// refusal cases can pass another one, and the order number is text so a case can blank it or set
// it to 0.
ReservationService::Confirmation confirmation(qint64 orderNo, const QString &time, const QString &deposit = u"2000"_s)
{
    ReservationService::Confirmation c;
    c.orderNo = QString::number(orderNo);
    c.groom = u"张三"_s;
    c.bride = u"李四"_s;
    c.weddingDate = Wedding;
    c.ceremonyTime = time;
    c.boxes.runningTotal = u"3800"_s;
    c.boxes.signedAmount = u"3600"_s;
    c.boxes.deposit = deposit;
    c.boxes.discountRate = u"90"_s;
    c.boxes.discountAuthoriser = u"刘经理"_s;
    return c;
}

// Reads the order number of every grid row in row order, so comparing the list checks the sort
// order as well as which orders were found.
QStringList listedOrders(SharedDataset *dataset)
{
    QStringList numbers;
    for (int row = 0; row < dataset->rowCount(); ++row)
        numbers << Query::textOf(dataset->value(row, u"定单号"_s));
    return numbers;
}

} // namespace

// Each test slot builds its own rows; m_fixture holds the database of the running test and is
// replaced for every test function and data row.
class TestReservationService : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    // Confirm stamps the payment's collection date from this clock, so the payment row carries
    // this day and not the real date.
    FakeClock m_clock{QDateTime(QDate(2026, 5, 1), QTime(9, 0))};

    TDataModule1 &db() { return m_fixture->db(); }
    // Each call builds a new service on the same database; admin widens searches to every shop.
    ReservationService service(bool admin = false) { return ReservationService(db(), Shop, admin, m_clock); }

private Q_SLOTS:
    void init()
    {
        // A new database for every test function and data row, so rows seeded by one case never
        // reach the next.
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
    }
    // Dropping the fixture here releases the database before the next init builds another.
    void cleanup() { m_fixture.reset(); }

    void search_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");

        using C = ReservationService::Criterion;
        // QTest columns cannot hold the enum directly, so the criterion travels as an int and is
        // cast back in search().
        const auto c = [](C criterion) { return int(criterion); };
        // Orders 2 and 6 belong to OtherShop and order 3 is effective, so a plain user sees 1, 5,
        // 4 and 7, sorted by wedding day.
        QTest::newRow("shop, ordered by wedding date")
            << false << c(C::Shop) << QString() << QStringList{u"1"_s, u"5"_s, u"4"_s, u"7"_s};
        // Asking for all reservations without admin rights falls back to the shop's own list.
        QTest::newRow("all asked by a user: still the shop")
            << false << c(C::AllReservations) << QString() << QStringList{u"1"_s, u"5"_s, u"4"_s, u"7"_s};
        // An administrator also sees 2 and 6; order 2 has the earliest wedding day, and 1 and 6
        // share the same day.
        QTest::newRow("all for an administrator") << true << c(C::AllReservations) << QString()
                                                  << QStringList{u"2"_s, u"1"_s, u"6"_s, u"5"_s, u"4"_s, u"7"_s};
        // The number exists, but its order is in OtherShop, so a plain user gets an empty list.
        QTest::newRow("order number of another shop") << false << c(C::OrderNo) << u"2"_s << QStringList();
        QTest::newRow("order number, administrator") << true << c(C::OrderNo) << u"2"_s << QStringList{u"2"_s};
        // Order 3 is effective and not a reservation, so even an administrator finds nothing by
        // its number.
        QTest::newRow("effective order is no reservation") << true << c(C::OrderNo) << u"3"_s << QStringList();
        // Orders 1 and 5 lie on the first and last day of the range; both are listed, so the two
        // bounds are inclusive.
        QTest::newRow("dates of the shop")
            << false << c(C::WeddingDates) << u"2026-06-01 2026-06-15"_s << QStringList{u"1"_s, u"5"_s};
        QTest::newRow("dates, administrator")
            << true << c(C::WeddingDates) << u"2026-05-01 2026-06-01"_s << QStringList{u"2"_s, u"1"_s, u"6"_s};
        // The name is matched as a substring: order 3 contains the same text but is effective,
        // order 5 has a letter between the two characters, and order 6 is another shop's.
        QTest::newRow("part of the groom's name") << false << c(C::GroomName) << u"张三"_s << QStringList{u"1"_s};
        QTest::newRow("groom, administrator") << true << c(C::GroomName) << u"张三"_s << QStringList{u"1"_s, u"6"_s};
        // The typed text is trimmed before matching, so the single character matches the grooms of
        // orders 1 and 5.
        QTest::newRow("blanks around the name")
            << false << c(C::GroomName) << u"  三  "_s << QStringList{u"1"_s, u"5"_s};
        // The underscore is taken literally: it does not stand for the X in order 5, and on its
        // own it matches only order 7, whose groom ends in an underscore.
        QTest::newRow("underscore is no wildcard") << false << c(C::GroomName) << u"张_三"_s << QStringList();
        QTest::newRow("underscore matches itself") << false << c(C::GroomName) << u"_"_s << QStringList{u"7"_s};
        // The percent sign is literal too, so the text matches bride 4 but not bride 5, whose name
        // begins with 1000.
        QTest::newRow("percent is no wildcard") << false << c(C::BrideName) << u"100%"_s << QStringList{u"4"_s};
        QTest::newRow("quote in the name") << false << c(C::GroomName) << u"O'Brien"_s << QStringList{u"4"_s};
        QTest::newRow("backslash in the name") << false << c(C::BrideName) << u"\\"_s << QStringList{u"7"_s};
        // Text shaped like SQL is treated as a plain name: nothing matches, and the count check in
        // search() proves no row was removed.
        QTest::newRow("sql text") << true << c(C::GroomName) << u"' or 1=1; delete from dingdanbiao; --"_s
                                  << QStringList();
        // Matching ignores letter case: the lower-case text finds the upper-case name of bride 5.
        QTest::newRow("bride, lower case letters") << false << c(C::BrideName) << u"mary"_s << QStringList{u"5"_s};
    }
    void search()
    {
        QFETCH(bool, admin);
        QFETCH(int, criterion);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);

        // Seven orders whose shop, state, wedding day and names are chosen so that each data row
        // above picks out a known subset.
        addOrder(db(), {.orderNo = 1, .wedding = QDate(2026, 6, 1)}, Reservation);
        addOrder(db(), {.orderNo = 2, .shop = OtherShop, .groom = u"王五"_s, .wedding = QDate(2026, 5, 20)},
                 Reservation);
        addOrder(db(), {.orderNo = 3, .state = u"生效"_s, .groom = u"张三丰"_s, .wedding = QDate(2026, 6, 2)},
                 Reservation);
        addOrder(db(), {.orderNo = 4, .groom = u"O'Brien"_s, .bride = u"100%真"_s, .wedding = QDate(2026, 7, 1)},
                 Reservation);
        addOrder(db(), {.orderNo = 5, .groom = u"张X三"_s, .bride = u"1000真 MARY"_s, .wedding = QDate(2026, 6, 15)},
                 Reservation);
        addOrder(db(), {.orderNo = 6, .shop = OtherShop, .groom = u"张三"_s, .wedding = QDate(2026, 6, 1)},
                 Reservation);
        addOrder(db(), {.orderNo = 7, .groom = u"李_"_s, .bride = u"a\\b"_s, .wedding = QDate(2026, 8, 1)},
                 Reservation);
        addLine(
            db(),
            {.orderNo = 1, .lineNo = 1, .category = u"A鲜花"_s, .detail = u"手捧花"_s, .name = u"玫瑰"_s, .total = 800},
            Line);

        ReservationService reservations = service(admin);
        // Lines of order 1 are loaded before the search so the test can show that searching clears
        // the grid.
        QVERIFY(reservations.loadLines(ReservationService::LinesSql::Browse, 1));
        QCOMPARE(reservations.linesDataset()->rowCount(), 1);

        ReservationService::Search search;
        search.criterion = ReservationService::Criterion(criterion);
        // The typed text is parsed per criterion: a number, two ISO days separated by a blank, or
        // otherwise a name for the groom or bride search.
        if (search.criterion == ReservationService::Criterion::OrderNo)
            search.orderNo = typed.toLongLong();
        else if (search.criterion == ReservationService::Criterion::WeddingDates) {
            search.from = QDate::fromString(typed.section(u' ', 0, 0), Qt::ISODate);
            search.to = QDate::fromString(typed.section(u' ', 1, 1), Qt::ISODate);
        } else
            search.name = typed;
        const Status found = reservations.search(search);
        QVERIFY2(found.ok(), qPrintable(found.error().detail));
        QCOMPARE(listedOrders(reservations.ordersDataset()), expected);
        // Every search empties the lines grid, and no typed text changes the table.
        QCOMPARE(reservations.linesDataset()->rowCount(), 0);
        // All seven seeded orders are still there after every case, including the SQL-shaped one.
        QCOMPARE(count(db(), u"dingdanbiao"_s), 7);
    }

    void openShowsTheOrderAndItsSums()
    {
        // Deposit and rate are stored as NULL, so open must fall back to 0 and 100.
        addOrder(db(),
                 {.orderNo = 8, .time = u"09:30:00"_s, .signedAmount = 3600, .deposit = NullValue, .rate = NullValue},
                 Reservation);
        addPlaceholder(db(), 8);
        addLine(db(),
                {.orderNo = 8,
                 .lineNo = 1,
                 .category = u"C场地布置"_s,
                 .detail = u"主题"_s,
                 .name = u"森林"_s,
                 .total = 2000},
                Line);
        // The lower-case c category counts as venue like the upper-case C, so the venue total is
        // 2000 + 500 = 2500 and the running total adds the 800 flower line to give 3300.
        addLine(
            db(),
            {.orderNo = 8, .lineNo = 2, .category = u"c灯光"_s, .detail = u"追光"_s, .name = u"追光灯"_s, .total = 500},
            Line);
        addLine(
            db(),
            {.orderNo = 8, .lineNo = 3, .category = u"A鲜花"_s, .detail = u"手捧花"_s, .name = u"玫瑰"_s, .total = 800},
            Line);
        // Order 9 has only its placeholder line, a stored signed amount of 1200 and a deposit of
        // 100.
        addOrder(db(), {.orderNo = 9, .signedAmount = 1200, .deposit = 100}, Reservation);
        addPlaceholder(db(), 9);

        ReservationService reservations = service();
        const Result<ReservationService::Reservation> opened = reservations.open(8);
        QVERIFY(opened.ok());
        QCOMPARE(opened->groom, u"张三"_s);
        QCOMPARE(opened->weddingDate, Wedding);
        QCOMPARE(opened->ceremonyTime, u"09:30:00"_s);
        QCOMPARE(opened->runningTotal, u"3300"_s);
        QCOMPARE(opened->venueTotal, u"2500"_s);
        QCOMPARE(opened->signedAmount, u"3600"_s);
        QCOMPARE(opened->deposit, u"0"_s);        // empty deposit reads as 0
        QCOMPARE(opened->discountRate, u"100"_s); // empty rate reads as 100
        // Unpaid is the signed amount minus the deposit: 3600 − 0 = 3600.
        QCOMPARE(opened->unpaid, u"3600"_s);
        // The placeholder line is never listed.
        QCOMPARE(reservations.linesDataset()->rowCount(), 3);

        // An order with only its placeholder shows no lines and nothing to sign for.
        const Result<ReservationService::Reservation> empty = reservations.open(9);
        QVERIFY(empty.ok());
        // With no real lines the shown signed amount is 0 rather than the stored 1200, so unpaid
        // comes out as 0 − 100 = −100.
        QCOMPARE(empty->runningTotal, u"0"_s);
        QCOMPARE(empty->venueTotal, u"0"_s);
        QCOMPARE(empty->signedAmount, u"0"_s);
        QCOMPARE(empty->unpaid, u"-100"_s);
        QCOMPARE(reservations.linesDataset()->rowCount(), 0);
    }

    void cancelService_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("signedBefore");
        QTest::addColumn<QString>("signedAfter");
        QTest::addColumn<QString>("unpaidAfter");

        // A venue line loses only its discounted price: 5000 − 1000 × 90 / 100 = 4100, and unpaid
        // is 4100 − 500 = 3600.
        QTest::newRow("venue line at 90 per cent") << u"C场地"_s << u"90"_s << u"5000"_s << u"4100"_s << u"3600"_s;
        QTest::newRow("lower-case venue line") << u"c场地"_s << u"90"_s << u"5000"_s << u"4100"_s << u"3600"_s;
        // A non-venue line comes off in full: 5000 − 1000 = 4000, and unpaid is 3500.
        QTest::newRow("other line in full") << u"A鲜花"_s << u"90"_s << u"5000"_s << u"4000"_s << u"3500"_s;
        // Only a C or c in first place marks a venue line, so this line comes off in full at 1000
        // and the 50 rate is ignored.
        QTest::newRow("venue letter not first") << u"AC鲜花"_s << u"50"_s << u"5000"_s << u"4000"_s << u"3500"_s;
        // 600 − 1000 would go negative, so the signed amount stops at 0 and unpaid is 0 − 500.
        QTest::newRow("never below 0") << u"A鲜花"_s << u"100"_s << u"600"_s << u"0"_s << u"-500"_s;
        // 899.5 − 900 would be −0.5, so the signed amount is held at 0 here too.
        QTest::newRow("venue never below 0") << u"C场地"_s << u"90"_s << u"899.5"_s << u"0"_s << u"-500"_s;
    }
    void cancelService()
    {
        QFETCH(QString, category);
        QFETCH(QString, rate);
        QFETCH(QString, signedBefore);
        QFETCH(QString, signedAfter);
        QFETCH(QString, unpaidAfter);

        addOrder(db(), {.orderNo = 10, .signedAmount = signedBefore.toDouble(), .deposit = 500}, Reservation);
        addPlaceholder(db(), 10);
        addLine(
            db(),
            {.orderNo = 10, .lineNo = 1, .category = category, .detail = u"细类"_s, .name = u"项目"_s, .total = 1000},
            Line);
        addLine(db(),
                {.orderNo = 10,
                 .lineNo = 2,
                 .category = u"C场地布置"_s,
                 .detail = u"主题"_s,
                 .name = u"森林"_s,
                 .total = 2000},
                Line);

        ReservationService reservations = service();
        ReservationService::Line line;
        line.key = OrderLineKey{category, u"细类"_s, u"项目"_s, 1};
        line.total = 1000;
        // Boxes are given in order: running total, signed amount, deposit, rate and authoriser;
        // the rate and authoriser checked later are exactly these values.
        const ReservationService::Boxes boxes{u"3000"_s, signedBefore, u"500"_s, rate, u"刘经理"_s};
        const Result<ReservationService::CancelOutcome> outcome = reservations.cancelService(10, line, boxes);
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        QVERIFY(outcome->changed);
        QCOMPARE(outcome->signedAmount, signedAfter);
        QCOMPARE(outcome->unpaid, unpaidAfter);
        QCOMPARE(outcome->runningTotal, u"2000"_s);
        QCOMPARE(outcome->venueTotal, u"2000"_s);

        const Row order = ofOrder(db(), u"dingdanbiao"_s, 10).first();
        QCOMPARE(order.value(u"签单金额"_s).toString(), signedAfter);
        QCOMPARE(order.value(u"费用总计"_s).toString(), u"2000"_s);
        // Cancelling writes the rate and authoriser from the boxes and leaves the order tentative.
        QCOMPARE(order.value(u"折扣率"_s).toString(), rate);
        QCOMPARE(order.value(u"折扣授权人"_s).toString(), u"刘经理"_s);
        QCOMPARE(order.value(u"定单状态"_s).toString(), u"预定"_s);
        // The placeholder stays; the grid lists what is left.
        QCOMPARE(ofOrder(db(), u"dingdanshujubiao"_s, 10, u"编号"_s).size(), 2);
        QCOMPARE(reservations.linesDataset()->rowCount(), 1);
    }

    void cancellingAHostRemovesAllItsLinesAndBookings()
    {
        addReservationWithHost(db(), 11, u"10:00:00"_s);
        // The same host chosen a second time, and another host who stays.
        addLine(
            db(),
            {.orderNo = 11, .lineNo = 4, .category = HostCategory, .detail = HostDetail, .name = Host, .total = 1000},
            Line);
        addBooking(
            db(),
            {.orderNo = 11, .host = Host, .time = u"10:00:00"_s, .state = u"预定"_s, .morning = 0, .afternoon = 0},
            Booking);
        addLine(db(),
                {.orderNo = 11,
                 .lineNo = 5,
                 .category = HostCategory,
                 .detail = HostDetail,
                 .name = u"李娜"_s,
                 .total = 900},
                Line);
        addBooking(
            db(),
            {.orderNo = 11, .host = u"李娜"_s, .time = u"10:00:00"_s, .state = u"预定"_s, .morning = 0, .afternoon = 0},
            Booking);

        ReservationService reservations = service();
        ReservationService::Line line;
        line.key = OrderLineKey{HostCategory, HostDetail, Host, 4};
        line.total = 1000;
        const ReservationService::Boxes boxes{u"5700"_s, u"5700"_s, u"0"_s, u"100"_s, QString()};
        const Result<ReservationService::CancelOutcome> outcome = reservations.cancelService(11, line, boxes);
        QVERIFY(outcome.ok());
        // Both lines of the host went, so both leave the signed amount.
        QCOMPARE(outcome->signedAmount, u"3700"_s);
        QCOMPARE(outcome->runningTotal, u"3700"_s);
        QStringList left;
        for (const Row &row : ofOrder(db(), u"dingdanshujubiao"_s, 11, u"编号"_s))
            left << row.value(u"编号"_s).toString();
        QCOMPARE(left, (QStringList{u"0"_s, u"1"_s, u"2"_s, u"5"_s}));
        const QList<Row> bookings = ofOrder(db(), u"zhuchibiao"_s, 11);
        QCOMPARE(bookings.size(), 1);
        QCOMPARE(bookings.first().value(u"名称"_s).toString(), u"李娜"_s);

        // The same line once more: it is gone, so nothing more is taken off.
        const ReservationService::Boxes after{outcome->runningTotal, outcome->signedAmount, u"0"_s, u"100"_s,
                                              QString()};
        // The boxes now carry the new amounts; with the host's lines already gone nothing is
        // subtracted, and the signed amount stays at 3700.
        const Result<ReservationService::CancelOutcome> again = reservations.cancelService(11, line, after);
        QVERIFY(again.ok());
        QCOMPARE(again->signedAmount, u"3700"_s);
    }

    void cancelChangesNothingWithoutALineOrWithABadAmount_data()
    {
        QTest::addColumn<qint64>("orderNo");
        QTest::addColumn<int>("lineNo");
        QTest::addColumn<QString>("signedAmount");
        QTest::addColumn<QString>("message");

        QTest::newRow("no line selected") << qint64(12) << 0 << u"5000"_s << QString();
        QTest::newRow("no order open") << qint64(0) << 1 << u"5000"_s << QString();
        // A signed amount that is not a number, or is empty, returns SignedAmountNotNumber and
        // writes nothing.
        QTest::newRow("signed amount 1.2.3")
            << qint64(12) << 1 << u"1.2.3"_s << ReservationService::SignedAmountNotNumber;
        QTest::newRow("signed amount empty")
            << qint64(12) << 1 << QString() << ReservationService::SignedAmountNotNumber;
    }
    void cancelChangesNothingWithoutALineOrWithABadAmount()
    {
        QFETCH(qint64, orderNo);
        QFETCH(int, lineNo);
        QFETCH(QString, signedAmount);
        QFETCH(QString, message);

        // Order 12 has the default signed amount of 5000 and one line; every case must leave both
        // untouched.
        addOrder(db(), {.orderNo = 12}, Reservation);
        addLine(
            db(),
            {.orderNo = 12, .lineNo = 1, .category = u"A鲜花"_s, .detail = u"细类"_s, .name = u"玫瑰"_s, .total = 1000},
            Line);
        ReservationService reservations = service();
        ReservationService::Line line;
        line.key = OrderLineKey{u"A鲜花"_s, u"细类"_s, u"玫瑰"_s, lineNo};
        const Result<ReservationService::CancelOutcome> outcome =
            reservations.cancelService(orderNo, line, {u"1000"_s, signedAmount, u"0"_s, u"100"_s, QString()});
        if (message.isEmpty()) {
            QVERIFY(outcome.ok());
            QVERIFY(!outcome->changed);
        } else {
            QCOMPARE(outcome.message(), message);
        }
        QCOMPARE(ofOrder(db(), u"dingdanshujubiao"_s, 12).size(), 1);
        QCOMPARE(ofOrder(db(), u"dingdanbiao"_s, 12).first().value(u"签单金额"_s).toString(), u"5000"_s);
    }

    void deleteRemovesTheReservationWithItsLinesAndBookings()
    {
        // Two orders are seeded so the test can show that deleting one leaves the other's rows in
        // all three tables.
        addReservationWithHost(db(), 13, u"10:00:00"_s);
        addReservationWithHost(db(), 14, u"15:00:00"_s);
        // A payment row is never removed with an order.
        QVERIFY(RowEditor::append(db(), u"huankuanbiao"_s).set(u"定单号"_s, 13).set(u"交款金额"_s, 1).post());

        ReservationService reservations = service();
        QVERIFY(reservations.deleteReservation(13).ok());
        for (const QString &table : {u"dingdanbiao"_s, u"dingdanshujubiao"_s, u"zhuchibiao"_s}) {
            QCOMPARE(ofOrder(db(), table, 13).size(), 0);
            QVERIFY(!ofOrder(db(), table, 14).isEmpty());
        }
        QCOMPARE(ofOrder(db(), u"huankuanbiao"_s, 13).size(), 1);
        // No order open: nothing to delete.
        QVERIFY(reservations.deleteReservation(0).ok());
        QCOMPARE(count(db(), u"dingdanbiao"_s), 1);
    }

    // A list read earlier may show an order that another workstation has confirmed since: the
    // reservation window's actions refuse it and change nothing of the effective order.
    void anOrderNoLongerReservedIsLeftAlone_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("delete") << u"delete"_s;
        QTest::newRow("cancel a line") << u"cancel"_s;
        QTest::newRow("add services") << u"check"_s;
        QTest::newRow("confirm again") << u"confirm"_s;
    }
    void anOrderNoLongerReservedIsLeftAlone()
    {
        QFETCH(QString, action);
        // Order 15 is confirmed first so it is effective; the row counts of five tables and the
        // whole order row are then recorded for comparison afterwards.
        addReservationWithHost(db(), 15, u"10:00:00"_s);
        ReservationService reservations = service();
        const Result<ReservationService::ConfirmOutcome> confirmed =
            confirm(reservations, confirmation(15, u"10:00:00"_s));
        QVERIFY2(confirmed.ok() && confirmed->confirmed, qPrintable(confirmed.message()));
        QStringList before;
        for (const QString &table :
             {u"dingdanbiao"_s, u"dingdanshujubiao"_s, u"zhuchibiao"_s, u"huankuanbiao"_s, u"hetongbiao"_s})
            before << QString::number(ofOrder(db(), table, 15).size());
        const Row orderBefore = ofOrder(db(), u"dingdanbiao"_s, 15).first();

        QString message;
        if (action == u"delete"_s) {
            message = reservations.deleteReservation(15).message();
        } else if (action == u"cancel"_s) {
            ReservationService::Line line;
            line.key = OrderLineKey{u"A鲜花"_s, u"手捧花"_s, u"玫瑰"_s, 2};
            message = reservations.cancelService(15, line, {u"3800"_s, u"3600"_s, u"2000"_s, u"90"_s, QString()})
                          .message();
        } else if (action == u"check"_s) {
            message = reservations.checkStillReserved(15).message();
        } else {
            message = confirm(reservations, confirmation(15, u"10:00:00"_s)).message();
        }
        // Each action on the effective order returns NoLongerReserved instead of acting on it.
        QCOMPARE(message, ReservationService::NoLongerReserved);
        QStringList after;
        for (const QString &table :
             {u"dingdanbiao"_s, u"dingdanshujubiao"_s, u"zhuchibiao"_s, u"huankuanbiao"_s, u"hetongbiao"_s})
            after << QString::number(ofOrder(db(), table, 15).size());
        QCOMPARE(after, before);
        QCOMPARE(ofOrder(db(), u"dingdanbiao"_s, 15).first(), orderBefore);
        // A reservation still passes.
        addReservationWithHost(db(), 16, u"15:00:00"_s);
        // A tentative order still passes the same check that refused order 15.
        QVERIFY(reservations.checkStillReserved(16));
    }

    void confirmWritesTheEffectiveOrder()
    {
        addReservationWithHost(db(), 20, u"09:30:00"_s);
        ReservationService reservations = service();
        const Result<ReservationService::ConfirmOutcome> outcome =
            confirm(reservations, confirmation(20, u"09:30:00"_s));
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        QVERIFY(outcome->confirmed);
        QVERIFY(outcome->hostConflict.isEmpty());

        const Row order = ofOrder(db(), u"dingdanbiao"_s, 20).first();
        // Confirmation sets the order state to effective, sets 状态 to 未查看, and stores the deposit,
        // amounts, rate and authoriser from the boxes.
        QCOMPARE(order.value(u"定单状态"_s).toString(), u"生效"_s);
        QCOMPARE(order.value(u"状态"_s).toString(), u"未查看"_s);
        QCOMPARE(order.value(u"定金"_s).toString(), u"2000"_s);
        QCOMPARE(order.value(u"签单金额"_s).toString(), u"3600"_s);
        QCOMPARE(order.value(u"费用总计"_s).toString(), u"3800"_s);
        QCOMPARE(order.value(u"折扣率"_s).toString(), u"90"_s);
        QCOMPARE(order.value(u"折扣授权人"_s).toString(), u"刘经理"_s);

        // Exactly one payment row is written for the deposit, unsettled, with the signed amount,
        // the couple's names, the wedding day, the fake clock's day as collection date, and the
        // shop.
        const QList<Row> payments = ofOrder(db(), u"huankuanbiao"_s, 20);
        QCOMPARE(payments.size(), 1);
        const Row payment = payments.first();
        QCOMPARE(payment.value(u"交款类型"_s).toString(), u"定金"_s);
        QCOMPARE(payment.value(u"状态"_s).toString(), u"未结款"_s);
        QCOMPARE(payment.value(u"交款金额"_s).toString(), u"2000"_s);
        QCOMPARE(payment.value(u"签单金额"_s).toString(), u"3600"_s);
        QCOMPARE(payment.value(u"新郎"_s).toString(), u"张三"_s);
        QCOMPARE(payment.value(u"新娘"_s).toString(), u"李四"_s);
        QCOMPARE(payment.value(u"婚礼日期"_s).toString(), u"2026-10-01"_s);
        QCOMPARE(payment.value(u"收款日期"_s).toString(), u"2026-05-01"_s);
        QCOMPARE(payment.value(u"门店编号"_s).toString(), Shop);

        // One contract row is written, with each of its six contract columns starting as 未签.
        const QList<Row> contracts = ofOrder(db(), u"hetongbiao"_s, 20);
        QCOMPARE(contracts.size(), 1);
        for (const QString &column :
             {u"化妆合同"_s, u"摄像合同"_s, u"摄影合同"_s, u"婚车合同"_s, u"其他合同"_s, u"婚庆合同"_s})
            QCOMPARE(contracts.first().value(column).toString(), u"未签"_s);

        // The host booking becomes effective; 09:30 is before noon, so it counts as one morning
        // and no afternoon, and the ceremony time is copied over.
        const QList<Row> bookings = ofOrder(db(), u"zhuchibiao"_s, 20);
        QCOMPARE(bookings.size(), 1);
        QCOMPARE(bookings.first().value(u"状态"_s).toString(), u"生效"_s);
        QCOMPARE(bookings.first().value(u"上午场数"_s).toString(), u"1"_s);
        QCOMPARE(bookings.first().value(u"下午场数"_s).toString(), u"0"_s);
        QCOMPARE(bookings.first().value(u"典礼时间"_s).toString(), u"09:30:00"_s);

        // Confirming it a second time would give the order a second deposit and contract row.
        const Result<ReservationService::ConfirmOutcome> twice = confirm(reservations, confirmation(20, u"09:30:00"_s));
        QCOMPARE(twice.message(), ReservationService::NoLongerReserved);
        QCOMPARE(ofOrder(db(), u"huankuanbiao"_s, 20).size(), 1);
        QCOMPARE(ofOrder(db(), u"hetongbiao"_s, 20).size(), 1);
    }

    void confirmWithoutHostsWritesNoBooking()
    {
        // Order 21 has no host lines, so confirming it writes no booking but still writes the
        // deposit payment.
        addOrder(db(), {.orderNo = 21}, Reservation);
        addLine(db(),
                {.orderNo = 21,
                 .lineNo = 1,
                 .category = u"A鲜花"_s,
                 .detail = u"手捧花"_s,
                 .name = u"玫瑰"_s,
                 .total = 800},
                Line);
        ReservationService reservations = service();
        const Result<ReservationService::ConfirmOutcome> outcome =
            confirm(reservations, confirmation(21, u"10:00:00"_s));
        QVERIFY(outcome.ok());
        QVERIFY(outcome->confirmed);
        QCOMPARE(count(db(), u"zhuchibiao"_s), 0);
        QCOMPARE(ofOrder(db(), u"huankuanbiao"_s, 21).size(), 1);
    }

    void confirmIsRefusedBeforeWriting_data()
    {
        QTest::addColumn<QString>("orderNo");
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QString>("signedAmount");
        QTest::addColumn<QString>("message");

        // A deposit of 0 or 0.0 is read as the number zero and refused with NoDeposit; text like
        // 12a is refused as not a number.
        QTest::newRow("deposit 0") << u"22"_s << u"0"_s << u"3600"_s << ReservationService::NoDeposit;
        QTest::newRow("deposit 0.0") << u"22"_s << u"0.0"_s << u"3600"_s << ReservationService::NoDeposit;
        QTest::newRow("deposit 12a") << u"22"_s << u"12a"_s << u"3600"_s << ReservationService::DepositNotNumber;
        // An empty order number and 0, the value left after a search, both return NoOrderOpen.
        QTest::newRow("no order opened") << u""_s << u"2000"_s << u"3600"_s << ReservationService::NoOrderOpen;
        QTest::newRow("order reset by a search") << u"0"_s << u"2000"_s << u"3600"_s << ReservationService::NoOrderOpen;
        // With both a zero deposit and no order, NoDeposit wins, so the deposit is checked before
        // the order number.
        QTest::newRow("deposit checked first") << u""_s << u"0"_s << u"3600"_s << ReservationService::NoDeposit;
        QTest::newRow("signed amount 1.2.3")
            << u"22"_s << u"2000"_s << u"1.2.3"_s << ReservationService::SignedAmountNotNumber;
        // Order 99 does not exist; a missing order is reported like one that is no longer
        // reserved.
        QTest::newRow("order gone") << u"99"_s << u"2000"_s << u"3600"_s << ReservationService::NoLongerReserved;
    }
    void confirmIsRefusedBeforeWriting()
    {
        QFETCH(QString, orderNo);
        QFETCH(QString, deposit);
        QFETCH(QString, signedAmount);
        QFETCH(QString, message);

        addReservationWithHost(db(), 22, u"10:00:00"_s);
        ReservationService reservations = service();
        ReservationService::Confirmation c = confirmation(22, u"10:00:00"_s, deposit);
        c.orderNo = orderNo;
        c.boxes.signedAmount = signedAmount;
        const Result<ReservationService::ConfirmOutcome> outcome = confirm(reservations, c);
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.message(), message);
        // After any refusal the order and its booking stay tentative and no payment or contract
        // row exists.
        QCOMPARE(ofOrder(db(), u"dingdanbiao"_s, 22).first().value(u"定单状态"_s).toString(), u"预定"_s);
        QCOMPARE(count(db(), u"huankuanbiao"_s), 0);
        QCOMPARE(count(db(), u"hetongbiao"_s), 0);
        QCOMPARE(ofOrder(db(), u"zhuchibiao"_s, 22).first().value(u"状态"_s).toString(), u"预定"_s);
    }

    void hostSchedule_data()
    {
        // Each entry reads "time slot", where the slot is am, pm or tentative; a third word moves
        // the booking to the day after the wedding.
        QTest::addColumn<QStringList>("others"); // effective bookings of the host on other orders: time slot
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("conflict");
        QTest::addColumn<QString>("slot"); // morning,afternoon written for a confirmed booking

        const QString ok;
        const QString clash = HostScheduleCheck::HalfHourClash;
        const QString morningFull = HostScheduleCheck::MorningFull;
        const QString afternoonFull = HostScheduleCheck::AfternoonFull;
        const QStringList twoMornings{u"08:00:00 am"_s, u"09:00:00 am"_s};
        const QStringList threeMornings{u"08:00:00 am"_s, u"09:00:00 am"_s, u"10:00:00 am"_s};
        const QStringList threeAfternoons{u"14:00:00 pm"_s, u"15:00:00 pm"_s, u"16:00:00 pm"_s};

        // Before 12:00 counts as morning and from 12:00 on as afternoon, so a free host gets 1,0
        // or 0,1.
        QTest::newRow("free host, morning") << QStringList() << u"09:30:00"_s << ok << u"1,0"_s;
        QTest::newRow("11:59 is morning") << QStringList() << u"11:59:00"_s << ok << u"1,0"_s;
        QTest::newRow("12:00 is afternoon") << QStringList() << u"12:00:00"_s << ok << u"0,1"_s;
        // With two effective mornings a third is allowed; with three, a fourth is refused with
        // MorningFull.
        QTest::newRow("third morning is allowed") << twoMornings << u"11:59:00"_s << ok << u"1,0"_s;
        QTest::newRow("fourth morning is refused") << threeMornings << u"11:59:00"_s << morningFull << QString();
        // 12:00 and 12:30 are refused when the morning is full, and 12:00 also when the afternoon
        // is full, while 13:00 needs only afternoon room.
        QTest::newRow("12:00 with a full morning") << threeMornings << u"12:00:00"_s << morningFull << QString();
        QTest::newRow("12:30 with a full morning") << threeMornings << u"12:30:00"_s << morningFull << QString();
        QTest::newRow("13:00 with a full morning") << threeMornings << u"13:00:00"_s << ok << u"0,1"_s;
        QTest::newRow("12:00 with a full afternoon") << threeAfternoons << u"12:00:00"_s << afternoonFull << QString();
        QTest::newRow("11:59 with a full afternoon") << threeAfternoons << u"11:59:00"_s << ok << u"1,0"_s;
        // 20 minutes after the host's effective 10:00 booking is a clash; 45 minutes after is
        // allowed.
        QTest::newRow("20 minutes after a booking")
            << QStringList{u"10:00:00 am"_s, u"15:00:00 pm"_s} << u"10:20:00"_s << clash << QString();
        QTest::newRow("45 minutes after a booking")
            << QStringList{u"10:00:00 am"_s, u"15:00:00 pm"_s} << u"10:45:00"_s << ok << u"1,0"_s;
        // Tentative bookings never count, even four of them including one at the same 10:30.
        QTest::newRow("tentative bookings do not count")
            << QStringList{u"08:00:00 tentative"_s, u"09:00:00 tentative"_s, u"10:00:00 tentative"_s,
                           u"10:30:00 tentative"_s}
            << u"10:30:00"_s << ok << u"1,0"_s;
        // Three full mornings on the next day do not block a morning on the wedding day.
        QTest::newRow("another day does not count")
            << QStringList{u"08:00:00 am other-day"_s, u"09:00:00 am other-day"_s, u"10:00:00 am other-day"_s}
            << u"10:00:00"_s << ok << u"1,0"_s;
    }
    void hostSchedule()
    {
        QFETCH(QStringList, others);
        QFETCH(QString, time);
        QFETCH(QString, conflict);
        QFETCH(QString, slot);

        // Other bookings get order numbers from 101 upwards, apart from order 30 under test.
        qint64 other = 100;
        for (const QString &booking : others) {
            const QStringList f = booking.split(u' ');
            const bool tentative = f.at(1) == "tentative"_L1;
            // Any third word moves the booking one day later.
            const QDate day = f.size() > 2 ? Wedding.addDays(1) : Wedding;
            addBooking(db(),
                       {.orderNo = ++other,
                        .host = Host,
                        .wedding = day,
                        .time = f.at(0),
                        .state = tentative ? u"预定"_s : u"生效"_s,
                        .morning = f.at(1) == "am"_L1 ? 1 : 0,
                        .afternoon = f.at(1) == "pm"_L1 ? 1 : 0},
                       Booking);
        }
        // Order 30 is seeded after the other bookings so that only its own booking is tentative
        // for this host and time.
        addReservationWithHost(db(), 30, time);

        ReservationService reservations = service();
        const Result<ReservationService::ConfirmOutcome> outcome = confirm(reservations, confirmation(30, time));
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        QCOMPARE(outcome->hostConflict, conflict);
        // A schedule conflict is a successful result, not an error: the outcome is ok, and
        // confirmed is false exactly when a conflict text is returned.
        QCOMPARE(outcome->confirmed, conflict.isEmpty());
        const Row order = ofOrder(db(), u"dingdanbiao"_s, 30).first();
        const Row booking = ofOrder(db(), u"zhuchibiao"_s, 30).first();
        if (conflict.isEmpty()) {
            QCOMPARE(order.value(u"定单状态"_s).toString(), u"生效"_s);
            QCOMPARE(booking.value(u"状态"_s).toString(), u"生效"_s);
            QCOMPARE(booking.value(u"上午场数"_s).toString() + u',' + booking.value(u"下午场数"_s).toString(), slot);
        } else {
            QCOMPARE(order.value(u"定单状态"_s).toString(), u"预定"_s);
            QCOMPARE(booking.value(u"状态"_s).toString(), u"预定"_s);
            QCOMPARE(count(db(), u"huankuanbiao"_s), 0);
            QCOMPARE(count(db(), u"hetongbiao"_s), 0);
        }
    }

    void aRefusedHostKeepsEarlierBookingsAndALaterConfirmationSucceeds()
    {
        // Order 40 books two hosts; the second one has a full afternoon elsewhere.
        addReservationWithHost(db(), 40, u"14:00:00"_s);
        addLine(db(),
                {.orderNo = 40,
                 .lineNo = 4,
                 .category = HostCategory,
                 .detail = HostDetail,
                 .name = u"李娜"_s,
                 .total = 900},
                Line);
        addBooking(
            db(),
            {.orderNo = 40, .host = u"李娜"_s, .time = u"14:00:00"_s, .state = u"预定"_s, .morning = 0, .afternoon = 0},
            Booking);
        // Order 41 holds one morning and three afternoons for the second host, so her afternoon is
        // full.
        for (const QString &time : {u"09:00:00"_s, u"16:00:00"_s, u"17:00:00"_s, u"18:00:00"_s})
            addBooking(db(),
                       {.orderNo = 41,
                        .host = u"李娜"_s,
                        .time = time,
                        .state = u"生效"_s,
                        .morning = time == "09:00:00"_L1 ? 1 : 0,
                        .afternoon = time == "09:00:00"_L1 ? 0 : 1},
                       Booking);

        ReservationService reservations = service();
        const Result<ReservationService::ConfirmOutcome> refused =
            confirm(reservations, confirmation(40, u"14:00:00"_s));
        QVERIFY(refused.ok());
        // The first host's booking has already been made effective when the second is refused; the
        // earlier booking is kept while the order and the second booking stay tentative.
        QCOMPARE(refused->hostConflict, HostScheduleCheck::AfternoonFull);
        QMap<QString, QString> states;
        for (const Row &booking : ofOrder(db(), u"zhuchibiao"_s, 40))
            states.insert(booking.value(u"名称"_s).toString(), booking.value(u"状态"_s).toString());
        QCOMPARE(states, (QMap<QString, QString>{{Host, u"生效"_s}, {u"李娜"_s, u"预定"_s}}));
        QCOMPARE(ofOrder(db(), u"dingdanbiao"_s, 40).first().value(u"定单状态"_s).toString(), u"预定"_s);

        // The other order gives the afternoon up; the order's own effective booking must not block it.
        Query freeUp(db(), u"delete from zhuchibiao where 定单号=41 and 典礼时间='18:00:00'"_s);
        QVERIFY(freeUp.exec());
        const Result<ReservationService::ConfirmOutcome> confirmed =
            confirm(reservations, confirmation(40, u"14:00:00"_s));
        QVERIFY(confirmed.ok());
        QVERIFY2(confirmed->confirmed, qPrintable(confirmed->hostConflict));
        for (const Row &booking : ofOrder(db(), u"zhuchibiao"_s, 40))
            QCOMPARE(booking.value(u"状态"_s).toString(), u"生效"_s);
    }

    void aHostChosenTwiceDoesNotClashWithItself()
    {
        // Order 42 has the same host twice at the same time; had its own bookings counted, the
        // second would clash with the first.
        addReservationWithHost(db(), 42, u"10:00:00"_s);
        addLine(
            db(),
            {.orderNo = 42, .lineNo = 4, .category = HostCategory, .detail = HostDetail, .name = Host, .total = 1000},
            Line);
        addBooking(
            db(),
            {.orderNo = 42, .host = Host, .time = u"10:00:00"_s, .state = u"预定"_s, .morning = 0, .afternoon = 0},
            Booking);
        ReservationService reservations = service();
        const Result<ReservationService::ConfirmOutcome> outcome =
            confirm(reservations, confirmation(42, u"10:00:00"_s));
        QVERIFY(outcome.ok());
        QVERIFY2(outcome->confirmed, qPrintable(outcome->hostConflict));
    }

    void amountsFollowTheBoxes()
    {
        // The venue part is discounted and the rest is kept: (10000 − 4000) + 4000 × 90 / 100 =
        // 6000 + 3600 = 9600.
        QCOMPARE(ReservationService::signedAmountText(u"10000"_s, u"4000"_s, u"90"_s), u"9600"_s);
        // Unpaid is the signed amount minus the deposit: 9600 − 2000 = 7600.
        QCOMPARE(ReservationService::unpaidText(u"9600"_s, u"2000"_s), u"7600"_s);
        // Text that is not a number, or an empty venue total, gives a result that tests false
        // instead of an amount.
        QVERIFY(!ReservationService::unpaidText(u"1.2.3"_s, u"0"_s));
        QVERIFY(!ReservationService::signedAmountText(u"10000"_s, QString(), u"90"_s));
    }
};

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestReservationService)
#include "tst_reservationservice.moc"
