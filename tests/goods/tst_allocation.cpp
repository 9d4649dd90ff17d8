/*
 * Tests goods allocation to a wedding order against a fresh database per test: two orders of shop
 * 02 and goods records for a consumables line and a flowers line. The kind chooses the table an
 * allocation is written to, while every allocation also writes an expense row, moves the item's
 * stock, and sets the order to 生效. Removing undoes the rows and gives back the clicked row's
 * quantity. Bad input and a failure partway through must leave every table as allocationSnapshot
 * saw it, and two connections allocating at once must lose no stock deduction.
 */
#include "AllocationRows.h"
#include "DbRows.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "data/Failure.h"
#include "data/SharedDataset.h"
#include "goods/Allocation.h"
#include "orders/EffectiveOrderService.h"

#include <QTest>
#include <QThread>

#include <latch>

using namespace Qt::StringLiterals;

namespace {

using Kind = Allocation::Kind;

// Order 7 is the one allocated to; order 8 is a bystander whose state must stay 修改.
constexpr qint64 OrderNo = 7;
// The order's shop differs from the logged-on shop, so the expected rows show which one each table
// gets: the goods row takes Shop and the expense row takes OrderShop.
const QString OrderShop = u"02"_s;
const QString Shop = u"01"_s; // the logged-on shop
const QDate Wedding(2026, 10, 1);
const QDate Today(2026, 5, 4);
const OrderLineKey Arch{u"C场地布置"_s, u"主题"_s, u"森林"_s, 1};
const OrderLineKey Bouquet{u"A鲜花"_s, u"手捧花"_s, u"玫瑰"_s, 2};

// Arch is the consumables line and Bouquet the flowers line; each kind writes to its own table.
const OrderLineKey &lineOf(Kind kind) { return kind == Kind::Flowers ? Bouquet : Arch; }
QString tableOf(Kind kind) { return kind == Kind::Flowers ? u"dingdanhuacaibiao"_s : u"dingdanwupinbiao"_s; }

// The price text is parsed and dereferenced without a check, so callers pass only prices
// Money::parse accepts.
Allocation::Request request(Kind kind, const QString &item, int quantity, const QString &price = u"12.5"_s)
{
    Allocation::Request r;
    r.orderNo = OrderNo;
    r.line = lineOf(kind);
    r.item = item;
    r.quantity = quantity;
    r.unitPrice = *Money::parse(price);
    r.shopId = Shop;
    r.today = Today;
    return r;
}

// The clicked row: the first row of the list showing `item`.
Allocation::Row rowOf(Allocation &goods, const QString &item)
{
    for (int i = 0; i < goods.dataset()->rowCount(); ++i) {
        if (goods.rowAt(i).item == item)
            return goods.rowAt(i);
    }
    return {};
}

} // namespace

// Lets Kind be a QTest data column.
Q_DECLARE_METATYPE(Allocation::Kind)

class TestAllocation : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_database;
    TDataModule1 &db() { return m_database->db(); }

private Q_SLOTS:
    // A new database for each test function, so rows written by one test never reach another.
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_database);
        addOrder(db(), {.orderNo = OrderNo,
                        .shop = OrderShop,
                        .state = u"修改"_s,
                        .groom = u"张三"_s,
                        .wedding = Wedding,
                        .signedAmount = 3000});
        addOrder(db(), {.orderNo = 8, .shop = OrderShop, .state = u"修改"_s, .wedding = Wedding});
        // Arch needs 气球 ×3 at 12.5, has a record with an empty item, and needs 拱门 with null
        // quantity and price. Bouquet needs 红玫瑰 ×11 at 6, and only the 海洋 service needs 贝壳.
        addGoodsRecord(db(), Arch, u"气球"_s, 3, u"12.5"_s);
        addGoodsRecord(db(), Arch, QString(), 1, 1);
        addGoodsRecord(db(), Arch, u"拱门"_s, QVariant(), QVariant());
        addGoodsRecord(db(), Bouquet, u"红玫瑰"_s, 11, u"6"_s);
        addGoodsRecord(db(), {u"C场地布置"_s, u"主题"_s, u"海洋"_s, 3}, u"贝壳"_s, 2, 1);
    }
    void cleanup() { m_database.reset(); }

    void theKindFollowsTheDetail_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("flowers") << u"手捧花"_s << Kind::Flowers;
        QTest::newRow("flower word inside") << u"A鲜花布置"_s << Kind::Flowers;
        QTest::newRow("theme") << u"主题"_s << Kind::Consumables;
        // An empty detail falls to consumables.
        QTest::newRow("empty") << QString() << Kind::Consumables;
    }
    void theKindFollowsTheDetail()
    {
        QFETCH(QString, detail);
        QFETCH(Kind, kind);
        QCOMPARE(Allocation::kindOf(detail), kind);
    }

    void theRecordsGiveTheItemsQuantityAndPrice()
    {
        Allocation goods(db(), Kind::Consumables);
        const Result<QStringList> items = goods.neededItems(Arch);
        QVERIFY(items.ok());
        QCOMPARE(*items, (QStringList{u"气球"_s, u"拱门"_s}));
        // A service with no records is an empty list, not a failure.
        QCOMPARE(goods.neededItems({u"X"_s, u"Y"_s, u"Z"_s, 9})->size(), 0);

        const Result<Allocation::Needed> balloon = goods.needed(Arch, u"气球"_s);
        QCOMPARE(balloon->quantity, u"3"_s);
        QCOMPARE(balloon->unitPrice, u"12.5"_s);
        // A record without quantity and price shows 0 for both.
        const Result<Allocation::Needed> arch = goods.needed(Arch, u"拱门"_s);
        QCOMPARE(arch->quantity, u"0"_s);
        QCOMPARE(arch->unitPrice, u"0"_s);
        // The same item for another service is another record.
        QCOMPARE(goods.needed(Arch, u"贝壳"_s)->quantity, u"0"_s);
    }

    // Each row allocates 3 and then removes them. A stock of 2 goes to -1, so stock may go below
    // zero. A null stock counts as 0, and a missing stock row is never created.
    void allocatingAndRemovingMoveTheStock_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QVariant>("stock");
        QTest::addColumn<QString>("afterAllocating");
        QTest::addColumn<QString>("afterRemoving");
        const QVariant none; // no stock row
        for (Kind kind : {Kind::Consumables, Kind::Flowers}) {
            const char *name = kind == Kind::Flowers ? "flowers" : "consumables";
            QTest::addRow("%s 10 -> 7 -> 10", name) << kind << QVariant(10) << u"7"_s << u"10"_s;
            QTest::addRow("%s below zero", name) << kind << QVariant(2) << u"-1"_s << u"2"_s;
            QTest::addRow("%s null stock counts as 0", name) << kind << QVariant(NullValue) << u"-3"_s << u"0"_s;
            QTest::addRow("%s no stock row", name) << kind << none << u"<none>"_s << u"<none>"_s;
        }
    }
    void allocatingAndRemovingMoveTheStock()
    {
        QFETCH(Kind, kind);
        QFETCH(QVariant, stock);
        QFETCH(QString, afterAllocating);
        QFETCH(QString, afterRemoving);
        // The quote and the percent sign must come through as plain characters; the rows compared
        // below show the name unchanged.
        const QString item = u"气'球%"_s;
        if (stock.isValid())
            addStock(db(), item, stock.isNull() ? QVariant() : stock);
        // A second stock row that must not move.
        addStock(db(), u"其他"_s, 5);

        Allocation goods(db(), kind);
        const Result<Money> total = goods.allocate(request(kind, item, 3));
        QVERIFY2(total.ok(), qPrintable(total.error().detail));
        // 3 × 12.5 = 37.5.
        QCOMPARE(total->toString(), u"37.5"_s);
        QCOMPARE(stockOf(db(), item), afterAllocating);
        QCOMPARE(stockOf(db(), u"其他"_s), u"5"_s);
        QCOMPARE(stateOf(db(), OrderNo), u"生效"_s);
        QCOMPARE(stateOf(db(), 8), u"修改"_s);

        const OrderLineKey &line = lineOf(kind);
        const QList<Row> allocated = rows(db(), u"select * from "_s + tableOf(kind));
        QCOMPARE(allocated.size(), 1);
        // The wedding date is copied from the order; the shop is the logged-on one.
        const Row expectedRow{{u"定单号"_s, u"7"_s},        {u"服务分类"_s, line.category},
                              {u"详细分类"_s, line.detail}, {u"服务名称"_s, line.name},
                              {u"物品名称"_s, item},        {u"门店编号"_s, Shop},
                              {u"数量"_s, u"3"_s},          {u"单价"_s, u"12.5"_s},
                              {u"总价"_s, u"37.5"_s},       {u"婚礼日期"_s, u"2026-10-01"_s}};
        QCOMPARE(allocated.first(), expectedRow);
        // The other kind's table gets nothing.
        QCOMPARE(rowsOf(db(), tableOf(kind == Kind::Flowers ? Kind::Consumables : Kind::Flowers), OrderNo), 0);
        const QList<Row> expenses = rows(db(), u"select * from dingdanzhichufeiyongbiao"_s);
        QCOMPARE(expenses.size(), 1);
        // The expense category follows the kind, the date is today, and the shop is the order's
        // own; handler, note and paid amount stay null.
        const Row expectedExpense{
            {u"定单号"_s, u"7"_s},      {u"支出类别"_s, kind == Kind::Flowers ? u"花材支出"_s : u"耗材支出"_s},
            {u"分类"_s, line.category}, {u"名称"_s, item},
            {u"数量"_s, u"3"_s},        {u"金额"_s, u"37.5"_s},
            {u"经办人"_s, QString()},   {u"日期"_s, u"2026-05-04"_s},
            {u"门店编号"_s, OrderShop}, {u"备注"_s, QString()},
            {u"付款金额"_s, QString()}};
        QCOMPARE(expenses.first(), expectedExpense);
        // The list shows the line's allocations.
        QCOMPARE(texts(goods.dataset(), u"物品名称"_s), QStringList{item});

        // The returned money is the line total still allocated after removing.
        const Result<Money> left = goods.remove(OrderNo, rowOf(goods, item), line, false);
        QVERIFY2(left.ok(), qPrintable(left.error().detail));
        QCOMPARE(left->toString(), u"0"_s);
        QCOMPARE(stockOf(db(), item), afterRemoving);
        QCOMPARE(rowsOf(db(), tableOf(kind), OrderNo), 0);
        QCOMPARE(rowsOf(db(), u"dingdanzhichufeiyongbiao"_s, OrderNo), 0);
        QCOMPARE(goods.dataset()->rowCount(), 0);
        QCOMPARE(stockOf(db(), u"其他"_s), u"5"_s);
    }

    // Two rows of one item for one service go together; only the clicked row's quantity comes
    // back, and removing the same row again returns nothing.
    void removingTakesEveryRowOfTheItemButReturnsTheClickedQuantity()
    {
        // Stock 10 less 3 and 2 leaves 5. The line total is 3 × 12.5 + 2 × 12.5 + 1 × 0 = 62.5.
        addStock(db(), u"气球"_s, 10);
        Allocation goods(db(), Kind::Consumables);
        QVERIFY(goods.allocate(request(Kind::Consumables, u"气球"_s, 3)).ok());
        QVERIFY(goods.allocate(request(Kind::Consumables, u"气球"_s, 2)).ok());
        QVERIFY(goods.allocate(request(Kind::Consumables, u"拱门"_s, 1, u"0"_s)).ok());
        QCOMPARE(stockOf(db(), u"气球"_s), u"5"_s);
        QCOMPARE(rowsOf(db(), u"dingdanwupinbiao"_s, OrderNo), 3);
        QCOMPARE(rowsOf(db(), u"dingdanzhichufeiyongbiao"_s, OrderNo), 3);
        QCOMPARE(goods.lineTotal(OrderNo, Arch)->toString(), u"62.5"_s);

        QVERIFY(goods.showAll(OrderNo));
        QCOMPARE(texts(goods.dataset(), u"物品名称"_s), (QStringList{u"拱门"_s, u"气球"_s, u"气球"_s}));
        // Picks the 气球 row of quantity 2, the second allocation.
        Allocation::Row clicked;
        for (int i = 0; i < goods.dataset()->rowCount(); ++i) {
            if (goods.rowAt(i).quantity == 2)
                clicked = goods.rowAt(i);
        }
        QCOMPARE(clicked.item, u"气球"_s);
        const Result<Money> left = goods.remove(OrderNo, clicked, Arch, true);
        QCOMPARE(left->toString(), u"0"_s);
        // Both 气球 rows and their expenses go, yet only the clicked 2 return: 5 + 2 = 7. The 拱门 row
        // and its expense stay.
        QCOMPARE(stockOf(db(), u"气球"_s), u"7"_s);
        QCOMPARE(texts(goods.dataset(), u"物品名称"_s), QStringList{u"拱门"_s});
        QCOMPARE(value(db(), u"select count(*) from dingdanzhichufeiyongbiao where 名称='气球'"_s), u"0"_s);
        QCOMPARE(value(db(), u"select count(*) from dingdanzhichufeiyongbiao where 名称='拱门'"_s), u"1"_s);

        // The same row again finds nothing to remove and still succeeds, leaving the stock at 7.
        QVERIFY(goods.remove(OrderNo, clicked, Arch, true).ok());
        QCOMPARE(stockOf(db(), u"气球"_s), u"7"_s);
    }

    void theListsAndTotals()
    {
        Allocation consumables(db(), Kind::Consumables);
        Allocation flowers(db(), Kind::Flowers);
        const OrderLineKey sea{u"C场地布置"_s, u"主题"_s, u"海洋"_s, 3};
        Allocation::Request shells = request(Kind::Consumables, u"贝壳"_s, 4, u"1.1"_s);
        shells.line = sea;
        // 贝壳 4 × 1.1 = 4.4 on 海洋, plus 气球 1 × 12.5, gives 16.9 for order 7's consumables.
        QVERIFY(consumables.allocate(shells).ok());
        QVERIFY(consumables.allocate(request(Kind::Consumables, u"气球"_s, 1)).ok());
        // Two flower rows of 11 × 6 give 132.
        QVERIFY(flowers.allocate(request(Kind::Flowers, u"红玫瑰"_s, 11, u"6"_s)).ok());
        QVERIFY(flowers.allocate(request(Kind::Flowers, u"红玫瑰"_s, 11, u"6"_s)).ok());
        // A row of order 8 written directly, which must not count toward order 7's lists or
        // totals.
        QVERIFY(execute(
            db(), u"insert into dingdanwupinbiao (定单号, 服务名称, 物品名称, 总价) values (8, '森林', 'x', 99)"_s));

        QVERIFY(consumables.showAll(OrderNo));
        QCOMPARE(texts(consumables.dataset(), u"服务名称"_s), (QStringList{u"森林"_s, u"海洋"_s}));
        QCOMPARE(consumables.orderTotal(OrderNo)->toString(), u"16.9"_s);
        QVERIFY(consumables.showLine(OrderNo, sea));
        QCOMPARE(texts(consumables.dataset(), u"物品名称"_s), QStringList{u"贝壳"_s});
        QCOMPARE(consumables.lineTotal(OrderNo, sea)->toString(), u"4.4"_s);
        QCOMPARE(flowers.orderTotal(OrderNo)->toString(), u"132"_s);
        // An order with no allocations totals 0.
        QCOMPARE(flowers.orderTotal(9)->toString(), u"0"_s);
        // Each kind shows its list in its own dataset.
        QCOMPARE(flowers.dataset()->name(), u"qryddwpb1"_s);
        QCOMPARE(consumables.dataset()->name(), u"qryddwpb"_s);
    }

    void badInputWritesNothing_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("item");
        QTest::addColumn<qint64>("orderNo");
        QTest::addColumn<bool>("noLine");
        QTest::addColumn<QString>("message");
        const QString fine = u"3"_s;
        // Order 0 counts as no line; an order number that has no order row gives OrderGone.
        QTest::newRow("no item") << fine << u"1"_s << QString() << OrderNo << false << Allocation::NoItemConsumables;
        QTest::newRow("no line") << fine << u"1"_s << u"气球"_s << OrderNo << true << Allocation::NoLine;
        QTest::newRow("no order") << fine << u"1"_s << u"气球"_s << qint64(0) << false << Allocation::NoLine;
        QTest::newRow("order gone") << fine << u"1"_s << u"气球"_s << qint64(99) << false
                                    << EffectiveOrderService::OrderGone;
        // Zero, negative, too large for the quantity, overflowing, not a number, empty, fractional
        // and malformed quantities are all refused.
        for (const QString &bad :
             {u"0"_s, u"-3"_s, u"32768"_s, u"99999999999999999999"_s, u"abc"_s, QString(), u"1.5"_s, u"1.2.3"_s})
            QTest::addRow("quantity \"%s\"", qPrintable(bad))
                << bad << u"1"_s << u"气球"_s << OrderNo << false << Allocation::QuantityInvalid;
        for (const QString &bad : {u"-1"_s, u"abc"_s, u"100000000.01"_s, QString()})
            QTest::addRow("price \"%s\"", qPrintable(bad))
                << fine << bad << u"气球"_s << OrderNo << false << Allocation::UnitPriceInvalid;
    }
    // Follows the typed path: the quantity text is checked first, then the price, then the
    // allocation. The first refusal gives the message, and no table may change.
    void badInputWritesNothing()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, item);
        QFETCH(qint64, orderNo);
        QFETCH(bool, noLine);
        QFETCH(QString, message);
        addStock(db(), u"气球"_s, 10);
        const QString before = allocationSnapshot(db());

        // Typed texts are checked first; the allocation checks the rest again.
        const Result<int> parsedQuantity = Allocation::parseQuantity(quantity);
        const Result<Money> parsedPrice = Allocation::parseUnitPrice(price);
        QString said;
        if (!parsedQuantity)
            said = parsedQuantity.message();
        else if (!parsedPrice)
            said = parsedPrice.message();
        else {
            // The price is passed as text and parsed again by request, which is safe here because
            // parseUnitPrice accepted it.
            Allocation::Request r = request(Kind::Consumables, item, *parsedQuantity, price);
            r.orderNo = orderNo;
            if (noLine)
                r.line = {};
            said = Allocation(db(), Kind::Consumables).allocate(r).message();
        }
        QCOMPARE(said, message);
        QCOMPARE(allocationSnapshot(db()), before);
    }

    // Values that arrive already as numbers but out of range must still be refused by allocate
    // itself.
    void theCheckedValuesAreCheckedAgain_data()
    {
        QTest::addColumn<int>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::newRow("quantity 0") << 0 << u"1"_s << Allocation::QuantityInvalid;
        QTest::newRow("quantity negative") << -2 << u"1"_s << Allocation::QuantityInvalid;
        QTest::newRow("quantity huge") << 40000 << u"1"_s << Allocation::QuantityInvalid;
        QTest::newRow("price negative") << 1 << u"-0.01"_s << Allocation::UnitPriceInvalid;
        QTest::newRow("price huge") << 1 << u"900000000"_s << Allocation::UnitPriceInvalid;
    }
    void theCheckedValuesAreCheckedAgain()
    {
        QFETCH(int, quantity);
        QFETCH(QString, price);
        QFETCH(QString, message);
        const QString before = allocationSnapshot(db());
        QCOMPARE(
            Allocation(db(), Kind::Flowers).allocate(request(Kind::Flowers, u"红玫瑰"_s, quantity, price)).message(),
            message);
        QCOMPARE(allocationSnapshot(db()), before);
    }

    void removingWithNoRowClickedWritesNothing()
    {
        addStock(db(), u"气球"_s, 10);
        Allocation goods(db(), Kind::Consumables);
        QVERIFY(goods.allocate(request(Kind::Consumables, u"气球"_s, 3)).ok());
        const QString before = allocationSnapshot(db());
        QCOMPARE(goods.remove(OrderNo, {}, Arch, false).message(), Allocation::NoRow);
        QCOMPARE(allocationSnapshot(db()), before);
    }

    // A statement failing halfway (here a table that is gone) leaves every table as it was.
    void aFailureMidwayLeavesEverythingAsBefore_data()
    {
        QTest::addColumn<bool>("removing");
        QTest::addColumn<QString>("table");
        QTest::newRow("allocating, expense line") << false << u"dingdanzhichufeiyongbiao"_s;
        QTest::newRow("allocating, stock") << false << u"kucunbiao"_s;
        QTest::newRow("removing, expense line") << true << u"dingdanzhichufeiyongbiao"_s;
        QTest::newRow("removing, stock") << true << u"kucunbiao"_s;
    }
    void aFailureMidwayLeavesEverythingAsBefore()
    {
        QFETCH(bool, removing);
        QFETCH(QString, table);
        addStock(db(), u"气球"_s, 10);
        Allocation goods(db(), Kind::Consumables);
        QVERIFY(goods.allocate(request(Kind::Consumables, u"气球"_s, 3)).ok());
        // Back to 修改, so an allocation that was not rolled back would show in the snapshot as a
        // changed order state.
        QVERIFY(execute(db(), u"update dingdanbiao set 定单状态='修改' where 定单号=7"_s));
        const Allocation::Row clicked = rowOf(goods, u"气球"_s);
        const QString before = allocationSnapshot(db());

        QVERIFY(execute(db(), u"alter table "_s + table + u" rename to gone_table"_s));
        const Result<Money> outcome = removing ? goods.remove(OrderNo, clicked, Arch, false)
                                               : goods.allocate(request(Kind::Consumables, u"气球"_s, 3));
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.message(), DataProcessingError);
        // The table is renamed back before the snapshot, which reads it.
        QVERIFY(execute(db(), u"alter table gone_table rename to "_s + table));
        QCOMPARE(allocationSnapshot(db()), before);
    }

    // Two workstations allocate the same item at the same moment, again and again: the stock
    // loses none of their deductions.
    void concurrentAllocationsKeepExactStock()
    {
        constexpr int Rounds = 40;
        addStock(db(), u"气球"_s, 1000);
        std::latch start(2);
        // Each thread writes only its own slot, so no lock is needed.
        QString errors[2];
        auto run = [&](int workstation) {
            std::unique_ptr<TDataModule1> connection = m_database->connectAgain();
            // Both threads reach the latch before checking the connection; returning earlier would
            // leave the other thread waiting on the latch forever.
            start.arrive_and_wait();
            if (!connection) {
                errors[workstation] = u"no connection"_s;
                return;
            }
            // Each thread has its own connection, as two workstations would.
            Allocation goods(*connection, Kind::Consumables);
            for (int round = 0; round < Rounds; ++round) {
                const Result<Money> done = goods.allocate(request(Kind::Consumables, u"气球"_s, 1 + workstation));
                if (!done) {
                    errors[workstation] = done.error().detail;
                    return;
                }
            }
        };
        std::unique_ptr<QThread> a(QThread::create(run, 0));
        std::unique_ptr<QThread> b(QThread::create(run, 1));
        a->start();
        b->start();
        a->wait();
        b->wait();
        QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
        QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));
        QCOMPARE(stockOf(db(), u"气球"_s), QString::number(1000 - Rounds * 3));
        QCOMPARE(rowsOf(db(), u"dingdanwupinbiao"_s, OrderNo), 2 * Rounds);
        QCOMPARE(rowsOf(db(), u"dingdanzhichufeiyongbiao"_s, OrderNo), 2 * Rounds);
    }

    // The export's customer comes from the order row; an order number with no order gives
    // OrderGone.
    void theCustomerOfTheExport()
    {
        Allocation goods(db(), Kind::Flowers);
        const Result<Allocation::Customer> customer = goods.customer(OrderNo);
        QCOMPARE(customer->groom, u"张三"_s);
        QCOMPARE(customer->weddingDate, Wedding);
        QCOMPARE(goods.customer(99).message(), EffectiveOrderService::OrderGone);
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestAllocation)
#include "tst_allocation.moc"
