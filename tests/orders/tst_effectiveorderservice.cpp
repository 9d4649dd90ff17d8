/*
 * Tests EffectiveOrderService against a new test database for each test. init seeds order 7 with
 * five priced lines, a placeholder line, host bookings for orders 7 and 8, and a staff cost. Each
 * slot then makes one service call and checks two things: the amounts it returns and the rows it
 * leaves in dingdanbiao, huankuanbiao, dingdanshujubiao and zhuchibiao. Opening recomputes the
 * stored running total, rewrites each payment's 签单金额 and settled state, and marks the order 已查看.
 * Deleting a service, changing the amounts or editing hotel, location or remarks each change their
 * own set of columns, and orderSnapshot comparisons show that rejected or empty actions write
 * nothing.
 */
#include "DbRows.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "orders/EffectiveOrderService.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Values shared by the seeded order, its lines and its bookings. The number 7 is also written into
// the SQL strings below, so OrderNo and those strings must change together.
const QString Shop = u"01"_s;
const QDate Wedding(2026, 10, 1);
const QString Host = u"王刚"_s;
constexpr qint64 OrderNo = 7;

// Fields every seeded line shares. The line time of 10:00 differs from the order's ceremony time
// of 10:30.
const LineRow Line{.orderNo = OrderNo, .wedding = Wedding, .time = u"10:00:00"_s, .shop = Shop};

// Adds one payment row for any order with 签单金额 fixed at 1, so a test can see whether the service
// rewrote it to the order's signed amount. A failed insert stops the whole run with the database's
// message rather than letting a test continue with rows missing.
void addPayment(TDataModule1 &db, qint64 orderNo, const QString &kind, const QString &amount, const QString &state)
{
    const Status added = RowEditor::append(db, u"huankuanbiao"_s)
                             .set(u"定单号"_s, orderNo)
                             .set(u"交款类型"_s, kind)
                             .set(u"交款金额"_s, amount)
                             .set(u"签单金额"_s, 1)
                             .set(u"状态"_s, state)
                             .post();
    if (!added)
        qFatal("%s", qPrintable(added.error().detail));
}

} // namespace

class TestEffectiveOrderService : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

    TDataModule1 &db() { return m_fixture->db(); }
    // Each call builds a new service. Tests mix instances, for example calling open on one and
    // linesDataset on another, so everything they check must live in the database and its shared
    // datasets, not in the service object.
    EffectiveOrderService service() { return EffectiveOrderService(db()); }
    // Reads one column of order 7 as text. The column name is pasted into the SQL, so only the
    // fixed names used by these tests belong here.
    QString orderValue(const QString &column)
    {
        return value(db(), u"select "_s + column + u" from dingdanbiao where 定单号=7"_s);
    }

private Q_SLOTS:
    void init()
    {
        // A new TestDatabase for each test, so rows added by one data row never reach the next.
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        // An effective order of 3800.50 in lines, signed at 3600.30 with a 90 % venue discount.
        addOrder(db(), {.orderNo = OrderNo,
                        .shop = Shop,
                        .state = u"生效"_s,
                        .groom = u"张三"_s,
                        .bride = u"李四"_s,
                        .groomPhone = u"013800001111"_s,
                        .bridePhone = u"13900002222"_s,
                        .wedding = Wedding,
                        .time = u"10:30:00"_s,
                        .signedAmount = u"3600.3"_s,
                        .total = u"1"_s,
                        .deposit = u"1000.1"_s,
                        .rate = 90});
        // Sets 状态 to 未查看 so that opening's switch to 已查看 can be seen. The doubled quotes are SQL
        // escaping and store the remark 带'引号'的备注, which the first test reads back.
        QVERIFY(execute(db(), u"update dingdanbiao set 状态='未查看', 折扣授权人='王经理', 预定酒店='金陵饭店', "
                              "典礼位置='一楼大厅', 备注='带''引号''的备注', 定单日期='2026-04-01' where 定单号=7"_s));
        // The placeholder line has 编号 0. The lines grid leaves it out, and deleting a service must
        // keep it.
        addPlaceholder(db(), OrderNo);
        addLine(db(), {.lineNo = 1, .category = u"C场地布置"_s, .detail = u"主题"_s, .name = u"森林"_s, .total = 2000},
                Line);
        addLine(db(),
                {.lineNo = 2, .category = u"A鲜花"_s, .detail = u"手捧花"_s, .name = u"玫瑰"_s, .total = u"400.25"_s},
                Line);
        addLine(db(),
                {.lineNo = 3, .category = u"A鲜花"_s, .detail = u"手捧花"_s, .name = u"玫瑰"_s, .total = u"400.25"_s},
                Line);
        addLine(db(), {.lineNo = 4, .category = u"H主持人"_s, .detail = u"H主持人"_s, .name = Host, .total = 1000},
                Line);
        addLine(db(), {.lineNo = 5, .category = u"B婚车"_s, .detail = u"彩带"_s, .name = u"赠品"_s, .total = 0}, Line);
        // Order 7's booking of the host, which deleting the host line must remove.
        addBooking(db(), {.orderNo = OrderNo, .host = Host, .wedding = Wedding, .state = u"生效"_s});
        // The same host at another order's wedding keeps that booking.
        addBooking(db(), {.orderNo = 8, .host = Host, .wedding = Wedding, .state = u"生效"_s});
        // The staff cost, which comes back as staffTotal 300.5.
        const Status staff =
            RowEditor::append(db(), u"renyuanfenpeibiao"_s).set(u"定单号"_s, OrderNo).set(u"费用"_s, u"300.5"_s).post();
        QVERIFY(staff.ok());
    }
    void cleanup() { m_fixture.reset(); }

    void openingReadsTheOrderAndItsLines()
    {
        const auto opened = service().open(OrderNo);
        QVERIFY2(opened.ok(), qPrintable(opened.error().detail));
        const EffectiveOrderService::Order &order = *opened;
        QCOMPARE(order.groom, u"张三"_s);
        QCOMPARE(order.groomPhone, u"013800001111"_s);
        QCOMPARE(order.bride, u"李四"_s);
        QCOMPARE(order.bridePhone, u"13900002222"_s);
        QCOMPARE(order.hotel, u"金陵饭店"_s);
        QCOMPARE(order.location, u"一楼大厅"_s);
        QCOMPARE(order.remarks, u"带'引号'的备注"_s);
        QCOMPARE(order.weddingDate, Wedding);
        QCOMPARE(order.orderDate, QDate(2026, 4, 1));
        QCOMPARE(order.ceremonyTime, QTime(10, 30));
        QCOMPARE(order.shop, Shop);
        QCOMPARE(order.discountRate, u"90"_s);
        QCOMPARE(order.discountAuthoriser, u"王经理"_s);
        // runningTotal is the line sum, replacing the 1 that addOrder stored. unpaid() is the
        // signed amount less the order's deposit: 3600.3 − 1000.1 = 2600.2.
        QCOMPARE(order.amounts.runningTotal.toString(), u"3800.5"_s);
        QCOMPARE(order.amounts.venueTotal.toString(), u"2000"_s);
        QCOMPARE(order.amounts.staffTotal.toString(), u"300.5"_s);
        QCOMPARE(order.amounts.signedAmount.toString(), u"3600.3"_s);
        QCOMPARE(order.amounts.deposit.toString(), u"1000.1"_s);
        QCOMPARE(order.amounts.unpaid().toString(), u"2600.2"_s);
        // The lines grid leaves out the placeholder line.
        QCOMPARE(texts(service().linesDataset(), u"名称"_s),
                 (QStringList{u"森林"_s, u"玫瑰"_s, u"玫瑰"_s, Host, u"赠品"_s}));
        // The service's grid is the database's shared dataset of that name, so a window bound to
        // it sees what open loaded.
        QCOMPARE(db().dataset(u"qryddsjordermanger"_s), service().linesDataset());
        // The stored running total follows the lines; the deposit and discount stay as stored.
        QCOMPARE(orderValue(u"费用总计"_s), u"3800.5"_s);
        QCOMPARE(orderValue(u"定金"_s), u"1000.1"_s);
        QCOMPARE(orderValue(u"折扣率"_s), u"90"_s);
        QCOMPARE(orderValue(u"定单状态"_s), u"生效"_s);
    }

    // Each row lists payment amounts for order 7 and the 状态 every one of them must end with. They
    // count as settled when their sum reaches the signed amount of 3600.3, compared to the cent.
    void openingMarksViewedAndSettles_data()
    {
        QTest::addColumn<QStringList>("payments");
        QTest::addColumn<QString>("expectedState");

        // 1000.1 + 2600.2 = 3600.3, and a sum equal to the signed amount counts as settled.
        QTest::newRow("payments equal the signed amount, to the cent")
            << QStringList{u"1000.1"_s, u"2600.2"_s} << u"已结款"_s;
        // 1000.1 + 2600.19 = 3600.29, which is one cent short, so the payments stay 未结款.
        QTest::newRow("one cent short") << QStringList{u"1000.1"_s, u"2600.19"_s} << u"未结款"_s;
        QTest::newRow("above the signed amount") << QStringList{u"1000.1"_s, u"3000"_s} << u"已结款"_s;
        QTest::newRow("fractions that add up exactly") << QStringList{u"0.1"_s, u"0.2"_s, u"3600"_s} << u"已结款"_s;
        // With no payment rows the expected state is empty, the loop below adds nothing, and
        // settled() must be false.
        QTest::newRow("no payments") << QStringList{} << QString();
    }
    void openingMarksViewedAndSettles()
    {
        QFETCH(QStringList, payments);
        QFETCH(QString, expectedState);
        // Every row starts in the state the load must change.
        const QString wrongState = expectedState == u"已结款"_s ? u"未结款"_s : u"已结款"_s;
        for (const QString &amount : payments)
            addPayment(db(), OrderNo, u"交款"_s, amount, wrongState);
        // Order 8's payment has 签单金额 1 and 状态 未结款. The check at the end must find both unchanged,
        // showing that open rewrites only order 7's payments.
        addPayment(db(), 8, u"定金"_s, u"5"_s, u"未结款"_s);

        const auto opened = service().open(OrderNo);
        QVERIFY2(opened.ok(), qPrintable(opened.error().detail));
        QCOMPARE(orderValue(u"状态"_s), u"已查看"_s);
        QCOMPARE(orderValue(u"签单金额"_s), u"3600.3"_s);
        QCOMPARE(opened->amounts.settled(), expectedState == u"已结款"_s);
        const QList<Row> stored = rows(db(), u"select 签单金额, 状态 from huankuanbiao where 定单号=7"_s);
        QCOMPARE(stored.size(), payments.size());
        for (const Row &row : stored) {
            QCOMPARE(row.value(u"签单金额"_s).toString(), u"3600.3"_s);
            QCOMPARE(row.value(u"状态"_s).toString(), expectedState);
        }
        // Another order's payments are not touched.
        QCOMPARE(value(db(), u"select 签单金额 || 状态 from huankuanbiao where 定单号=8"_s), u"1未结款"_s);
    }

    // FullTotal makes the signed amount equal to the running total of 3800.5. A payment of 3600.3
    // stored as 已结款 then falls short and is rewritten to 未结款.
    void openingAfterServicesWereAddedSignsForTheFullTotal()
    {
        addPayment(db(), OrderNo, u"定金"_s, u"3600.3"_s, u"已结款"_s);
        const auto opened = service().open(OrderNo, EffectiveOrderService::SignedAmount::FullTotal);
        QVERIFY2(opened.ok(), qPrintable(opened.error().detail));
        QCOMPARE(opened->amounts.signedAmount.toString(), u"3800.5"_s);
        // unpaid() uses the order's stored deposit of 1000.1, not the payment rows: 3800.5 −
        // 1000.1 = 2800.4.
        QCOMPARE(opened->amounts.unpaid().toString(), u"2800.4"_s);
        QCOMPARE(orderValue(u"签单金额"_s), u"3800.5"_s);
        QCOMPARE(orderValue(u"状态"_s), u"已查看"_s);
        QCOMPARE(value(db(), u"select 签单金额 || 状态 from huankuanbiao where 定单号=7"_s), u"3800.5未结款"_s);
    }

    void deletingAServiceTakesAllItsLines_data()
    {
        QTest::addColumn<int>("lineNo");
        QTest::addColumn<QStringList>("linesLeft");
        QTest::addColumn<QString>("signedAmount");
        QTest::addColumn<int>("bookingsLeft");

        // The signed amount is the full total of what is left: no venue discount.
        QTest::newRow("a service with two lines") << 3 << QStringList{u"森林"_s, Host, u"赠品"_s} << u"3000"_s << 2;
        // Removing the 2000 venue line leaves 1800.5. Once a service is deleted the signed amount
        // equals the remaining sum, with no venue discount applied.
        QTest::newRow("a venue line") << 1 << QStringList{u"玫瑰"_s, u"玫瑰"_s, Host, u"赠品"_s} << u"1800.5"_s << 2;
        // The host line costs 1000, which leaves 2800.5. Order 7's booking goes and order 8's
        // stays, so one booking is left.
        QTest::newRow("a host, with the host's bookings for this order")
            << 4 << QStringList{u"森林"_s, u"玫瑰"_s, u"玫瑰"_s, u"赠品"_s} << u"2800.5"_s << 1;
        // A line that cost nothing leaves the order signed for the total, not for 0.
        QTest::newRow("a free line") << 5 << QStringList{u"森林"_s, u"玫瑰"_s, u"玫瑰"_s, Host} << u"3800.5"_s << 2;
    }
    void deletingAServiceTakesAllItsLines()
    {
        QFETCH(int, lineNo);
        QFETCH(QStringList, linesLeft);
        QFETCH(QString, signedAmount);
        QFETCH(int, bookingsLeft);
        // A deposit payment exists so the test can show that deposit and staff totals come through
        // the deletion unchanged.
        addPayment(db(), OrderNo, u"定金"_s, u"1000.1"_s, u"未结款"_s);

        // Reads the clicked line's key columns the way the grid would hand them over, so the key
        // matches the stored text exactly.
        const Row clicked = rows(db(),
                                 u"select 服务分类, 详细分类, 名称 from dingdanshujubiao "
                                 "where 定单号=7 and 编号=:n"_s,
                                 {{u"n"_s, lineNo}})
                                .first();
        const OrderLineKey line{clicked.value(u"服务分类"_s).toString(), clicked.value(u"详细分类"_s).toString(),
                                clicked.value(u"名称"_s).toString(), lineNo};
        const auto outcome = service().deleteService(OrderNo, line);
        QVERIFY2(outcome.ok(), qPrintable(outcome.error().detail));
        QVERIFY(outcome->changed);
        QCOMPARE(outcome->amounts.signedAmount.toString(), signedAmount);
        QCOMPARE(outcome->amounts.runningTotal.toString(), signedAmount);
        QCOMPARE(outcome->amounts.staffTotal.toString(), u"300.5"_s);
        QCOMPARE(outcome->amounts.deposit.toString(), u"1000.1"_s);

        QCOMPARE(texts(service().linesDataset(), u"名称"_s), linesLeft);
        // The placeholder line with 编号 0 survives every deletion.
        QCOMPARE(value(db(), u"select count(*) from dingdanshujubiao where 定单号=7 and 编号=0"_s), u"1"_s);
        QCOMPARE(value(db(), u"select count(*) from zhuchibiao"_s), QString::number(bookingsLeft));
        // Order 8's booking of the same host on the same date is never removed.
        QCOMPARE(value(db(), u"select count(*) from zhuchibiao where 定单号=8"_s), u"1"_s);
        QCOMPARE(orderValue(u"签单金额"_s), signedAmount);
        QCOMPARE(orderValue(u"费用总计"_s), signedAmount);
        // A deletion marks the order 修改 and 已查看, while 定金 and 折扣率 keep their stored values.
        QCOMPARE(orderValue(u"定单状态"_s), u"修改"_s);
        QCOMPARE(orderValue(u"状态"_s), u"已查看"_s);
        QCOMPARE(orderValue(u"定金"_s), u"1000.1"_s);
        QCOMPARE(orderValue(u"折扣率"_s), u"90"_s);
    }

    // A −3000 line brings the lines sum to 800.5, and removing the 2000 venue line leaves −1199.5.
    // The running total follows that figure, but the signed amount is held at 0.
    void deletingNeverSignsBelowZero()
    {
        addLine(db(), {.lineNo = 6, .category = u"Z优惠"_s, .detail = u"优惠"_s, .name = u"老客户"_s, .total = -3000},
                Line);
        const auto outcome = service().deleteService(OrderNo, {u"C场地布置"_s, u"主题"_s, u"森林"_s, 1});
        QVERIFY2(outcome.ok(), qPrintable(outcome.error().detail));
        QCOMPARE(outcome->amounts.runningTotal.toString(), u"-1199.5"_s);
        QCOMPARE(outcome->amounts.signedAmount.toString(), u"0"_s);
        QCOMPARE(orderValue(u"签单金额"_s), u"0"_s);
    }

    // Line number 0 stands for no selection. The result reports no change, and the snapshots taken
    // before and after are identical.
    void deletingWithNoLineSelectedChangesNothing()
    {
        const QString before = orderSnapshot(db());
        const auto outcome = service().deleteService(OrderNo, {u"A鲜花"_s, u"手捧花"_s, u"玫瑰"_s, 0});
        QVERIFY(outcome.ok());
        QVERIFY(!outcome->changed);
        QCOMPARE(orderSnapshot(db()), before);
    }

    // what selects the call: 0 for hotel, 1 for location, 2 for remarks. Hotel and location set
    // 定单状态 to 修改, while remarks leave it at 生效. Quotes, SQL fragments, an emptied location and
    // 10,000 characters must all be stored exactly as typed.
    void hotelAndLocationMarkModifiedRemarksDoNot_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("state");

        const QString quotes = u"O'Brien's \"大\" 酒店; drop table dingdanbiao; --"_s;
        QTest::newRow("hotel") << 0 << u"香格里拉"_s << u"预定酒店"_s << u"修改"_s;
        QTest::newRow("hotel with quotes") << 0 << quotes << u"预定酒店"_s << u"修改"_s;
        QTest::newRow("location") << 1 << u"二楼草坪"_s << u"典礼位置"_s << u"修改"_s;
        QTest::newRow("location emptied") << 1 << QString() << u"典礼位置"_s << u"修改"_s;
        QTest::newRow("remarks") << 2 << u"新娘对百合过敏"_s << u"备注"_s << u"生效"_s;
        QTest::newRow("remarks with quotes") << 2 << quotes << u"备注"_s << u"生效"_s;
        // Five characters, quotes included, repeated 2000 times.
        QTest::newRow("remarks of 10,000 characters")
            << 2 << QString(u"长'备注\""_s).repeated(2000) << u"备注"_s << u"生效"_s;
    }
    void hotelAndLocationMarkModifiedRemarksDoNot()
    {
        QFETCH(int, what);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(QString, state);

        EffectiveOrderService orders = service();
        const Status changed = what == 0   ? orders.changeHotel(OrderNo, typed)
                               : what == 1 ? orders.changeLocation(OrderNo, typed)
                                           : orders.changeRemarks(OrderNo, typed);
        QVERIFY2(changed.ok(), qPrintable(changed.error().detail));
        QCOMPARE(orderValue(column), typed);
        QCOMPARE(orderValue(u"定单状态"_s), state);
        QCOMPARE(orderValue(u"状态"_s), u"未查看"_s);
        // The order table still holds exactly one row, so the typed SQL fragment was stored as
        // text and not run.
        QCOMPARE(value(db(), u"select count(*) from dingdanbiao"_s), u"1"_s);
    }

    // The two payments total 3600.3. The typed amount becomes the new signed amount, and each
    // payment's 状态 shows whether 3600.3 reaches it.
    void changingTheAmountsMarksUnviewedAndSettles_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expectedState");
        QTest::newRow("raised above the payments") << u"4000"_s << u"未结款"_s;
        QTest::newRow("down to the payments") << u"3600.3"_s << u"已结款"_s;
        // Surrounding blanks are trimmed. 3000 is below the payments, so they stay settled.
        QTest::newRow("below the payments, blanks around") << u" 3000 "_s << u"已结款"_s;
        QTest::newRow("nothing to sign for") << u"0"_s << u"已结款"_s;
    }
    void changingTheAmountsMarksUnviewedAndSettles()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expectedState);
        addPayment(db(), OrderNo, u"定金"_s, u"1000.1"_s, u"未结款"_s);
        addPayment(db(), OrderNo, u"交款"_s, u"2600.2"_s, u"未结款"_s);
        // Opening first settles both payments against 3600.3, so the 4000 row shows that a later
        // change can unsettle them again.
        QVERIFY(service().open(OrderNo).ok());
        QCOMPARE(value(db(), u"select min(状态) from huankuanbiao where 定单号=7"_s), u"已结款"_s);

        const auto changed = service().changeAmounts(OrderNo, typed);
        QVERIFY2(changed.ok(), qPrintable(changed.error().detail));
        const QString signedAmount = typed.trimmed();
        QCOMPARE(changed->signedAmount.toString(), signedAmount);
        QCOMPARE(changed->settled(), expectedState == u"已结款"_s);
        QCOMPARE(orderValue(u"签单金额"_s), signedAmount);
        // 费用总计 stays the line sum. Changing the amounts touches only the signed amount and the
        // payments, marks the order 未查看 and keeps 定单状态 at 生效.
        QCOMPARE(orderValue(u"费用总计"_s), u"3800.5"_s);
        QCOMPARE(orderValue(u"状态"_s), u"未查看"_s);
        QCOMPARE(orderValue(u"定单状态"_s), u"生效"_s);
        for (const Row &row : rows(db(), u"select 签单金额, 状态 from huankuanbiao where 定单号=7"_s)) {
            QCOMPARE(row.value(u"签单金额"_s).toString(), signedAmount);
            QCOMPARE(row.value(u"状态"_s).toString(), expectedState);
        }
    }

    // Each row holds input that must be rejected, with the message the rejection must carry. Empty
    // text, a second decimal point, letters and full-width digits count as not a number, and a
    // minus sign counts as negative.
    void badAmountsWriteNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("two points") << u"1.2.3"_s << EffectiveOrderService::SignedAmountNotNumber;
        QTest::newRow("empty") << QString() << EffectiveOrderService::SignedAmountNotNumber;
        QTest::newRow("letters") << u"12a"_s << EffectiveOrderService::SignedAmountNotNumber;
        QTest::newRow("full-width digits") << u"１２"_s << EffectiveOrderService::SignedAmountNotNumber;
        QTest::newRow("negative") << u"-1"_s << EffectiveOrderService::SignedAmountNegative;
    }
    void badAmountsWriteNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        addPayment(db(), OrderNo, u"定金"_s, u"1000.1"_s, u"未结款"_s);
        const QString before = orderSnapshot(db());
        const auto changed = service().changeAmounts(OrderNo, typed);
        // The rejection is an Input error with the listed message, and the unchanged snapshot
        // shows nothing was written, not even to the payment added above.
        QVERIFY(!changed.ok());
        QCOMPARE(changed.message(), message);
        QCOMPARE(changed.error().kind, ErrorKind::Input);
        QCOMPARE(orderSnapshot(db()), before);
    }

    // Another workstation deleted the order while it was open: every action says so and writes
    // nothing, not even the order's lines, bookings or payments, which the deletion may leave.
    void aVanishedOrderIsLeftAlone_data()
    {
        // Actions 0 and 1 open the order with AsStored and FullTotal; 2 to 6 are the other service
        // calls.
        QTest::addColumn<int>("action");
        QTest::newRow("open") << 0;
        QTest::newRow("open after services were added") << 1;
        QTest::newRow("delete a service") << 2;
        QTest::newRow("change the amounts") << 3;
        QTest::newRow("hotel") << 4;
        QTest::newRow("location") << 5;
        QTest::newRow("remarks") << 6;
    }
    void aVanishedOrderIsLeftAlone()
    {
        QFETCH(int, action);
        addPayment(db(), OrderNo, u"定金"_s, u"1000.1"_s, u"未结款"_s);
        // Only the order row is deleted. Its lines, bookings and the payment above stay, and each
        // action must leave them as they are.
        QVERIFY(execute(db(), u"delete from dingdanbiao where 定单号=7"_s));
        const QString before = orderSnapshot(db());

        EffectiveOrderService orders = service();
        QString message;
        switch (action) {
        case 0:
        case 1: {
            const auto opened = orders.open(OrderNo, action == 0 ? EffectiveOrderService::SignedAmount::AsStored
                                                                 : EffectiveOrderService::SignedAmount::FullTotal);
            QVERIFY(!opened.ok());
            message = opened.message();
            break;
        }
        case 2: {
            const auto deleted = orders.deleteService(OrderNo, {u"H主持人"_s, u"H主持人"_s, Host, 4});
            QVERIFY(!deleted.ok());
            message = deleted.message();
            break;
        }
        case 3: {
            const auto changed = orders.changeAmounts(OrderNo, u"100"_s);
            QVERIFY(!changed.ok());
            message = changed.message();
            break;
        }
        default: {
            const Status changed = action == 4   ? orders.changeHotel(OrderNo, u"x"_s)
                                   : action == 5 ? orders.changeLocation(OrderNo, u"x"_s)
                                                 : orders.changeRemarks(OrderNo, u"x"_s);
            QVERIFY(!changed.ok());
            message = changed.message();
            break;
        }
        }
        // Every action reports the same OrderGone message.
        QCOMPARE(message, EffectiveOrderService::OrderGone);
        QCOMPARE(orderSnapshot(db()), before);
    }

    // picturePath joins a media root and a stored location, turning backslashes into slashes
    // without doubling the slash at the join. An empty location gives an empty path, and a line
    // with no stored picture gives an empty location.
    void thePictureOfALine()
    {
        // The stored location starts with a backslash and uses backslashes between parts.
        QVERIFY(execute(db(), u"update dingdanshujubiao set 图片位置='\\C场地布置\\主题\\森林￥2000.jpg' "
                              "where 定单号=7 and 编号=1"_s));
        const auto location = service().pictureLocation(OrderNo, {u"C场地布置"_s, u"主题"_s, u"森林"_s, 1});
        QVERIFY(location.ok());
        QCOMPARE(*location, u"\\C场地布置\\主题\\森林￥2000.jpg"_s);
        QCOMPARE(EffectiveOrderService::picturePath(u"/srv/media/"_s, *location),
                 u"/srv/media/C场地布置/主题/森林￥2000.jpg"_s);
        QCOMPARE(EffectiveOrderService::picturePath(u"/srv/media"_s, u"/A鲜花/玫瑰.jpg"_s),
                 u"/srv/media/A鲜花/玫瑰.jpg"_s);
        QCOMPARE(EffectiveOrderService::picturePath(u"/srv/media"_s, QString()), QString());
        const auto none = service().pictureLocation(OrderNo, {u"A鲜花"_s, u"手捧花"_s, u"玫瑰"_s, 2});
        QVERIFY(none.ok());
        QCOMPARE(*none, QString());
    }
};

QTEST_GUILESS_MAIN(TestEffectiveOrderService)
#include "tst_effectiveorderservice.moc"
