/*
 * Checks TodayOrders, which loads six datasets for the day its clock gives: that day's orders,
 * their consumables and flower materials, each with totals per goods name, and the staff whose
 * working day it is. The fake clock sets the day, init writes one day's data around it, and load
 * must succeed before any dataset is read. sheetLayout then places the six sections, with their
 * captions and titles, in one sheet. The tests read the written workbook back to check rows, bold
 * text and text cells.
 */
#include "DbRows.h"
#include "FakeClock.h"
#include "RowBuilders.h"
#include "TestDatabase.h"
#include "Workbook.h"

#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "data/WorkbookExport.h"
#include "stats/TodayOrders.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 5, 1);
// Yesterday and tomorrow hold data that today's lists must leave out, and tomorrow is also loaded
// as a day of its own.
const QDate Tomorrow = Today.addDays(1);
const QDate Yesterday = Today.addDays(-1);

// This order list starts with the order number, unlike the statistics list, which starts with the
// wedding day.
const QStringList OrderTitles = {u"定单号"_s,   u"新郎"_s,     u"新娘"_s,       u"新郎电话"_s, u"新娘电话"_s,
                                 u"新房地址"_s, u"娘家地址"_s, u"婚礼日期"_s,   u"典礼时间"_s, u"定单日期"_s,
                                 u"定单状态"_s, u"委托人"_s,   u"委托人电话"_s, u"接待员"_s,   u"接待电话"_s,
                                 u"预定酒店"_s, u"典礼位置"_s, u"签单金额"_s,   u"定金"_s,     u"门店编号"_s};
const QStringList GoodsTitles = {u"定单号"_s, u"服务分类"_s, u"详细分类"_s, u"服务名称"_s, u"物品名称"_s,
                                 u"数量"_s,   u"单价"_s,     u"总价"_s,     u"婚礼日期"_s, u"门店编号"_s};
// One totals row per goods name, with its summed quantity and cost.
const QStringList TotalsTitles = {u"物品名称"_s, u"总计数量"_s, u"总计费用"_s};
const QStringList StaffTitles = {u"工作日期"_s, u"姓名"_s, u"职务"_s, u"费用"_s, u"联系方式"_s, u"备注"_s};

// An allocated consumable (dingdanwupinbiao) or flower material (dingdanhuacaibiao).
void addGoods(TDataModule1 &db, const QString &table, qint64 orderNo, const QString &item, const QVariant &quantity,
              const QVariant &total, const QDate &wedding)
{
    // Only the table, order, name, quantity, total and day vary; the categories, unit price 1 and
    // shop 01 are the same for every row.
    const Status posted = RowEditor::append(db, table)
                              .set(u"定单号"_s, orderNo)
                              .set(u"服务分类"_s, u"B布置"_s)
                              .set(u"详细分类"_s, u"路引"_s)
                              .set(u"服务名称"_s, u"花门"_s)
                              .set(u"物品名称"_s, item)
                              .set(u"数量"_s, quantity)
                              .set(u"单价"_s, 1)
                              .set(u"总价"_s, total)
                              .set(u"婚礼日期"_s, wedding)
                              .set(u"门店编号"_s, u"01"_s)
                              .post();
    // Without the row no later check means anything, so the whole run stops.
    if (!posted)
        qFatal("cannot add goods: %s", qPrintable(posted.error().detail));
}

// Today: orders 12 (shop 02), 3 (a reservation) and 7 (changed); 5 was yesterday, 9 is
// tomorrow. Consumables and flowers of today's orders and of the other days' ones; staff working
// today for order 9 (a wedding tomorrow) and working tomorrow for order 3.
void addDay(TDataModule1 &db)
{
    // Fields that an order gives override this base, and the rest come from it: order 12 gets shop
    // 02 and order 7 loses its phone.
    const OrderRow base{.shop = u"01"_s,
                        .state = u"生效"_s,
                        .groom = u"张三"_s,
                        .bride = u"李四"_s,
                        .groomPhone = u"0411123456"_s,
                        .time = QTime(10, 30),
                        .signedAmount = 8800.5};
    addOrder(db, {.orderNo = 12, .shop = u"02"_s, .wedding = Today}, base);
    addOrder(db, {.orderNo = 3, .state = u"预定"_s, .wedding = Today}, base);
    // Order 7's groom phone is null, for the empty-cell checks.
    addOrder(db, {.orderNo = 7, .state = u"修改"_s, .groomPhone = NullValue, .wedding = Today}, base);
    addOrder(db, {.orderNo = 5, .wedding = Yesterday}, base);
    addOrder(db, {.orderNo = 9, .wedding = Tomorrow}, base);

    const QString goods = u"dingdanwupinbiao"_s;
    // Today's consumables sum by name to 气球 50 costing 0.3 and 彩带 2 costing 15.5; order 5's 99
    // balloons are yesterday's and must not count.
    addGoods(db, goods, 7, u"气球"_s, 20, 0.1, Today);
    addGoods(db, goods, 3, u"气球"_s, 30, 0.2, Today);
    addGoods(db, goods, 12, u"彩带"_s, 2, 15.5, Today);
    addGoods(db, goods, 5, u"气球"_s, 99, 99, Yesterday);
    const QString flowers = u"dingdanhuacaibiao"_s;
    // Today's flowers sum to 玫瑰 110 costing 220.05; order 9's lilies belong to tomorrow.
    addGoods(db, flowers, 12, u"玫瑰"_s, 99, 198, Today);
    addGoods(db, flowers, 3, u"玫瑰"_s, 11, 22.05, Today);
    addGoods(db, flowers, 9, u"百合"_s, 5, 50, Tomorrow);

    const AssignmentRow staff{.position = u"主持人"_s, .contact = u"13900001111"_s, .fee = 350.5, .remark = u"早到"_s};
    // 王五 must appear in today's staff list and 赵六 in tomorrow's, each apart from its order's
    // wedding day.
    addAssignment(db, {.orderNo = 9, .name = u"王五"_s, .day = Today}, staff);
    addAssignment(db, {.orderNo = 3, .name = u"赵六"_s, .day = Tomorrow}, staff);
}

// A dataset as a workbook section, every column under its name.
WorkbookSection sectionOf(SharedDataset *dataset)
{
    // The titles come from the dataset's own headers, so the column tests compare those headers.
    WorkbookSection section;
    section.model = dataset;
    for (int c = 0; c < dataset->columnCount(); ++c)
        section.titles << dataset->headerData(c, Qt::Horizontal).toString();
    return section;
}

} // namespace

class TestTodayOrders : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_database;
    // QtTest runs every test function on one object, so a clock that a test moves stays moved;
    // init sets it back to the last minute of Today.
    FakeClock m_clock{QDateTime(Today, QTime(23, 59))};
    TDataModule1 &db() { return m_database->db(); }

private Q_SLOTS:
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_database);
        m_clock.set(QDateTime(Today, QTime(23, 59)));
        addDay(db());
    }
    void cleanup() { m_database.reset(); }

    void listsWhatHappensOnTheDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<QStringList>("goodsOrders");
        QTest::addColumn<QStringList>("flowerOrders");
        QTest::addColumn<QStringList>("staff");

        // Every shop and every state; staff by their working day, whatever the order's wedding.
        QTest::newRow("today") << Today << QStringList{u"3"_s, u"7"_s, u"12"_s} << QStringList{u"3"_s, u"7"_s, u"12"_s}
                               << QStringList{u"3"_s, u"12"_s} << QStringList{u"王五"_s};
        // Tomorrow has only order 9, with flowers but no consumables.
        QTest::newRow("tomorrow") << Tomorrow << QStringList{u"9"_s} << QStringList{} << QStringList{u"9"_s}
                                  << QStringList{u"赵六"_s};
        QTest::newRow("a day without weddings")
            << Today.addDays(10) << QStringList{} << QStringList{} << QStringList{} << QStringList{};
    }
    void listsWhatHappensOnTheDay()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, orders);
        QFETCH(QStringList, goodsOrders);
        QFETCH(QStringList, flowerOrders);
        QFETCH(QStringList, staff);
        // Midnight, the first minute of the day, still belongs to that day.
        m_clock.set(QDateTime(day, QTime(0, 0)));
        TodayOrders today(db(), m_clock);
        QVERIFY(today.load().ok());

        QCOMPARE(orderNumbers(today.orders()), orders);
        QCOMPARE(orderNumbers(today.goods()), goodsOrders);
        QCOMPARE(orderNumbers(today.flowers()), flowerOrders);
        QCOMPARE(texts(today.staff(), u"姓名"_s), staff);
        // Every dataset is active after load, even the empty ones of a day without weddings.
        for (SharedDataset *dataset : {today.orders(), today.goods(), today.goodsTotals(), today.flowers(),
                                       today.flowersTotals(), today.staff()})
            QVERIFY2(dataset->isActive(), qPrintable(dataset->name()));
    }

    void listsHaveTheirColumns()
    {
        TodayOrders today(db(), m_clock);
        QVERIFY(today.load().ok());
        QCOMPARE(sectionOf(today.orders()).titles, OrderTitles);
        QCOMPARE(sectionOf(today.goods()).titles, GoodsTitles);
        QCOMPARE(sectionOf(today.flowers()).titles, GoodsTitles);
        QCOMPARE(sectionOf(today.goodsTotals()).titles, TotalsTitles);
        QCOMPARE(sectionOf(today.flowersTotals()).titles, TotalsTitles);
        QCOMPARE(sectionOf(today.staff()).titles, StaffTitles);
        QCOMPARE(texts(today.orders(), u"婚礼日期"_s), QStringList(3, u"2026-05-01"_s));
        // The phones follow orders 3, 7 and 12, and order 7's null phone reads as empty.
        QCOMPARE(texts(today.orders(), u"新郎电话"_s), (QStringList{u"0411123456"_s, u""_s, u"0411123456"_s}));
    }

    void totalsAreExactPerGoodsName()
    {
        TodayOrders today(db(), m_clock);
        QVERIFY(today.load().ok());
        // 0.1 + 0.2 is 0.3 exactly, though the column holds binary fractions on SQLite.
        QCOMPARE(texts(today.goodsTotals(), u"物品名称"_s), (QStringList{u"彩带"_s, u"气球"_s}));
        // 彩带 comes before 气球, though 气球 was written first.
        QCOMPARE(texts(today.goodsTotals(), u"总计数量"_s), (QStringList{u"2"_s, u"50"_s}));
        QCOMPARE(texts(today.goodsTotals(), u"总计费用"_s), (QStringList{u"15.5"_s, u"0.3"_s}));
        QCOMPARE(texts(today.flowersTotals(), u"物品名称"_s), QStringList{u"玫瑰"_s});
        QCOMPARE(texts(today.flowersTotals(), u"总计数量"_s), QStringList{u"110"_s});
        QCOMPARE(texts(today.flowersTotals(), u"总计费用"_s), QStringList{u"220.05"_s});
    }

    void aFailedListIsTold()
    {
        // Only the staff table is dropped, yet load fails as a whole though the other five lists
        // could be read.
        QVERIFY(execute(db(), u"drop table renyuanfenpeibiao"_s));
        TodayOrders today(db(), m_clock);
        const Status loaded = today.load();
        QVERIFY(!loaded);
        QCOMPARE(loaded.message(), u"数据处理错误，请重试"_s);
    }

    void sheetPlacesEverySection_data()
    {
        QTest::addColumn<QDate>("day");
        // Rows of: goods caption, goods titles, goods totals titles, flowers caption, flowers
        // titles, flower totals titles, staff caption, staff titles; and the last row.
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("lastRow");

        // 3 orders (5-7), 3 consumables (12-14), 2 totals (17-18), 2 flowers (22-23), 1 total
        // (26), 1 person (30).
        QTest::newRow("today") << Today << QList<int>{10, 11, 16, 20, 21, 25, 28, 29} << 30;
        // 1 order (5), no consumables and so no totals, 1 flower (15), 1 total (18), 1 person
        // (22): an empty list ends at its titles.
        QTest::newRow("tomorrow") << Tomorrow << QList<int>{8, 9, 11, 13, 14, 17, 20, 21} << 22;
    }
    void sheetPlacesEverySection()
    {
        QFETCH(QDate, day);
        QFETCH(QList<int>, rows);
        QFETCH(int, lastRow);
        // Eight in the morning still gives the day that is set.
        m_clock.set(QDateTime(day, QTime(8, 0)));
        TodayOrders today(db(), m_clock);
        QVERIFY(today.load().ok());
        // The sections go in this order: orders, consumables and their totals, flowers and their
        // totals, staff.
        const WorkbookLayout layout = TodayOrders::sheetLayout(
            today.today(), {sectionOf(today.orders()), sectionOf(today.goods()), sectionOf(today.goodsTotals()),
                            sectionOf(today.flowers()), sectionOf(today.flowersTotals()), sectionOf(today.staff())});
        const QTemporaryDir folder;
        const QString file = folder.filePath(u"day.xlsx"_s);
        QVERIFY(WorkbookExport::write(file, layout).ok());

        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"定单信息"_s);
        QCOMPARE(book.text(1, 2), u"定单信息"_s);
        QVERIFY(book.isRowBold(1));
        QCOMPARE(book.text(3, 2), u"婚礼日期："_s + day.toString(Qt::ISODate));
        QVERIFY(book.isRowBold(3));
        QCOMPARE(book.rowTexts(4, 2, OrderTitles.size()), OrderTitles);
        QVERIFY(book.isBold(4, 2));
        // Nothing is written in column A.
        QVERIFY(!book.hasCell(4, 1));

        const int orders = today.orders()->rowCount();
        for (int r = 0; r < orders; ++r) {
            // From row 5 the orders come in list order, each order number stored as text.
            QCOMPARE(book.text(5 + r, 2), Query::textOf(today.orders()->value(r, u"定单号"_s)));
            QVERIFY(book.isText(5 + r, 2));
        }
        // The row after the last order is empty in column B, the start of the gap before the next
        // section.
        QVERIFY(!book.hasCell(5 + orders, 2));

        // The totals sections have titles but no caption, so each takes one entry of rows, and the
        // others take two.
        const QList<std::pair<QString, QStringList>> expected{{u"耗材信息"_s, GoodsTitles},
                                                              {QString(), TotalsTitles},
                                                              {u"花材信息"_s, GoodsTitles},
                                                              {QString(), TotalsTitles},
                                                              {u"人员信息"_s, StaffTitles}};
        int at = 0;
        // at walks through rows in step with each caption and title row that is checked.
        for (const auto &[caption, titles] : expected) {
            if (!caption.isEmpty()) {
                QCOMPARE(book.text(rows.at(at), 2), caption);
                QVERIFY(book.isBold(rows.at(at), 2));
                ++at;
            }
            QCOMPARE(book.rowTexts(rows.at(at), 2, titles.size()), titles);
            QVERIFY(book.isBold(rows.at(at), 2));
            ++at;
        }
        QCOMPARE(book.lastRow(), lastRow);
    }

    void sheetHoldsTheRecordsAsText()
    {
        TodayOrders today(db(), m_clock);
        QVERIFY(today.load().ok());
        const WorkbookLayout layout = TodayOrders::sheetLayout(
            today.today(), {sectionOf(today.orders()), sectionOf(today.goods()), sectionOf(today.goodsTotals()),
                            sectionOf(today.flowers()), sectionOf(today.flowersTotals()), sectionOf(today.staff())});
        const QTemporaryDir folder;
        const QString file = folder.filePath(u"day.xlsx"_s);
        QVERIFY(WorkbookExport::write(file, layout).ok());
        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));

        // Order 7 has no groom's phone: an empty cell; the others keep the leading zero.
        QCOMPARE(book.rowTexts(5, 2, 5), (QStringList{u"3"_s, u"张三"_s, u"李四"_s, u"0411123456"_s, QString()}));
        // Row 6 is order 7; its groom's phone in column 5 has no cell at all.
        QVERIFY(!book.hasCell(6, 5));
        // Row 7 is order 12; column 19 holds the signed amount, the eighteenth title.
        QCOMPARE(book.text(7, 19), u"8800.5"_s);
        // Row 12 is the first consumable, order 3's, below its caption at 10 and its titles at 11.
        QCOMPARE(book.rowTexts(12, 2, 3), (QStringList{u"3"_s, u"B布置"_s, u"路引"_s}));
        QCOMPARE(book.rowTexts(17, 2, 3), (QStringList{u"彩带"_s, u"2"_s, u"15.5"_s}));
        QCOMPARE(book.rowTexts(18, 2, 3), (QStringList{u"气球"_s, u"50"_s, u"0.3"_s}));
        QCOMPARE(book.rowTexts(26, 2, 3), (QStringList{u"玫瑰"_s, u"110"_s, u"220.05"_s}));
        // Row 30 is 王五, who works today; column 6 is the contact, stored as text.
        QCOMPARE(book.rowTexts(30, 2, 6),
                 (QStringList{u"2026-05-01"_s, u"王五"_s, u"主持人"_s, u"350.5"_s, u"13900001111"_s, u"早到"_s}));
        QVERIFY(book.isText(30, 6));
    }

    // The file name is the ISO day, a space and the sheet title.
    void proposedFileNameIsTheDay() { QCOMPARE(TodayOrders::proposedFileName(Today), u"2026-05-01 定单信息"_s); }
};

QTEST_GUILESS_MAIN(TestTodayOrders)
#include "tst_todayorders.moc"
