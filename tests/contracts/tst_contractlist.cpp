/*
 * Exercises ContractList, which loads, searches and deletes orders through a dataset registered
 * with the test database. load is expected to turn the own shop's unviewed orders whose wedding
 * has passed into 过期 before listing them. Search matches a typed phone as literal text inside the
 * groom's or bride's phone. deleteOrder removes an order with the rows that belong to it and then
 * lists again. A shop user sees only shop 01 while an administrator sees every shop, reservations
 * (预定) are never listed, and the FakeClock fixes today at 2026-05-01.
 */
#include "DbRows.h"
#include "FakeClock.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "contracts/ContractList.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The shop every ContractList here is opened for; OtherShop rows test the shop filter.
const QString Shop = u"01"_s;
const QString OtherShop = u"02"_s;
const QDate Today(2026, 5, 1);
// Common fields of the order rows the tests add; each test sets its own number, dates, states and
// phones.
const OrderRow Order{.shop = Shop, .state = u"生效"_s, .groom = u"张三"_s, .bride = u"李四"_s};

// Header labels of the dataset's columns, left to right, for comparison with the expected six.
QStringList columns(SharedDataset *dataset)
{
    QStringList names;
    for (int column = 0; column < dataset->columnCount(); ++column)
        names << dataset->headerData(column, Qt::Horizontal).toString();
    return names;
}

} // namespace

class TestContractList : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    FakeClock m_clock{QDateTime(Today, QTime(9, 0))};

    TDataModule1 &db() { return m_fixture->db(); }
    // Opens a list for shop 01, with admin deciding whether other shops' orders are shown.
    ContractList list(bool admin) { return ContractList(db(), Shop, admin, m_clock); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
    }
    void cleanup() { m_fixture.reset(); }

    void loadSweepsTheOwnShopOnly_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QStringList>("expected");
        // Order 11 belongs to OtherShop and 13 is a reservation, so a shop user sees neither; the
        // administrator row adds only 11.
        QTest::newRow("shop user") << false << QStringList{u"10"_s, u"12"_s, u"14"_s, u"15"_s, u"16"_s};
        QTest::newRow("administrator: every shop listed, own shop swept")
            << true << QStringList{u"10"_s, u"11"_s, u"12"_s, u"14"_s, u"15"_s, u"16"_s};
    }
    void loadSweepsTheOwnShopOnly()
    {
        QFETCH(bool, admin);
        QFETCH(QStringList, expected);
        const QDate yesterday = Today.addDays(-1);
        // Yesterday's wedding with no viewed mark is the case load rewrites; the orders after it
        // each change one condition: other shop, viewed, reservation, today's date.
        addOrder(db(), {.orderNo = 10, .wedding = yesterday}, Order);
        setViewed(db(), 10, u"未查看"_s);
        addOrder(db(), {.orderNo = 11, .shop = OtherShop, .wedding = yesterday}, Order);
        setViewed(db(), 11, u"未查看"_s);
        addOrder(db(), {.orderNo = 12, .state = u"修改"_s, .wedding = yesterday}, Order);
        setViewed(db(), 12, u"已查看"_s);
        // A reservation is saved without a viewed flag.
        addOrder(db(), {.orderNo = 13, .state = u"预定"_s, .wedding = yesterday}, Order);
        addOrder(db(), {.orderNo = 14, .wedding = Today}, Order);
        setViewed(db(), 14, u"未查看"_s);
        addOrder(db(), {.orderNo = 15, .state = u"修改"_s, .wedding = Today}, Order);
        addOrder(db(), {.orderNo = 16, .state = u"过期"_s, .wedding = Today.addDays(30)}, Order);

        ContractList contracts = list(admin);
        const Status loaded = contracts.load();
        QVERIFY2(loaded.ok(), qPrintable(loaded.error().detail));
        QCOMPARE(columns(contracts.dataset()),
                 (QStringList{u"婚礼日期"_s, u"预定酒店"_s, u"门店编号"_s, u"定单号"_s, u"定单状态"_s, u"状态"_s}));
        QCOMPARE(orderNumbers(contracts.dataset()), expected);
        // 10 is the only order changed: own shop, not viewed, and a wedding before today.
        QCOMPARE(stateOf(db(), 10), u"过期"_s);
        QCOMPARE(stateOf(db(), 11), u"生效"_s); // another shop's, even for an administrator
        QCOMPARE(stateOf(db(), 12), u"修改"_s); // viewed
        QCOMPARE(stateOf(db(), 13), u"预定"_s);
        QCOMPARE(stateOf(db(), 14), u"生效"_s); // today's wedding
        // The list's dataset is the one registered under datasetName, so code that looks it up by
        // name sees the same rows.
        QCOMPARE(db().dataset(ContractList::datasetName()), contracts.dataset());
    }

    void phoneSearch_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // With nothing typed, 2 (other shop) and 5 (reservation) are left out and every other
        // order is listed.
        QTest::newRow("empty lists every contract") << false << QString() << QStringList{u"1"_s, u"3"_s, u"4"_s};
        QTest::newRow("blanks only lists every contract") << false << u"   "_s << QStringList{u"1"_s, u"3"_s, u"4"_s};
        QTest::newRow("groom's or bride's phone") << false << u"1111"_s << QStringList{u"1"_s, u"3"_s};
        QTest::newRow("trimmed") << false << u" 1111 "_s << QStringList{u"1"_s, u"3"_s};
        QTest::newRow("administrator sees every shop") << true << u"1111"_s << QStringList{u"1"_s, u"2"_s, u"3"_s};
        QTest::newRow("reservation never listed") << true << u"5555"_s << QStringList{};
        // Order 4's groom phone holds % and _ literally; if they acted as LIKE wildcards, 1_1
        // would match 1111 and 13%1111 would match 13800001111, so the next two rows must find
        // nothing.
        QTest::newRow("percent and underscore literal") << false << u"%_"_s << QStringList{u"4"_s};
        QTest::newRow("underscore is no wildcard") << true << u"1_1"_s << QStringList{};
        QTest::newRow("percent is no wildcard") << true << u"13%1111"_s << QStringList{};
        // A single quote inside the typed text has to match order 4 like any other character.
        QTest::newRow("quote") << false << u"9'0"_s << QStringList{u"4"_s};
        // Statement text typed as a phone must find nothing, and the row count after the search
        // shows all five orders remain.
        QTest::newRow("sql text") << true << u"' or 1=1; delete from dingdanbiao; --"_s << QStringList{};
    }
    void phoneSearch()
    {
        QFETCH(bool, admin);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        // Phones match as substrings: 1111 is found at the end of 13800001111, and %_ in the
        // middle of order 4's phone.
        addOrder(db(), {.orderNo = 1, .groomPhone = u"13800001111"_s, .wedding = Today}, Order);
        addOrder(db(), {.orderNo = 2, .shop = OtherShop, .bridePhone = u"13900001111"_s, .wedding = Today}, Order);
        addOrder(db(), {.orderNo = 3, .state = u"过期"_s, .bridePhone = u"1111"_s, .wedding = Today.addDays(1)}, Order);
        addOrder(db(), {.orderNo = 4, .state = u"修改"_s, .groomPhone = u"139%_9'0"_s, .wedding = Today.addDays(2)},
                 Order);
        addOrder(db(), {.orderNo = 5, .state = u"预定"_s, .groomPhone = u"5555"_s, .wedding = Today}, Order);

        ContractList contracts = list(admin);
        const Status found = contracts.list(typed);
        QVERIFY2(found.ok(), qPrintable(found.error().detail));
        QCOMPARE(orderNumbers(contracts.dataset()), expected);
        // Five rows still present shows that no typed text altered the order table.
        QCOMPARE(rows(db(), u"select count(*) as n from dingdanbiao"_s).first().value(u"n"_s).toInt(), 5);
    }

    void deleteKeepsPaymentsAndContractRow()
    {
        // Tables whose rows for the deleted order must go with it.
        const QStringList owned = {u"dingdanshujubiao"_s,         u"dingdanhuacaibiao"_s, u"dingdanwupinbiao"_s,
                                   u"dingdanzhichufeiyongbiao"_s, u"renyuanfenpeibiao"_s, u"zhuchibiao"_s};
        // Tables whose rows for the deleted order must survive the delete.
        const QStringList kept = {u"huankuanbiao"_s, u"hetongbiao"_s};
        for (qint64 orderNo : {20, 21}) {
            // Orders 20 and 21 share the phone 888 and each get one row in every table, so the
            // delete must tell them apart by order number.
            addOrder(db(), {.orderNo = orderNo, .groomPhone = u"888"_s, .wedding = Today.addDays(int(orderNo))}, Order);
            for (const QString &table : owned + kept) {
                const Status added = RowEditor::append(db(), table).set(u"定单号"_s, orderNo).post();
                QVERIFY2(added.ok(), qPrintable(added.error().detail));
            }
        }
        // Order 22 has no phone, so it appears only when the list is shown without a search.
        addOrder(db(), {.orderNo = 22, .wedding = Today.addDays(22)}, Order);

        ContractList contracts = list(false);
        // The phone passed with the order number is the search the list is refreshed with
        // afterwards.
        const Status deleted = contracts.deleteOrder(20, u"888"_s);
        QVERIFY2(deleted.ok(), qPrintable(deleted.error().detail));
        QCOMPARE(rowsOf(db(), u"dingdanbiao"_s, 20), 0);
        for (const QString &table : owned) {
            QVERIFY2(rowsOf(db(), table, 20) == 0, qPrintable(table));
            QVERIFY2(rowsOf(db(), table, 21) == 1, qPrintable(table));
        }
        for (const QString &table : kept)
            QVERIFY2(rowsOf(db(), table, 20) == 1, qPrintable(table));
        // Listed again with the phone the list showed.
        QCOMPARE(orderNumbers(contracts.dataset()), QStringList{u"21"_s});

        // Nothing selected: nothing deleted, the list comes again.
        QVERIFY(contracts.deleteOrder(0).ok());
        // Without a phone the refresh is unfiltered, so 22 comes back beside 21.
        QCOMPARE(orderNumbers(contracts.dataset()), (QStringList{u"21"_s, u"22"_s}));
        // Two orders remain, since only 20 was deleted in the whole test.
        QCOMPARE(rows(db(), u"select count(*) as n from dingdanbiao"_s).first().value(u"n"_s).toInt(), 2);
    }

    void emptyList()
    {
        ContractList contracts = list(true);
        // An empty table must still load successfully and keep all six column headers.
        QVERIFY(contracts.load().ok());
        QCOMPARE(contracts.dataset()->rowCount(), 0);
        QCOMPARE(contracts.dataset()->columnCount(), 6);
    }
};

QTEST_GUILESS_MAIN(TestContractList)
#include "tst_contractlist.moc"
