/*
 * Checks EffectiveOrderList on a test database: its listing and searches for an ordinary user and
 * an administrator, deleting an order, and finding and sweeping lost orders. Each test adds its
 * own orders through addOrder, and every list and sweep works from m_clock, so today is 2026-05-01
 * throughout. Searches fill datasets that the tests read back as order numbers. Each search case
 * also checks that the list's dataset equals the one the database holds by name, and that no order
 * row vanished.
 */
#include "DbRows.h"
#include "FakeClock.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "orders/EffectiveOrderList.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Shop = u"01"_s;
const QString OtherShop = u"02"_s;
// Fields an addOrder row leaves unset come from here: order 1 sets no groom, yet the 张三 search
// finds it.
const OrderRow Order{.shop = Shop, .state = u"生效"_s, .groom = u"张三"_s, .bride = u"李四"_s};

// dingdanbiao comes first; the other tables hold rows keyed by 定单号 that deleting an order must
// remove with it.
const QStringList OwnedTables = {u"dingdanbiao"_s,      u"dingdanshujubiao"_s,         u"dingdanhuacaibiao"_s,
                                 u"dingdanwupinbiao"_s, u"dingdanzhichufeiyongbiao"_s, u"renyuanfenpeibiao"_s,
                                 u"zhuchibiao"_s};
// Tables checked to still hold an order's rows after deleteOrder.
const QStringList KeptTables = {u"huankuanbiao"_s, u"hetongbiao"_s};

} // namespace

class TestEffectiveOrders : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    // Today is 2026-05-01 for every list and sweep, which decides which weddings count as past.
    FakeClock m_clock{QDateTime(QDate(2026, 5, 1), QTime(9, 0))};

    TDataModule1 &db() { return m_fixture->db(); }
    EffectiveOrderList list(bool admin = false) { return EffectiveOrderList(db(), Shop, admin, m_clock); }

    // An order with one row in every table an order owns, and its payment and contract row.
    void addFullOrder(qint64 orderNo)
    {
        addOrder(db(), {.orderNo = orderNo, .wedding = QDate(2026, 6, 1)}, Order);
        // dingdanbiao is skipped because addOrder already wrote it. Every other table gets one
        // bare row keyed by 定单号, so each holds exactly one row per order.
        for (const QString &table : OwnedTables.mid(1) + KeptTables) {
            const Status added = RowEditor::append(db(), table).set(u"定单号"_s, orderNo).post();
            QVERIFY2(added.ok(), qPrintable(added.error().detail));
        }
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
    }
    void cleanup() { m_fixture.reset(); }

    void search_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");

        using C = EffectiveOrderList::Criterion;
        // The data table carries the criterion as an int; search casts it back.
        const auto c = [](C criterion) { return int(criterion); };
        const auto orders = [](std::initializer_list<const char16_t *> numbers) {
            QStringList list;
            for (const char16_t *n : numbers)
                list << QString::fromUtf16(n);
            return list;
        };
        // Worked trace over the six orders added in search. Without admin, orders 2 and 6 belong
        // to OtherShop and reservation 3 is left out, leaving 1 and 5 (both 2026-06-01) and then 4
        // (07-01). The administrator also gets 2 (05-20) and 6 (06-01).
        QTest::newRow("all: no reservations, own shop, by date then number")
            << false << c(C::All) << QString() << orders({u"1", u"5", u"4"});
        QTest::newRow("all, administrator") << true << c(C::All) << QString() << orders({u"2", u"1", u"5", u"6", u"4"});
        // A number search still reaches reservation 3, but an order of another shop is found only
        // for the administrator.
        QTest::newRow("order number finds a reservation") << false << c(C::OrderNo) << u"3"_s << orders({u"3"});
        QTest::newRow("order number of another shop") << false << c(C::OrderNo) << u"2"_s << QStringList();
        QTest::newRow("order number, administrator") << true << c(C::OrderNo) << u"2"_s << orders({u"2"});
        QTest::newRow("state, own shop") << false << c(C::State) << u"修改"_s << orders({u"4"});
        QTest::newRow("state, administrator") << true << c(C::State) << u"修改"_s << orders({u"6", u"4"});
        QTest::newRow("reservations by state") << false << c(C::State) << u"预定"_s << orders({u"3"});
        // From and to are both inclusive, and a date search includes reservation 3 (06-02).
        QTest::newRow("dates, both days included")
            << false << c(C::WeddingDates) << u"2026-06-01 2026-06-02"_s << orders({u"1", u"5", u"3"});
        QTest::newRow("dates, administrator")
            << true << c(C::WeddingDates) << u"2026-06-01 2026-06-02"_s << orders({u"1", u"5", u"6", u"3"});
        // The name is matched as a part: 张三丰 is found by 张三, while 张X三 is not.
        QTest::newRow("groom, own shop") << false << c(C::GroomName) << u"张三"_s << orders({u"1", u"3"});
        QTest::newRow("groom, administrator") << true << c(C::GroomName) << u"张三"_s << orders({u"1", u"6", u"3"});
        // The text is trimmed to 三, which 张三, 张X三 and 张三丰 all contain.
        QTest::newRow("blanks around the name")
            << false << c(C::GroomName) << u"  三  "_s << orders({u"1", u"5", u"3"});
        QTest::newRow("quote in the name") << false << c(C::GroomName) << u"O'Brien"_s << orders({u"4"});
        // mary finds MARY, so case is ignored.
        QTest::newRow("bride, any case") << false << c(C::BrideName) << u"mary"_s << orders({u"5"});
        QTest::newRow("percent in the bride's name") << false << c(C::BrideName) << u"100%"_s << orders({u"4"});
        // 1111 ends order 1's groom phone and order 2's bride phone, so either phone counts; order
        // 2 only shows for the administrator.
        QTest::newRow("phone of the groom or the bride, own shop")
            << false << c(C::Phone) << u"1111"_s << orders({u"1"});
        QTest::newRow("phone, administrator") << true << c(C::Phone) << u"1111"_s << orders({u"2", u"1"});
        // Read as wildcards, %_ would match every phone; only 139%_0 contains it literally, and 1_
        // appears in no phone.
        QTest::newRow("phone, percent and underscore literal") << false << c(C::Phone) << u"%_"_s << orders({u"3"});
        QTest::newRow("phone, underscore is no wildcard") << true << c(C::Phone) << u"1_"_s << QStringList();
        QTest::newRow("phone, quote") << false << c(C::Phone) << u"9'0"_s << orders({u"4"});
        // SQL-shaped text is treated as a phone fragment that no phone contains, and search then
        // checks that dingdanbiao still holds all six rows.
        QTest::newRow("phone, sql text") << true << c(C::Phone) << u"' or 1=1; delete from dingdanbiao; --"_s
                                         << QStringList();
    }
    void search()
    {
        QFETCH(bool, admin);
        QFETCH(int, criterion);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);

        addOrder(db(), {.orderNo = 1, .groomPhone = u"13800001111"_s, .wedding = QDate(2026, 6, 1)}, Order);
        addOrder(db(),
                 {.orderNo = 2,
                  .shop = OtherShop,
                  .groom = u"王五"_s,
                  .bridePhone = u"13900001111"_s,
                  .wedding = QDate(2026, 5, 20)},
                 Order);
        addOrder(db(),
                 {.orderNo = 3,
                  .state = u"预定"_s,
                  .groom = u"张三丰"_s,
                  .groomPhone = u"139%_0"_s,
                  .wedding = QDate(2026, 6, 2)},
                 Order);
        addOrder(db(),
                 {.orderNo = 4,
                  .state = u"修改"_s,
                  .groom = u"O'Brien"_s,
                  .bride = u"100%真"_s,
                  .bridePhone = u"139'00"_s,
                  .wedding = QDate(2026, 7, 1)},
                 Order);
        addOrder(db(),
                 {.orderNo = 5,
                  .state = u"过期"_s,
                  .groom = u"张X三"_s,
                  .bride = u"MARY"_s,
                  .groomPhone = u"13950000"_s,
                  .wedding = QDate(2026, 6, 1)},
                 Order);
        addOrder(db(), {.orderNo = 6, .shop = OtherShop, .state = u"修改"_s, .wedding = QDate(2026, 6, 1)}, Order);

        EffectiveOrderList orders = list(admin);
        EffectiveOrderList::Search search;
        search.criterion = EffectiveOrderList::Criterion(criterion);
        // Only the Search field that belongs to the criterion is filled from the typed text.
        if (search.criterion == EffectiveOrderList::Criterion::OrderNo)
            search.orderNo = typed.toLongLong();
        else if (search.criterion == EffectiveOrderList::Criterion::WeddingDates) {
            // The dates arrive typed as two ISO days separated by a single space.
            search.from = QDate::fromString(typed.section(u' ', 0, 0), Qt::ISODate);
            search.to = QDate::fromString(typed.section(u' ', 1, 1), Qt::ISODate);
        } else if (search.criterion == EffectiveOrderList::Criterion::State)
            search.state = typed;
        else
            search.text = typed;
        const Status found = orders.search(search);
        QVERIFY2(found.ok(), qPrintable(found.error().detail));
        QCOMPARE(orderNumbers(orders.ordersDataset()), expected);
        // The list's dataset must equal the one the database registers under ordersDatasetName.
        QCOMPARE(db().dataset(EffectiveOrderList::ordersDatasetName()), orders.ordersDataset());
        QCOMPARE(rows(db(), u"select count(*) as n from dingdanbiao"_s).first().value(u"n"_s).toInt(), 6);
    }

    void deleteRemovesWhatTheOrderOwnsOnly()
    {
        addFullOrder(20);
        addFullOrder(21);
        EffectiveOrderList orders = list();
        // A default Search lists both orders of the shop.
        QVERIFY(orders.search({}).ok());
        QCOMPARE(orderNumbers(orders.ordersDataset()), (QStringList{u"20"_s, u"21"_s}));

        const Status deleted = orders.deleteOrder(20);
        QVERIFY2(deleted.ok(), qPrintable(deleted.error().detail));
        for (const QString &table : OwnedTables) {
            QVERIFY2(rowsOf(db(), table, 20) == 0, qPrintable(table));
            QVERIFY2(rowsOf(db(), table, 21) == 1, qPrintable(table));
        }
        // Payments and the contract row outlive the order.
        for (const QString &table : KeptTables) {
            QVERIFY2(rowsOf(db(), table, 20) == 1, qPrintable(table));
            QVERIFY2(rowsOf(db(), table, 21) == 1, qPrintable(table));
        }
        // The list shows the deletion without a new search.
        QCOMPARE(orderNumbers(orders.ordersDataset()), QStringList{u"21"_s});
    }

    void deleteOfNoOrderChangesNothing_data()
    {
        QTest::addColumn<qint64>("orderNo");
        QTest::newRow("unknown order") << qint64(99);
        // 0 stands for no selected row; like an unknown number, it still reports success and
        // deletes nothing.
        QTest::newRow("no row selected") << qint64(0);
    }
    void deleteOfNoOrderChangesNothing()
    {
        QFETCH(qint64, orderNo);
        addFullOrder(21);
        QVERIFY(list().deleteOrder(orderNo).ok());
        for (const QString &table : OwnedTables + KeptTables)
            QVERIFY2(rowsOf(db(), table, 21) == 1, qPrintable(table));
    }

    void lostOrders_data()
    {
        QTest::addColumn<bool>("ownShopOnly");
        QTest::addColumn<QStringList>("expected");
        // Worked trace with today 2026-05-01. Orders 10 and 11 have past weddings and are
        // unviewed, and 16 is already 过期. Order 12 was viewed, 13 is a reservation, and 14's
        // wedding is today. Listed by wedding date, that gives 11 (04-01), 16 (04-02) and 10
        // (04-30); one shop drops 11.
        QTest::newRow("every shop") << false << QStringList{u"11"_s, u"16"_s, u"10"_s};
        QTest::newRow("one shop") << true << QStringList{u"16"_s, u"10"_s};
    }
    void lostOrders()
    {
        QFETCH(bool, ownShopOnly);
        QFETCH(QStringList, expected);
        const QDate yesterday(2026, 4, 30);
        addOrder(db(), {.orderNo = 10, .wedding = yesterday}, Order);
        setViewed(db(), 10, u"未查看"_s);
        addOrder(db(), {.orderNo = 11, .shop = OtherShop, .state = u"修改"_s, .wedding = QDate(2026, 4, 1)}, Order);
        setViewed(db(), 11, u"未查看"_s);
        addOrder(db(), {.orderNo = 12, .wedding = yesterday}, Order);
        setViewed(db(), 12, u"已查看"_s);
        addOrder(db(), {.orderNo = 13, .state = u"预定"_s, .wedding = yesterday}, Order);
        addOrder(db(), {.orderNo = 14, .wedding = QDate(2026, 5, 1)}, Order);
        setViewed(db(), 14, u"未查看"_s);
        // Lost earlier and opened since: still lost.
        addOrder(db(), {.orderNo = 16, .state = u"过期"_s, .wedding = QDate(2026, 4, 2)}, Order);
        setViewed(db(), 16, u"已查看"_s);

        EffectiveOrderList orders = list();
        // nullopt asks for every shop, and Shop asks for the own shop only.
        const Status found = orders.searchLost(ownShopOnly ? std::optional(Shop) : std::nullopt);
        QVERIFY2(found.ok(), qPrintable(found.error().detail));
        QCOMPARE(orderNumbers(orders.lostDataset()), expected);
        // The sweep reaches every shop whatever the list shows.
        QCOMPARE(stateOf(db(), 10), u"过期"_s);
        QCOMPARE(stateOf(db(), 11), u"过期"_s);
        // A viewed past order, a reservation and a wedding on today's date all keep their state.
        QCOMPARE(stateOf(db(), 12), u"生效"_s);
        QCOMPARE(stateOf(db(), 13), u"预定"_s);
        QCOMPARE(stateOf(db(), 14), u"生效"_s);
    }

    void sweepOfOneShop()
    {
        addOrder(db(), {.orderNo = 10, .wedding = QDate(2026, 4, 30)}, Order);
        addOrder(db(), {.orderNo = 11, .shop = OtherShop, .wedding = QDate(2026, 4, 30)}, Order);
        setViewed(db(), 10, u"未查看"_s);
        setViewed(db(), 11, u"未查看"_s);
        // Swept for OtherShop alone, only order 11 turns 过期, though both weddings were yesterday
        // and both orders are unviewed.
        QVERIFY(EffectiveOrderList::sweepExpired(db(), m_clock.today(), OtherShop).ok());
        QCOMPARE(stateOf(db(), 10), u"生效"_s);
        QCOMPARE(stateOf(db(), 11), u"过期"_s);
    }
};

// Runs without widgets, as no window is built.
QTEST_GUILESS_MAIN(TestEffectiveOrders)
#include "tst_effectiveorders.moc"
