/*
 * Drives OrderingService against a fresh test database for each test, with a fake clock that
 * stands still. The helpers read the line and booking tables back, so every expectation checks
 * rows actually written. A test usually seeds rows, then calls prepare, chooseService or
 * removeCurrentLine with a CatalogueRequest built by context(), and compares the returned totals
 * and numbers with the table contents. The service holds the fixture's database, so init builds
 * the fixture before the service and cleanup destroys them in reverse.
 */
#include "DbRows.h"
#include "FakeClock.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "catalogue/HostScheduleCheck.h"
#include "catalogue/OrderingService.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shop id given to the service; it comes back as 门店编号 on every written line.
const QString Shop = u"001"_s;
// Media root. picture() builds the selected file under it, and chooseService strips it again to
// store 图片位置.
const QString Media = u"/srv/media"_s;
// Wedding day put into every request by context(); lines and bookings store it as 婚礼日期.
const QDate Wedding(2026, 10, 1);
// Day of the fake clock; the expected 定单日期 equals it, so the order date comes from the injected
// clock.
const QDate Today(2026, 5, 1);
// A node path starting with this category makes chooseService write a host booking as well as the
// line.
const QString HostCategory = u"H主持人"_s;
const QString HostName = u"王刚"_s;


QList<Row> lines(TDataModule1 &db, qint64 orderNo)
{
    return rows(db, u"select * from dingdanshujubiao where 定单号=:o order by 编号"_s, {{u"o"_s, orderNo}});
}

QList<Row> bookings(TDataModule1 &db, qint64 orderNo)
{
    // Bookings come back sorted by ceremony time, so tests can index them in time order.
    return rows(db, u"select * from zhuchibiao where 定单号=:o order by 典礼时间"_s, {{u"o"_s, orderNo}});
}

int count(TDataModule1 &db, const QString &table)
{
    // The table name is pasted into the SQL text, so it is only called with fixed table names.
    return int(rows(db, u"select count(*) as n from "_s + table).first().value(u"n"_s).toInt());
}

// Line numbers as text in table order, used to compare whole numbering sequences including gaps.
QStringList lineNumbers(TDataModule1 &db, qint64 orderNo)
{
    QStringList numbers;
    for (const Row &row : lines(db, orderNo))
        numbers << row.value(u"编号"_s).toString();
    return numbers;
}

// Host bookings on the wedding day.
const BookingRow Booking{.wedding = Wedding};

// Simulates a click on a picture file. The name is the file name without its last extension, and
// the file lies under Media/path, so its location becomes "/" + path + "/" + file. The quantity
// defaults to "1".
OrderingService::ServiceChoice picture(const QStringList &path, const QString &file, const QString &price,
                                       const QString &quantity = u"1"_s)
{
    OrderingService::ServiceChoice choice;
    choice.nodePath = path;
    choice.name = QFileInfo(file).completeBaseName();
    choice.unitPrice = price;
    choice.quantity = quantity;
    choice.selectedFile = Media + u'/' + path.join(u'/') + u'/' + file;
    return choice;
}

// The path is the host category followed by the host's priced node, and the unit price is 1500, as
// for a click on the host's picture.
OrderingService::ServiceChoice hostChoice()
{
    OrderingService::ServiceChoice choice;
    choice.nodePath = {HostCategory, HostName + u"￥1500"_s};
    choice.name = HostName;
    choice.unitPrice = u"1500"_s;
    choice.quantity = u"1"_s;
    choice.selectedFile = Media + u"/H主持人/王刚￥1500/台上.jpg"_s;
    return choice;
}

// A request as the opener would send it, with the ceremony time defaulting to 10:00. runningTotal
// and replacedLine stay at their defaults unless a test sets them.
CatalogueRequest context(int mode, qint64 orderNo, QTime time = QTime(10, 0))
{
    CatalogueRequest request;
    request.mode = mode;
    request.orderNo = orderNo;
    request.weddingDate = Wedding;
    request.ceremonyTime = time;
    return request;
}

} // namespace

class TestOrderingService : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    // The clock never moves, and second services built in the tests share it, so their order dates
    // agree.
    FakeClock m_clock{QDateTime(Today, QTime(9, 0))};
    std::unique_ptr<OrderingService> m_service;

    TDataModule1 &db() { return m_fixture->db(); }
    OrderingService &service() { return *m_service; }

    // A catalogue shown in mode 0: the order number it took.
    qint64 newOrder()
    {
        // A failed prepare returns -1, so a later comparison of order numbers fails instead of
        // silently using order 0.
        const auto prepared = service().prepare(context(CatalogueMode::NewOrder, 0));
        return prepared ? prepared->orderNo : -1;
    }

    // Order 7, effective, with a venue line (C), a lower-case venue line (c) and a plain line.
    void seedOrder7()
    {
        addPlaceholder(db(), 7);
        addLine(db(), {.orderNo = 7,
                       .lineNo = 1,
                       .category = u"C会场"_s,
                       .detail = u"主舞台"_s,
                       .name = u"舞台"_s,
                       .total = 3000});
        addLine(db(), {.orderNo = 7,
                       .lineNo = 2,
                       .category = u"c灯光"_s,
                       .detail = u"追光"_s,
                       .name = u"追光灯"_s,
                       .total = 1000});
        addLine(db(), {.orderNo = 7,
                       .lineNo = 5,
                       .category = u"B鲜花"_s,
                       .detail = u"手捧花"_s,
                       .name = u"玫瑰"_s,
                       .total = 500});
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets its own database, so rows seeded in one test never reach another.
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        m_service = std::make_unique<OrderingService>(db(), Shop, m_clock);
    }
    void cleanup()
    {
        // The service goes first because it was built on the fixture's database.
        m_service.reset();
        m_fixture.reset();
    }

    void newOrderTakesTheNextNumber_data()
    {
        QTest::addColumn<QList<qint64>>("existingOrders");
        QTest::addColumn<qint64>("expected");
        // With no lines at all, numbering starts at 1.
        QTest::newRow("empty line table") << QList<qint64>{} << qint64(1);
        // Orders are added out of order: the highest, 41, decides and gives 42.
        QTest::newRow("highest plus one") << QList<qint64>{7, 41, 12} << qint64(42);
    }
    void newOrderTakesTheNextNumber()
    {
        QFETCH(QList<qint64>, existingOrders);
        QFETCH(qint64, expected);
        for (qint64 order : existingOrders)
            addLine(db(), {.orderNo = order,
                           .lineNo = 1,
                           .category = u"B鲜花"_s,
                           .detail = u"手捧花"_s,
                           .name = u"玫瑰"_s,
                           .total = 100});
        // Taken after seeding, so the check below counts only what prepare itself adds.
        const int before = count(db(), u"dingdanshujubiao"_s);

        const auto prepared = service().prepare(context(CatalogueMode::NewOrder, 0));
        QVERIFY2(prepared, qPrintable(prepared.error().detail));
        QVERIFY(prepared->prepared);
        QCOMPARE(prepared->orderNo, expected);
        QCOMPARE(prepared->newOrderNo, expected);
        // A new order starts with no lines, a zero total and the Ordered grid query.
        QCOMPARE(prepared->lineCounter, 0);
        QCOMPARE(prepared->runningTotal, u"0"_s);
        QCOMPARE(prepared->venueTotal, Money::fromNumber(0.0));
        QCOMPARE(prepared->grid, OrderingService::LinesSql::Ordered);

        // The number is reserved by one placeholder line holding nothing else.
        QCOMPARE(count(db(), u"dingdanshujubiao"_s), before + 1);
        const QList<Row> placeholder = lines(db(), expected);
        QCOMPARE(placeholder.size(), 1);
        QCOMPARE(placeholder.first().value(u"编号"_s).toString(), u"0"_s);
        QCOMPARE(placeholder.first().value(u"名称"_s).toString(), QString());
        QCOMPARE(placeholder.first().value(u"签单总价"_s).toString(), QString());

        // The grid never lists the placeholder; the next showing takes the next number.
        QVERIFY(service().loadLines(prepared->grid, prepared->orderNo));
        QCOMPARE(service().linesDataset()->rowCount(), 0);
        QCOMPARE(newOrder(), expected + 1);
    }

    void existingOrderPreparation_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("orderNo");
        QTest::addColumn<int>("lineCounter");
        QTest::addColumn<QString>("runningTotal");
        // The seeded lines sum to 4500 but the request carries 4600. Modes 1, 3, 5 and 6 keep the
        // opener's figure, while mode 2 recomputes it from the lines. The counter is 5, the
        // highest line number, not the three lines.
        QTest::newRow("1 reservation keeps the opener's total") << 1 << qint64(7) << 5 << u"4600"_s;
        QTest::newRow("2 effective order sums its lines") << 2 << qint64(7) << 5 << u"4500"_s;
        QTest::newRow("2 effective order without lines") << 2 << qint64(8) << 0 << u"0"_s;
        QTest::newRow("3 reservation line") << 3 << qint64(7) << 5 << u"4600"_s;
        QTest::newRow("5 order entry line") << 5 << qint64(7) << 5 << u"4600"_s;
        QTest::newRow("6 order entry") << 6 << qint64(7) << 5 << u"4600"_s;
    }
    void existingOrderPreparation()
    {
        QFETCH(int, mode);
        QFETCH(qint64, orderNo);
        QFETCH(int, lineCounter);
        QFETCH(QString, runningTotal);
        seedOrder7();
        const int before = count(db(), u"dingdanshujubiao"_s);
        CatalogueRequest request = context(mode, orderNo);
        // Deliberately different from the line sum, so each row shows which source the mode takes
        // its total from.
        request.runningTotal = u"4600"_s;

        const auto prepared = service().prepare(request);
        QVERIFY2(prepared, qPrintable(prepared.error().detail));
        QVERIFY(prepared->prepared);
        QCOMPARE(prepared->orderNo, orderNo);
        QCOMPARE(prepared->newOrderNo, qint64(0));
        QCOMPARE(prepared->lineCounter, lineCounter);
        QCOMPARE(prepared->runningTotal, runningTotal);
        // Order 7 has venue lines of 3000 and 1000, for both "C" and lower-case "c"; order 8 has
        // none.
        QCOMPARE(prepared->venueTotal, Money::fromNumber(orderNo == 7 ? 4000.0 : 0.0));
        QCOMPARE(prepared->grid, OrderingService::LinesSql::WithDateTime);
        // Unlike a new order, an existing order gets no placeholder line.
        QCOMPARE(count(db(), u"dingdanshujubiao"_s), before);

        QVERIFY(service().loadLines(prepared->grid, prepared->orderNo));
        QCOMPARE(service().linesDataset()->rowCount(), orderNo == 7 ? 3 : 0);
        // The WithDateTime grid carries 典礼时间. With no rows, record(0) has no such field.
        QCOMPARE(service().linesDataset()->record(0).contains(u"典礼时间"_s), orderNo == 7);
    }

    // Modes 4, 999 and -1 are not handled. prepare and chooseService both succeed but report that
    // nothing was prepared or added.
    void unknownModesDoNothing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("4") << 4;
        QTest::newRow("999") << CatalogueMode::TakenOver;
        QTest::newRow("-1") << -1;
    }
    void unknownModesDoNothing()
    {
        QFETCH(int, mode);
        seedOrder7();
        const auto prepared = service().prepare(context(mode, 7));
        QVERIFY(prepared);
        QVERIFY(!prepared->prepared);
        const auto chosen = service().chooseService(context(mode, 7), picture({u"B鲜花"_s}, u"玫瑰.jpg"_s, u"100"_s), Media);
        QVERIFY(chosen);
        QVERIFY(!chosen->added);
        // The placeholder and three seeded lines remain; nothing was written.
        QCOMPARE(count(db(), u"dingdanshujubiao"_s), 4);
    }

    // The line row in every column, for a picture in a sub-category and a category clicked at the top.
    void lineRowHoldsTheSelection()
    {
        // Both lines go into the order created by prepare, so the table also holds its
        // placeholder.
        const qint64 order = newOrder();
        OrderingService::ServiceChoice first = picture({u"A婚车"_s, u"奔驰￥800"_s}, u"奔驰S级.jpg"_s, u"800"_s);
        first.remark = u"白色，扎花"_s;
        // The ceremony time 09:30 comes from the request, not from the clock, and is stored on the
        // line.
        const auto one = service().chooseService(context(CatalogueMode::NewOrder, order, QTime(9, 30)), first, Media);
        QVERIFY2(one, qPrintable(one.error().detail));
        QVERIFY(one->added);
        QCOMPARE(one->lineNo, 1);

        // Right after a category click: the category itself, no picture.
        OrderingService::ServiceChoice category;
        category.nodePath = {u"C会场￥3000"_s};
        category.name = u"C会场"_s;
        category.unitPrice = u"199.5"_s;
        category.quantity = u"3"_s;
        const auto two = service().chooseService(context(CatalogueMode::NewOrder, order, QTime(9, 30)), category, Media);
        QVERIFY2(two, qPrintable(two.error().detail));
        QCOMPARE(two->lineNo, 2);

        const QList<Row> written = lines(db(), order);
        QCOMPARE(written.size(), 3);
        const Row expectedFirst{
            {u"定单号"_s, QString::number(order)}, {u"编号"_s, u"1"_s},          {u"服务分类"_s, u"A婚车"_s},
            {u"详细分类"_s, u"奔驰￥800"_s},       {u"名称"_s, u"奔驰S级"_s},      {u"数量"_s, u"1"_s},
            {u"签单单价"_s, u"800"_s},             {u"签单总价"_s, u"800"_s},      {u"婚礼日期"_s, u"2026-10-01"_s},
            {u"定单日期"_s, u"2026-05-01"_s},      {u"典礼时间"_s, u"09:30:00"_s}, {u"门店编号"_s, Shop},
            {u"备注"_s, u"白色，扎花"_s},          {u"图片位置"_s, u"/A婚车/奔驰￥800/奔驰S级.jpg"_s},
        };
        QCOMPARE(written.at(1), expectedFirst);
        const Row &second = written.at(2);
        QCOMPARE(second.value(u"编号"_s).toString(), u"2"_s);
        QCOMPARE(second.value(u"服务分类"_s).toString(), u"C会场￥3000"_s);
        QCOMPARE(second.value(u"详细分类"_s).toString(), u"C会场￥3000"_s);
        QCOMPARE(second.value(u"数量"_s).toString(), u"3"_s);
        QCOMPARE(second.value(u"签单总价"_s).toString(), u"598.5"_s);
        QCOMPARE(second.value(u"图片位置"_s).toString(), QString());
        // Neither choice is in the host category, so no booking is written.
        QCOMPARE(count(db(), u"zhuchibiao"_s), 0);

        // The totals handed to order entry: both lines, the venue line apart.
        QCOMPARE(two->result.runningTotal, u"1398.5"_s);
        QCOMPARE(two->result.venueTotal, Money::fromNumber(598.5));
        QCOMPARE(two->result.newOrderNo, order);
        QVERIFY(!two->result.noLines);
        // A new order reports no signed amount; in this file only mode 2 hands one back.
        QVERIFY(!two->result.signedAmount);

        QVERIFY(service().loadLines(OrderingService::LinesSql::Ordered, order));
        QCOMPARE(service().linesDataset()->rowCount(), 2);
        QCOMPARE(service().linesDataset()->value(1, u"编号"_s).toInt(), 2);
    }

    // Morning and afternoon counts are filled only in modes 2, 3 and 5, with 12:30 still counted
    // as morning and 13:00 as afternoon. Modes 0, 1 and 6 leave both at 0. The state is 生效 in mode
    // 2 and 预定 in every other mode.
    void hostBookingPerMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("morning");
        QTest::addColumn<QString>("afternoon");
        QTest::addColumn<QString>("state");
        QTest::newRow("0 new order") << 0 << QTime(14, 0) << u"0"_s << u"0"_s << u"预定"_s;
        QTest::newRow("1 reservation") << 1 << QTime(9, 0) << u"0"_s << u"0"_s << u"预定"_s;
        QTest::newRow("6 order entry") << 6 << QTime(14, 0) << u"0"_s << u"0"_s << u"预定"_s;
        QTest::newRow("2 effective, afternoon") << 2 << QTime(14, 0) << u"0"_s << u"1"_s << u"生效"_s;
        QTest::newRow("2 effective, 12:30 is morning") << 2 << QTime(12, 30) << u"1"_s << u"0"_s << u"生效"_s;
        QTest::newRow("3 reservation line, 13:00") << 3 << QTime(13, 0) << u"0"_s << u"1"_s << u"预定"_s;
        QTest::newRow("5 order entry line, 12:00") << 5 << QTime(12, 0) << u"1"_s << u"0"_s << u"预定"_s;
        QTest::newRow("5 order entry line, 08:00") << 5 << QTime(8, 0) << u"1"_s << u"0"_s << u"预定"_s;
    }
    void hostBookingPerMode()
    {
        QFETCH(int, mode);
        QFETCH(QTime, time);
        QFETCH(QString, morning);
        QFETCH(QString, afternoon);
        QFETCH(QString, state);
        const auto chosen = service().chooseService(context(mode, 7, time), hostChoice(), Media);
        QVERIFY2(chosen, qPrintable(chosen.error().detail));
        QVERIFY(chosen->added);

        // Order 7 is not seeded, so its only booking and its only line are the ones this choice
        // wrote; no placeholder exists.
        const QList<Row> booked = bookings(db(), 7);
        QCOMPARE(booked.size(), 1);
        const Row expected{
            {u"定单号"_s, u"7"_s},           {u"名称"_s, HostName},
            {u"婚礼日期"_s, u"2026-10-01"_s}, {u"典礼时间"_s, time.toString(u"HH:mm:ss"_s)},
            {u"定单日期"_s, u"2026-05-01"_s}, {u"上午场数"_s, morning},
            {u"下午场数"_s, afternoon},       {u"状态"_s, state},
        };
        QCOMPARE(booked.first(), expected);
        // In a host category the line is the host, named by the category.
        const QList<Row> written = lines(db(), 7);
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.first().value(u"服务分类"_s).toString(), HostCategory);
        QCOMPARE(written.first().value(u"名称"_s).toString(), HostName);
    }

    // A service of 800 added to an effective order signed at 5000 (lines 5000, venue 2000 at 90%).
    void effectiveOrderGrowsByTheFullLine()
    {
        // Lines of 2000 (venue) and 3200 give 费用总计 5200. With the venue at 90%, (5200 - 2000) +
        // 2000 × 90% = 5000, the signed figure stored below.
        addLine(db(), {.orderNo = 9,
                       .lineNo = 1,
                       .category = u"C会场"_s,
                       .detail = u"主舞台"_s,
                       .name = u"舞台"_s,
                       .total = 2000});
        addLine(db(), {.orderNo = 9,
                       .lineNo = 2,
                       .category = u"B鲜花"_s,
                       .detail = u"手捧花"_s,
                       .name = u"玫瑰"_s,
                       .total = 3200});
        QVERIFY(RowEditor::append(db(), u"dingdanbiao"_s)
                    .set(u"定单号"_s, 9)
                    .set(u"费用总计"_s, 5200)
                    .set(u"折扣率"_s, 90)
                    .set(u"签单金额"_s, 5000)
                    .set(u"定单状态"_s, u"生效"_s)
                    .set(u"状态"_s, u"已查看"_s)
                    .post());
        // Mode 2 takes its running total from the lines, 5200.
        const auto prepared = service().prepare(context(CatalogueMode::AddToEffectiveOrder, 9));
        QVERIFY(prepared);
        QCOMPARE(prepared->runningTotal, u"5200"_s);

        // Category D is not a venue line, so the whole 400 × 2 = 800 joins the non-discounted
        // part. The new line number, 3, follows the highest existing line, 2.
        const auto chosen = service().chooseService(context(CatalogueMode::AddToEffectiveOrder, 9),
                                                    picture({u"D婚车"_s}, u"宝马.jpg"_s, u"400"_s, u"2"_s), Media);
        QVERIFY2(chosen, qPrintable(chosen.error().detail));
        QCOMPARE(chosen->lineNo, 3);
        QCOMPARE(chosen->result.runningTotal, u"6000"_s);
        QVERIFY(chosen->result.signedAmount.has_value());
        // 5000 + 800 = 5800, which equals signedAmount(6000, 2000, 90) = 4000 + 1800.
        QCOMPARE(*chosen->result.signedAmount, u"5800"_s);

        const Row order = rows(db(), u"select 费用总计,签单金额,定单状态,状态 from dingdanbiao where 定单号=9"_s).first();
        QCOMPARE(order.value(u"签单金额"_s).toString(), u"5800"_s);
        QCOMPARE(order.value(u"费用总计"_s).toString(), u"6000"_s);
        // Adding to an effective order marks 定单状态 as 修改 and leaves 状态 unchanged.
        QCOMPARE(order.value(u"定单状态"_s).toString(), u"修改"_s);
        QCOMPARE(order.value(u"状态"_s).toString(), u"已查看"_s);
    }

    // Replacing a line: mode 5 removes the one line by its number, mode 3 every line that
    // matches, each with the replaced service's bookings; the new line takes the next number.
    void replacingALine_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("5 by number") << 5 << QStringList{u"0"_s, u"1"_s, u"3"_s, u"4"_s};
        // Lines 2 and 3 go; the new line never takes a number a removed line had.
        QTest::newRow("3 every equal line") << 3 << QStringList{u"0"_s, u"1"_s, u"4"_s};
    }
    void replacingALine()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, remaining);
        addPlaceholder(db(), 7);
        addLine(db(), {.orderNo = 7,
                       .lineNo = 1,
                       .category = u"B鲜花"_s,
                       .detail = u"手捧花"_s,
                       .name = u"玫瑰"_s,
                       .total = 500});
        addLine(
            db(),
            {.orderNo = 7, .lineNo = 2, .category = HostCategory, .detail = HostName, .name = HostName, .total = 1500});
        addLine(
            db(),
            {.orderNo = 7, .lineNo = 3, .category = HostCategory, .detail = HostName, .name = HostName, .total = 1500});
        addBooking(
            db(),
            {.orderNo = 7, .host = HostName, .time = QTime(10, 0), .state = u"预定"_s, .morning = 0, .afternoon = 0},
            Booking);
        // A booking of the same host under order 8, used to check that removal is limited to order
        // 7.
        addBooking(
            db(),
            {.orderNo = 8, .host = HostName, .time = QTime(15, 0), .state = u"生效"_s, .morning = 0, .afternoon = 1},
            Booking);

        CatalogueRequest request = context(mode, 7);
        // The key holds category, detail, name and line number, in the order OrderLineKey is built
        // throughout this file.
        request.replacedLine = {HostCategory, HostName, HostName, 2};
        const auto chosen =
            service().chooseService(request, picture({u"C会场"_s, u"主舞台"_s}, u"舞台.jpg"_s, u"3000"_s), Media);
        QVERIFY2(chosen, qPrintable(chosen.error().detail));
        QVERIFY(chosen->added);
        QCOMPARE(chosen->lineNo, remaining.last().toInt());
        QCOMPARE(lineNumbers(db(), 7), remaining);
        QCOMPARE(bookings(db(), 7).size(), 0);
        QCOMPARE(bookings(db(), 8).size(), 1); // another order's booking of the host stays
        // Mode 5 keeps 500 + 1500 and adds 3000, giving 5000. Mode 3 keeps only 500 and adds 3000,
        // giving 3500. Both have a venue total of 3000 from the new C line.
        QCOMPARE(chosen->result.runningTotal, mode == 5 ? u"5000"_s : u"3500"_s);
        QCOMPARE(chosen->result.venueTotal, Money::fromNumber(3000.0));

        // The reservation window's grid lists the lines without the placeholder.
        QVERIFY(service().loadReservationLines(OrderingService::LinesSql::Reservation, 7));
        // One row fewer than the line numbers because the placeholder is left out.
        QCOMPARE(db().dataset(OrderingService::reservationLinesDatasetName())->rowCount(), remaining.size() - 1);
    }

    // A refused host check commits what came before it and adds nothing.
    void hostRefusal_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("2 effective order") << 2 << QStringList{u"0"_s, u"1"_s};
        QTest::newRow("3 reservation line: the replaced line stays removed") << 3 << QStringList{u"0"_s};
        QTest::newRow("5 order entry line: the replaced line stays removed") << 5 << QStringList{u"0"_s};
    }
    void hostRefusal()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, remaining);
        addPlaceholder(db(), 7);
        addLine(db(), {.orderNo = 7,
                       .lineNo = 1,
                       .category = u"B鲜花"_s,
                       .detail = u"手捧花"_s,
                       .name = u"玫瑰"_s,
                       .total = 500});
        // Order 20 already holds this host at 13:40. The request at 14:00 is 20 minutes later,
        // which gives HalfHourClash.
        addBooking(
            db(),
            {.orderNo = 20, .host = HostName, .time = QTime(13, 40), .state = u"生效"_s, .morning = 0, .afternoon = 1},
            Booking);
        // The order's signed amount must still read 500 afterwards, showing the refused choice
        // wrote nothing to it.
        QVERIFY(RowEditor::append(db(), u"dingdanbiao"_s).set(u"定单号"_s, 7).set(u"签单金额"_s, 500).post());

        CatalogueRequest request = context(mode, 7, QTime(14, 0));
        request.replacedLine = {u"B鲜花"_s, u"手捧花"_s, u"玫瑰"_s, 1};
        const auto chosen = service().chooseService(request, hostChoice(), Media);
        QVERIFY2(chosen, qPrintable(chosen.error().detail));
        QVERIFY(!chosen->added);
        QCOMPARE(chosen->refusal, HostScheduleCheck::HalfHourClash);
        QCOMPARE(lineNumbers(db(), 7), remaining);
        // The opener gets the totals without a removed line.
        QCOMPARE(chosen->result.runningTotal, mode == 2 ? u"500"_s : u"0"_s);
        QCOMPARE(bookings(db(), 7).size(), 0);
        QCOMPARE(rows(db(), u"select 签单金额 from dingdanbiao"_s).first().value(u"签单金额"_s).toString(), u"500"_s);
    }

    // New orders and reservations book tentatively and are not checked.
    void tentativeBookingsAreNotChecked()
    {
        // Two effective morning bookings of the host by other orders, one at the very time
        // requested below.
        addBooking(
            db(),
            {.orderNo = 20, .host = HostName, .time = QTime(9, 0), .state = u"生效"_s, .morning = 1, .afternoon = 0},
            Booking);
        addBooking(
            db(),
            {.orderNo = 21, .host = HostName, .time = QTime(10, 0), .state = u"生效"_s, .morning = 1, .afternoon = 0},
            Booking);
        const qint64 order = newOrder();
        // A new order at 10:00 is not checked, so even the exact overlap is accepted and booked.
        const auto chosen = service().chooseService(context(CatalogueMode::NewOrder, order, QTime(10, 0)), hostChoice(), Media);
        QVERIFY2(chosen, qPrintable(chosen.error().detail));
        QVERIFY(chosen->added);
        QVERIFY(chosen->refusal.isEmpty());
        QCOMPARE(bookings(db(), order).size(), 1);
    }

    // Text that is not a number is refused before anything is written, the replaced line included.
    void notANumberWritesNothing_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        // Both "1.2.3" and an empty text fail as a number; the quantity is refused the same way
        // when empty or when it carries letters.
        QTest::newRow("price with two points") << u"1.2.3"_s << u"1"_s << OrderingService::PriceNotNumber;
        QTest::newRow("empty price") << QString() << u"1"_s << OrderingService::PriceNotNumber;
        QTest::newRow("empty quantity") << u"100"_s << QString() << OrderingService::QuantityNotNumber;
        QTest::newRow("quantity with letters") << u"100"_s << u"2个"_s << OrderingService::QuantityNotNumber;
    }
    void notANumberWritesNothing()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        addLine(
            db(),
            {.orderNo = 7, .lineNo = 1, .category = HostCategory, .detail = HostName, .name = HostName, .total = 1500});
        addBooking(
            db(),
            {.orderNo = 7, .host = HostName, .time = QTime(10, 0), .state = u"预定"_s, .morning = 0, .afternoon = 0},
            Booking);
        CatalogueRequest request = context(CatalogueMode::ReplaceOrderEntryLine, 7);
        request.replacedLine = {HostCategory, HostName, HostName, 1};
        const auto chosen = service().chooseService(request, picture({u"B鲜花"_s}, u"玫瑰.jpg"_s, price, quantity), Media);
        QVERIFY(!chosen);
        QCOMPARE(chosen.message(), message);
        QCOMPARE(lineNumbers(db(), 7), QStringList{u"1"_s});
        QCOMPARE(bookings(db(), 7).size(), 1);
    }

    // A failure after the line was written takes the line back with it.
    void failureRollsBackTheWholeChoice()
    {
        const qint64 order = newOrder();
        // Without the booking table, the host choice fails after its line was written.
        QVERIFY(execute(db(), u"drop table zhuchibiao"_s));
        const auto chosen = service().chooseService(context(CatalogueMode::NewOrder, order), hostChoice(), Media);
        QVERIFY(!chosen);
        QCOMPARE(chosen.message(), u"数据处理失败，请重试"_s);
        // Only the placeholder remains, and no transaction is left open.
        QCOMPARE(lineNumbers(db(), order), QStringList{u"0"_s});
        QCOMPARE(db().transactionDepth(), 0);

        // The service goes on working after the failure.
        const auto next =
            service().chooseService(context(CatalogueMode::NewOrder, order), picture({u"B鲜花"_s}, u"玫瑰.jpg"_s, u"10"_s), Media);
        QVERIFY2(next, qPrintable(next.error().detail));
        // The rolled-back line's number 1 is given again, unlike a removed line's number in
        // removedNumbersStayTaken.
        QCOMPARE(next->lineNo, 1);
    }

    void preparationFailure()
    {
        // Without the line table, prepare cannot reserve a number and returns the user message.
        QVERIFY(execute(db(), u"drop table dingdanshujubiao"_s));
        const auto prepared = service().prepare(context(CatalogueMode::NewOrder, 0));
        QVERIFY(!prepared);
        QCOMPARE(prepared.message(), u"数据处理失败，请重试"_s);
    }

    void removingLines()
    {
        seedOrder7();
        addLine(
            db(),
            {.orderNo = 7, .lineNo = 6, .category = HostCategory, .detail = HostName, .name = HostName, .total = 1500});
        addLine(
            db(),
            {.orderNo = 7, .lineNo = 7, .category = HostCategory, .detail = HostName, .name = HostName, .total = 1500});
        addBooking(
            db(),
            {.orderNo = 7, .host = HostName, .time = QTime(10, 0), .state = u"预定"_s, .morning = 0, .afternoon = 0},
            Booking);
        // Booking of the same host under order 8, which must survive the removal.
        addBooking(
            db(),
            {.orderNo = 8, .host = HostName, .time = QTime(15, 0), .state = u"生效"_s, .morning = 0, .afternoon = 1},
            Booking);

        // Lines in grid order: 1, 2, 5, 6, 7. The host's line at row 3 takes its twin along.
        auto removed = service().removeCurrentLine(7, {HostCategory, HostName, HostName, 6}, 3);
        QVERIFY2(removed, qPrintable(removed.error().detail));
        QVERIFY(removed->removed);
        QCOMPARE(lineNumbers(db(), 7), (QStringList{u"0"_s, u"1"_s, u"2"_s, u"5"_s}));
        QCOMPARE(bookings(db(), 7).size(), 0);
        QCOMPARE(bookings(db(), 8).size(), 1);
        QCOMPARE(removed->result.runningTotal, u"4500"_s);
        QCOMPARE(removed->result.venueTotal, Money::fromNumber(4000.0)); // "C" and "c" are both venue lines
        QCOMPARE(removed->rowToSelect, 2);             // the removed position is past the end now

        // A line in the middle: its row now holds the next line.
        removed = service().removeCurrentLine(7, {u"c灯光"_s, u"追光"_s, u"追光灯"_s, 2}, 1);
        QVERIFY(removed);
        QCOMPARE(lineNumbers(db(), 7), (QStringList{u"0"_s, u"1"_s, u"5"_s}));
        QCOMPARE(removed->result.runningTotal, u"3500"_s);
        QCOMPARE(removed->result.venueTotal, Money::fromNumber(3000.0));
        QCOMPARE(removed->rowToSelect, 1);

        // No line clicked yet: nothing changes, the placeholder included.
        removed = service().removeCurrentLine(7, {}, 0);
        QVERIFY(removed);
        QVERIFY(!removed->removed);
        QCOMPARE(lineNumbers(db(), 7), (QStringList{u"0"_s, u"1"_s, u"5"_s}));

        // The last lines go: the totals are back to "0".
        QVERIFY(service().removeCurrentLine(7, {u"C会场"_s, u"主舞台"_s, u"舞台"_s, 1}, 0));
        removed = service().removeCurrentLine(7, {u"B鲜花"_s, u"手捧花"_s, u"玫瑰"_s, 5}, 0);
        QVERIFY(removed);
        QCOMPARE(lineNumbers(db(), 7), QStringList{u"0"_s});
        QCOMPARE(removed->result.runningTotal, u"0"_s);
        QCOMPARE(removed->result.venueTotal, Money::fromNumber(0.0));
        // With no lines left, noLines is set, the totals read "0" and no row is selected, so
        // rowToSelect is -1.
        QVERIFY(removed->result.noLines);
        QCOMPARE(removed->rowToSelect, -1);
    }

    void removalFailureKeepsTheLine()
    {
        addLine(db(), {.orderNo = 7,
                       .lineNo = 1,
                       .category = u"B鲜花"_s,
                       .detail = u"手捧花"_s,
                       .name = u"玫瑰"_s,
                       .total = 500});
        // Even for a non-host line, the removal touches the booking table, so without it the
        // removal fails.
        QVERIFY(execute(db(), u"drop table zhuchibiao"_s));
        const auto removed = service().removeCurrentLine(7, {u"B鲜花"_s, u"手捧花"_s, u"玫瑰"_s, 1}, 0);
        QVERIFY(!removed);
        // The removal's failure message is a different text from chooseService's.
        QCOMPARE(removed.message(), u"数据处理错误，请重试"_s);
        QCOMPARE(lineNumbers(db(), 7), QStringList{u"1"_s});
    }

    // Line numbers come from the table, not from a counter: a line another window added in
    // between is not overwritten or duplicated.
    void lineNumbersFollowTheTable()
    {
        const qint64 order = newOrder();
        const CatalogueRequest request = context(CatalogueMode::NewOrder, order);
        QVERIFY(service().chooseService(request, picture({u"B鲜花"_s}, u"玫瑰.jpg"_s, u"10"_s), Media));
        addLine(db(), {.orderNo = order,
                       .lineNo = 2,
                       .category = u"B鲜花"_s,
                       .detail = u"手捧花"_s,
                       .name = u"百合"_s,
                       .total = 20}); // another window
        const auto third = service().chooseService(request, picture({u"B鲜花"_s}, u"玫瑰.jpg"_s, u"10"_s), Media);
        QVERIFY(third);
        QCOMPARE(third->lineNo, 3);
        QCOMPARE(lineNumbers(db(), order), (QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s}));
    }

    // A removed line's number is never given again, so a window still pointing at it (or a list
    // on another workstation) cannot act on a new service. The highest line goes by 取消服务
    // (mode -1 below) or by a replacement from the catalogue.
    void removedNumbersStayTaken_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("取消服务, then a new service") << -1;
        QTest::newRow("5 order entry line replaced") << CatalogueMode::ReplaceOrderEntryLine;
        QTest::newRow("3 reservation line replaced") << CatalogueMode::ReplaceReservationLine;
    }
    void removedNumbersStayTaken()
    {
        QFETCH(int, mode);
        const qint64 order = newOrder();
        // Each flower is a single-node path, so category and detail are both B鲜花, as in the key
        // below.
        for (const QString &flower : {u"玫瑰"_s, u"百合"_s, u"郁金香"_s})
            QVERIFY(service().chooseService(context(CatalogueMode::NewOrder, order),
                                            picture({u"B鲜花"_s}, flower + u".jpg"_s, u"10"_s), Media));
        const OrderLineKey highest{u"B鲜花"_s, u"B鲜花"_s, u"郁金香"_s, 3};

        // Mode -1 stands for a removal through removeCurrentLine followed by an ordinary add in
        // AddToOrderEntry. Modes 3 and 5 remove the line as part of the replacement.
        CatalogueRequest request = context(mode < 0 ? CatalogueMode::AddToOrderEntry : mode, order);
        if (mode < 0)
            QVERIFY(service().removeCurrentLine(order, highest, 2));
        else
            request.replacedLine = highest;
        const auto chosen = service().chooseService(request, picture({u"B鲜花"_s}, u"牡丹.jpg"_s, u"10"_s), Media);
        QVERIFY2(chosen, qPrintable(chosen.error().detail));
        QCOMPARE(chosen->lineNo, 4);
        QCOMPARE(lineNumbers(db(), order), (QStringList{u"0"_s, u"1"_s, u"2"_s, u"4"_s}));

        // Another workstation removes that line in turn: the highest number given is kept in
        // the database, not in a window.
        auto other = m_fixture->connectAgain();
        QVERIFY(other);
        // A second service on a second connection, sharing nothing with the first but the
        // database.
        OrderingService elsewhere(*other, Shop, m_clock);
        QVERIFY(elsewhere.removeCurrentLine(order, {u"B鲜花"_s, u"B鲜花"_s, u"牡丹"_s, 4}, 2));
        const auto next = elsewhere.chooseService(context(CatalogueMode::AddToOrderEntry, order),
                                                  picture({u"B鲜花"_s}, u"兰花.jpg"_s, u"10"_s), Media);
        QVERIFY2(next, qPrintable(next.error().detail));
        // After 4 is removed elsewhere, the next number is 5, so the highest number given is read
        // from the database, not from the first service.
        QCOMPARE(next->lineNo, 5);
        QCOMPARE(lineNumbers(db(), order), (QStringList{u"0"_s, u"1"_s, u"2"_s, u"5"_s}));
    }

    // A database from before the numbers were kept: its orders go on above the lines they had
    // when it was opened, also once the highest of them is removed.
    void numberingGoesOnAfterTheUpgrade()
    {
        seedOrder7(); // lines 0, 1, 2, 5
        // Dropping this table and the schema rows above version 1 makes the reopened connection
        // look like one from before line numbers were kept.
        QVERIFY(execute(db(), u"drop table dingdanbianhaobiao"_s));
        QVERIFY(execute(db(), u"delete from zuva_schema where version > 1"_s));
        auto upgraded = m_fixture->connectAgain();
        QVERIFY(upgraded);
        OrderingService service(*upgraded, Shop, m_clock);
        // The highest line at opening, 5, is removed before any new line is added.
        QVERIFY(service.removeCurrentLine(7, {u"B鲜花"_s, u"手捧花"_s, u"玫瑰"_s, 5}, 2));

        const auto chosen = service.chooseService(context(CatalogueMode::AddToOrderEntry, 7),
                                                  picture({u"B鲜花"_s}, u"百合.jpg"_s, u"10"_s), Media);
        QVERIFY2(chosen, qPrintable(chosen.error().detail));
        // Numbering continues above the 5 present when the database was opened, so the new line is
        // 6, not 3.
        QCOMPARE(chosen->lineNo, 6);
        QCOMPARE(lineNumbers(*upgraded, 7), (QStringList{u"0"_s, u"1"_s, u"2"_s, u"6"_s}));
    }
};

QTEST_GUILESS_MAIN(TestOrderingService)
#include "tst_orderingservice.moc"
