/*
 * Checks OrderStatistics against a fresh test database per test, into which init writes six orders
 * from two shops, dated April 30 to June 1. Each test builds a Search from a criterion, a date
 * range and a state text. It then runs search to fill the listed dataset, or byMonth to get month
 * summaries, and compares order numbers, month texts, column titles or a written workbook.
 * listed() reads through a new OrderStatistics, so the tests rely on every instance over one
 * database showing the dataset that the last search filled. Dropping the order table checks how a
 * failed statement is reported.
 */
#include "DbRows.h"
#include "RowBuilders.h"
#include "TestDatabase.h"
#include "Workbook.h"

#include "data/OrderVocabulary.h"
#include "data/SharedDataset.h"
#include "stats/OrderStatistics.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Registers Criterion with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(OrderStatistics::Criterion)

namespace {

// A day of May 2026, the month that four of the six fixture orders fall in.
QDate may(int day) { return QDate(2026, 5, day); }

// "2026-05:3:8800.5": a month, its orders and their signed amount.
QStringList monthTexts(const QList<OrderStatistics::Month> &months)
{
    QStringList texts;
    // One string per month lets a whole month list be compared with one QCOMPARE, and a mismatch
    // shows every field; the amount is rendered by its own toString, so 0.1 plus 0.2 must read
    // 0.3.
    for (const OrderStatistics::Month &month : months)
        texts << month.month + u':' + QString::number(month.orders) + u':' + month.signedAmount.toString();
    return texts;
}

QStringList columnNames(const SharedDataset *list)
{
    QStringList names;
    // Reads each column's horizontal header, the titles that the workbook section gets and that
    // the column test compares.
    for (int c = 0; c < list->columnCount(); ++c)
        names << list->headerData(c, Qt::Horizontal).toString();
    return names;
}

} // namespace

class TestOrderStatistics : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

    TDataModule1 &db() { return m_fixture->db(); }
    OrderStatistics statistics() { return OrderStatistics(db()); }
    // Reads through a new OrderStatistics, not the one that searched, so it sees a search only
    // because the listed dataset is shared.
    QStringList listed() { return orderNumbers(statistics().dataset()); }

private Q_SLOTS:
    void init()
    {
        // A new database for each test function, so the orders a test adds or the table it drops
        // never reach the next test; cleanup releases it.
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        // Written out of order, from two shops; orders 2 and 3 share a wedding day.
        addOrder(db(), {.orderNo = 5, .shop = u"01"_s, .state = OrderState::Effective, .wedding = QDate(2026, 6, 1)});
        addOrder(db(), {.orderNo = 3, .shop = u"01"_s, .state = OrderState::Modified, .wedding = may(15)});
        // Order 1 is the only one with a groom, a phone with a leading zero, a signed amount and a
        // deposit, so the column and workbook tests read their values from its row.
        addOrder(db(), {.orderNo = 1,
                        .shop = u"01"_s,
                        .state = OrderState::Effective,
                        .groom = u"张三"_s,
                        .groomPhone = u"04111234567"_s,
                        .wedding = may(1),
                        .signedAmount = u"12345.67"_s,
                        .deposit = 0.1});
        addOrder(db(), {.orderNo = 2, .shop = u"02"_s, .state = OrderState::Reserved, .wedding = may(15)});
        addOrder(db(), {.orderNo = 4, .shop = u"02"_s, .state = OrderState::Lost, .wedding = may(31)});
        // Orders 6 and 5 lie one day before and one day after May, so the May rows show that both
        // range ends are kept to.
        addOrder(db(), {.orderNo = 6, .shop = u"02"_s, .state = OrderState::Effective, .wedding = QDate(2026, 4, 30)});
    }
    void cleanup() { m_fixture.reset(); }

    void listsTheSearchedOrders_data()
    {
        QTest::addColumn<OrderStatistics::Criterion>("criterion");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("orders");
        using C = OrderStatistics::Criterion;
        // Orders 2 and 4 belong to shop 02 and are still listed, so the search has no shop filter;
        // 6 and 5 fall outside May.
        QTest::newRow("a month, any state, every shop")
            << C::ByCondition << may(1) << may(31) << u""_s << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
        // A state made only of blanks acts like no state and gives the same four orders as the row
        // above.
        QTest::newRow("blanks are no state")
            << C::ByCondition << may(1) << may(31) << u"  "_s << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
        QTest::newRow("effective") << C::ByCondition << may(1) << may(31) << OrderState::Effective
                                   << QStringList{u"1"_s};
        QTest::newRow("reserved") << C::ByCondition << may(1) << may(31) << OrderState::Reserved << QStringList{u"2"_s};
        QTest::newRow("modified") << C::ByCondition << may(1) << may(31) << OrderState::Modified << QStringList{u"3"_s};
        QTest::newRow("失效 finds the lost orders")
            << C::ByCondition << QDate(2026, 4, 1) << QDate(2026, 6, 30) << u"失效"_s << QStringList{u"4"_s};
        // Orders 2 and 3 are both on May 15; 2 comes first though 3 was written first, and in
        // every row here ties on the wedding day go by order number.
        QTest::newRow("one day, both ends included")
            << C::ByCondition << may(15) << may(15) << u""_s << QStringList{u"2"_s, u"3"_s};
        // The list is ordered by wedding day: 6 (April 30), 1 (May 1), 2 and 3 (May 15), 4 (May
        // 31), 5 (June 1).
        QTest::newRow("month ends") << C::ByCondition << QDate(2026, 4, 30) << QDate(2026, 6, 1) << u""_s
                                    << QStringList{u"6"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
        QTest::newRow("nothing in the range")
            << C::ByCondition << QDate(2027, 1, 1) << QDate(2027, 12, 31) << u""_s << QStringList{};
        // Only the modified order 3 and the reserved order 2 lie from May 2 to 30; the effective
        // order 1 is on May 1, so nothing is found.
        QTest::newRow("state not in the range")
            << C::ByCondition << may(2) << may(30) << OrderState::Effective << QStringList{};
        // With All, a reversed range and a state are both given, yet every order is listed.
        QTest::newRow("all, dates and state ignored") << C::All << may(31) << may(1) << OrderState::Reserved
                                                      << QStringList{u"6"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    }
    void listsTheSearchedOrders()
    {
        QFETCH(OrderStatistics::Criterion, criterion);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, state);
        QFETCH(QStringList, orders);
        OrderStatistics list = statistics();
        const Status found = list.search({criterion, from, to, state});
        QVERIFY2(found.ok(), qPrintable(found.message()));
        // The dataset is active after a search even when it holds no row, as in the empty-range
        // rows.
        QVERIFY(list.dataset()->isActive());
        QCOMPARE(listed(), orders);
    }

    // The months count exactly the orders the list shows for the same search, every shop's,
    // and sum their amounts in cents; months without a wedding between two with one are there
    // empty, and an order without a wedding date is listed by "all" but has no month.
    void monthsOfTheListedOrders_data()
    {
        QTest::addColumn<OrderStatistics::Criterion>("criterion");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("months");
        using C = OrderStatistics::Criterion;
        const QDate december(2026, 12, 1), february(2027, 2, 28);
        // December holds orders 7 and 8 with 0.1 and 0.2, summed to 0.3; January has no wedding
        // yet appears with 0 orders because it lies between two months that have one.
        QTest::newRow("over the year end, both shops, an empty month")
            << C::ByCondition << december << february << u""_s
            << QStringList{u"2026-12:2:0.3"_s, u"2027-01:0:0"_s, u"2027-02:1:100"_s};
        // With only the reserved order 9 matching, December and January are left out though they
        // are in the range: the months run from the first to the last month with a matching order.
        QTest::newRow("the state as the list takes it")
            << C::ByCondition << december << february << OrderState::Reserved << QStringList{u"2027-02:1:100"_s};
        QTest::newRow("失效 finds the lost orders")
            << C::ByCondition << QDate(2026, 1, 1) << QDate(2026, 12, 31) << u"失效"_s << QStringList{u"2026-05:1:0"_s};
        QTest::newRow("one day") << C::ByCondition << QDate(2026, 12, 31) << QDate(2026, 12, 31) << u""_s
                                 << QStringList{u"2026-12:1:0.2"_s};
        // The range starts May 15, so order 1 on May 1 is not counted: May gets orders 2, 3 and 4
        // and June gets order 5, and each month keeps its whole name though the range cuts it.
        QTest::newRow("range ends inside months") << C::ByCondition << may(15) << QDate(2026, 6, 1) << u""_s
                                                  << QStringList{u"2026-05:3:0"_s, u"2026-06:1:0"_s};
        QTest::newRow("nothing in the range")
            << C::ByCondition << QDate(2028, 1, 1) << QDate(2028, 12, 31) << u""_s << QStringList{};
        // April has order 6; May has 1 to 4 with order 1's 12345.67; June has 5; July to November
        // are empty; December has 7 and 8; February has 9. Order 10 has no wedding date, so its 5
        // is in no month.
        QTest::newRow("all, the undated order left out")
            << C::All << may(31) << may(1) << OrderState::Reserved
            << QStringList{u"2026-04:1:0"_s,   u"2026-05:4:12345.67"_s, u"2026-06:1:0"_s,  u"2026-07:0:0"_s,
                           u"2026-08:0:0"_s,   u"2026-09:0:0"_s,        u"2026-10:0:0"_s,  u"2026-11:0:0"_s,
                           u"2026-12:2:0.3"_s, u"2027-01:0:0"_s,        u"2027-02:1:100"_s};
    }
    void monthsOfTheListedOrders()
    {
        QFETCH(OrderStatistics::Criterion, criterion);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, state);
        QFETCH(QStringList, months);
        // These orders are added here, after init, so only the month tests see them; they carry
        // the data over the year end and into both shops.
        addOrder(db(), {.orderNo = 7,
                        .shop = u"01"_s,
                        .state = OrderState::Effective,
                        .wedding = QDate(2026, 12, 20),
                        .signedAmount = u"0.1"_s});
        addOrder(db(), {.orderNo = 8,
                        .shop = u"02"_s,
                        .state = OrderState::Modified,
                        .wedding = QDate(2026, 12, 31),
                        .signedAmount = u"0.2"_s});
        addOrder(db(), {.orderNo = 9,
                        .shop = u"01"_s,
                        .state = OrderState::Reserved,
                        .wedding = QDate(2027, 2, 1),
                        .signedAmount = u"100"_s});
        // Order 10 has no wedding date: All lists it, but no month may count it.
        addOrder(db(), {.orderNo = 10, .shop = u"02"_s, .state = OrderState::Effective, .signedAmount = u"5"_s});

        OrderStatistics statistics = this->statistics();
        const OrderStatistics::Search search{criterion, from, to, state};
        const Result<QList<OrderStatistics::Month>> found = statistics.byMonth(search);
        QVERIFY2(found.ok(), qPrintable(found.message()));
        QCOMPARE(monthTexts(*found), months);

        // The same Search run through search gives the listed rows to count against the months.
        QVERIFY(statistics.search(search).ok());
        int dated = 0;
        for (const QString &wedding : texts(statistics.dataset(), u"婚礼日期"_s))
            dated += wedding.isEmpty() ? 0 : 1;
        int counted = 0;
        for (const OrderStatistics::Month &month : *found)
            counted += month.orders;
        // For All, order 10 is listed with an empty wedding date, so the month counts add up to
        // the listed rows that have a date, not to every listed row.
        QCOMPARE(counted, dated);
    }

    // Backwards, the months of the same days; a failed statement is told.
    void monthsOfABackwardsRangeAndAFailure()
    {
        const auto forwards = statistics().byMonth({OrderStatistics::Criterion::ByCondition, may(1), may(31), {}});
        // May 31 to May 1 must give the same months as May 1 to 31, checked by the number of
        // months and by the first month's count.
        const auto backwards = statistics().byMonth({OrderStatistics::Criterion::ByCondition, may(31), may(1), {}});
        QVERIFY(forwards.ok() && backwards.ok());
        QVERIFY(!forwards->isEmpty());
        QCOMPARE(backwards->size(), forwards->size());
        QCOMPARE(backwards->first().orders, forwards->first().orders);

        // Dropping the order table makes the next statement fail, so the error path is reached on
        // a working connection.
        QVERIFY(Query(db(), u"drop table dingdanbiao"_s).exec());
        const auto failed = statistics().byMonth({OrderStatistics::Criterion::All, may(1), may(1), {}});
        QVERIFY(!failed.ok());
        QCOMPARE(failed.error().kind, ErrorKind::Database);
        // The failure reaches the caller with the Database kind and a fixed user message.
        QCOMPARE(failed.message(), u"数据处理错误，请重试"_s);
    }

    void listsEveryColumnOfAnOrder()
    {
        OrderStatistics list = statistics();
        // May 1 alone lists just order 1, so row 0 is its row.
        QVERIFY(list.search({OrderStatistics::Criterion::ByCondition, may(1), may(1), {}}).ok());
        QCOMPARE(list.dataset()->name(), u"qryddborderqrp"_s);
        QCOMPARE(columnNames(list.dataset()),
                 (QStringList{u"婚礼日期"_s, u"典礼时间"_s, u"定单号"_s,     u"新郎"_s,     u"新娘"_s,
                              u"新郎电话"_s, u"新娘电话"_s, u"新房地址"_s,   u"娘家地址"_s, u"定单日期"_s,
                              u"定单状态"_s, u"委托人"_s,   u"委托人电话"_s, u"接待员"_s,   u"接待电话"_s,
                              u"预定酒店"_s, u"典礼位置"_s, u"签单金额"_s,   u"定金"_s,     u"门店编号"_s}));
        // Column 0 is the wedding day as ISO text, 5 the groom's phone with its leading zero, 17
        // the signed amount and 18 the deposit as written; column 1, the ceremony time, was never
        // set.
        const QModelIndex first = list.dataset()->index(0, 0);
        auto shown = [&](int column) { return first.siblingAtColumn(column).data().toString(); };
        QCOMPARE(shown(0), u"2026-05-01"_s);
        QCOMPARE(shown(5), u"04111234567"_s);
        QCOMPARE(shown(17), u"12345.67"_s);
        QCOMPARE(shown(18), u"0.1"_s);
        QCOMPARE(shown(1), u""_s); // null
    }

    // A range given backwards lists the same days as the range in order, not an empty list.
    void backwardsRangeListsTheSameDays()
    {
        OrderStatistics list = statistics();
        QVERIFY(list.search({OrderStatistics::Criterion::ByCondition, may(1), may(31), {}}).ok());
        const QStringList forwards = listed();
        QVERIFY(!forwards.isEmpty());
        // A second search on the same object replaces the rows of the first.
        QVERIFY(list.search({OrderStatistics::Criterion::ByCondition, may(31), may(1), {}}).ok());
        QCOMPARE(listed(), forwards);
    }

    void failedStatementIsReported()
    {
        QVERIFY(Query(db(), u"drop table dingdanbiao"_s).exec());
        const Status failed = statistics().search({OrderStatistics::Criterion::All, may(1), may(1), {}});
        QVERIFY(!failed.ok());
        QCOMPARE(failed.error().kind, ErrorKind::Database);
        QCOMPARE(failed.message(), u"数据处理错误，请重试"_s);
    }

    // Three orders: the title in B1, the date line in B3, titles in row 4 and the orders in
    // rows 5 to 7, all from column B; every value as text, so the phone keeps its leading zero.
    void workbookPlacesTheListFromRowFive()
    {
        OrderStatistics list = statistics();
        // May 1 to 15 lists orders 1, 2 and 3, which land in rows 5 to 7.
        QVERIFY(list.search({OrderStatistics::Criterion::ByCondition, may(1), may(15), {}}).ok());
        WorkbookSection section;
        section.model = list.dataset();
        section.titles = columnNames(list.dataset());
        const QTemporaryDir dir;
        const QString file = dir.filePath(u"orders.xlsx"_s);
        // The layout takes the sheet title, a date line built from the range and the one section;
        // dateLine gives the text checked in B3.
        const Status written = WorkbookExport::write(
            file, StatisticsSheet::layout(u"定单表"_s, StatisticsSheet::dateLine(may(1), may(15)), section));
        QVERIFY2(written.ok(), qPrintable(written.message()));

        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"定单表"_s);
        // Cells are addressed as row, then column, both counted from 1, so column 2 is B.
        QCOMPARE(book.text(1, 2), u"定单表"_s);
        QCOMPARE(book.text(3, 2), u"婚礼日期：2026-05-01->2026-05-15"_s);
        QCOMPARE(book.rowTexts(4, 2, 3), (QStringList{u"婚礼日期"_s, u"典礼时间"_s, u"定单号"_s}));
        // The order number is the third title from B, so it sits in column 4.
        QCOMPARE(book.text(5, 4), u"1"_s);
        QCOMPARE(book.text(6, 4), u"2"_s);
        QCOMPARE(book.text(7, 4), u"3"_s);
        QCOMPARE(book.lastRow(), 7);
        // Column 7 holds the sixth title, the groom's phone; the cell is stored as text, which is
        // what keeps the zero.
        QCOMPARE(book.text(5, 7), u"04111234567"_s);
        QVERIFY(book.isText(5, 7));
        // Column 19 holds the eighteenth title, the signed amount.
        QCOMPARE(book.text(5, 19), u"12345.67"_s);
        // Column 3 holds the ceremony time, which is null in order 1.
        QVERIFY(!book.hasCell(5, 3)); // a null time stays empty
        for (int row : {1, 3, 4})
            QVERIFY2(book.isBold(row, 2), qPrintable(QString::number(row)));
        QVERIFY(!book.isBold(5, 2));
        // cells() gives x as the column and y as the row, so every written cell must be in column
        // B or to its right.
        for (const QPoint &cell : book.cells())
            QVERIFY2(cell.x() >= 2, qPrintable(Workbook::cellName(cell.y(), cell.x())));
    }
};

QTEST_GUILESS_MAIN(TestOrderStatistics)
#include "tst_orderstatistics.moc"
