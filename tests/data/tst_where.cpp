/*
 * Checks that Where builds a where clause and named bindings that pick the right orders. init
 * fills a fresh TestDatabase with nine dingdanbiao rows spread over shops 01 and 02, two states
 * and dates from May to August. Their grooms are chosen to trip LIKE wildcards, escaping and
 * letter case. cleanup drops the database, so every test starts from the same rows. Each test
 * composes a Where, appends its text to a select, binds each name from bindings() and compares the
 * order numbers returned in ascending order.
 */
#include "TestDatabase.h"

#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/Where.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What a list window may ask for; a null or invalid value adds no condition.
struct Choice {
    // A null QVariant adds no order-number condition. An invalid from date skips the range
    // entirely, whatever to holds.
    QVariant orderNo = {};
    QDate from = {};
    QDate to = {};
    QString typed = {};
    QString state = {};
    QString notState = {};
    // The defaults, shop 01 and administrator, mean a row that sets neither sees every shop.
    QString shop = u"01"_s;
    bool admin = true;
};

} // namespace

// Registers Choice with the meta-type system so QTest::addColumn<Choice> can hold it in a
// QVariant.
Q_DECLARE_METATYPE(Choice)

class TestWhere : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    // Valid only between init and cleanup, which create and reset the fixture.
    TDataModule1 &db() { return m_fixture->db(); }

    // Appends one order through RowEditor. A failed post stops only this helper, so init goes on
    // and the missing row shows up in the later comparisons.
    void add(int orderNo, const QString &groom, const QString &shop, const QDate &wedding, const QString &state)
    {
        const Status added = RowEditor::append(db(), u"dingdanbiao"_s)
                                 .set(u"定单号"_s, orderNo)
                                 .set(u"新郎"_s, groom)
                                 .set(u"门店编号"_s, shop)
                                 .set(u"婚礼日期"_s, wedding)
                                 .set(u"定单状态"_s, state)
                                 .post();
        QVERIFY2(added.ok(), qPrintable(added.error().detail));
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        add(1, u"张三"_s, u"01"_s, QDate(2026, 6, 1), u"预定"_s);
        add(2, u"王五"_s, u"02"_s, QDate(2026, 5, 31), u"预定"_s);
        add(3, u"Mary Smith"_s, u"01"_s, QDate(2026, 6, 30), u"生效"_s);
        // Orders 4 and 5 differ only by "%" against "0", orders 6 and 7 only by "_" against "X",
        // and order 8 holds a single backslash. A wildcard or escape taken literally by mistake
        // would match the wrong order.
        add(4, u"100%真"_s, u"01"_s, QDate(2026, 7, 1), u"预定"_s);
        add(5, u"1000真"_s, u"02"_s, QDate(2026, 6, 15), u"预定"_s);
        add(6, u"李_四"_s, u"01"_s, QDate(2026, 6, 10), u"预定"_s);
        add(7, u"李X四"_s, u"02"_s, QDate(2026, 6, 10), u"生效"_s);
        add(8, u"a\\b"_s, u"01"_s, QDate(2026, 8, 1), u"预定"_s);
        add(9, u"MARY"_s, u"02"_s, QDate(2026, 6, 20), u"预定"_s);
    }
    void cleanup() { m_fixture.reset(); }

    void selects_data()
    {
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<QList<int>>("expected");
        const QList<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9};

        QTest::newRow("nothing chosen, administrator") << Choice{} << all;
        // A non-administrator of shop 01 sees only that shop: orders 1, 3, 4, 6 and 8.
        QTest::newRow("nothing chosen, shop 01") << Choice{.admin = false} << QList<int>{1, 3, 4, 6, 8};
        QTest::newRow("nothing chosen, shop 02") << Choice{.shop = u"02"_s, .admin = false} << QList<int>{2, 5, 7, 9};
        QTest::newRow("order number") << Choice{.orderNo = 3} << QList<int>{3};
        // Order 2 belongs to shop 02, so even its exact number finds nothing for shop 01.
        QTest::newRow("order number of another shop") << Choice{.orderNo = 2, .admin = false} << QList<int>{};
        QTest::newRow("state") << Choice{.state = u"生效"_s} << QList<int>{3, 7};
        QTest::newRow("every other state, own shop") << Choice{.notState = u"预定"_s, .admin = false} << QList<int>{3};
        // June 1 to June 30 takes orders 1 (June 1) and 3 (June 30) but not 2 (May 31) or 4 (July
        // 1). The reversed range below gives the same list.
        QTest::newRow("a month, both ends included")
            << Choice{.from = QDate(2026, 6, 1), .to = QDate(2026, 6, 30)} << QList<int>{1, 3, 5, 6, 7, 9};
        QTest::newRow("one day") << Choice{.from = QDate(2026, 6, 10), .to = QDate(2026, 6, 10)} << QList<int>{6, 7};
        QTest::newRow("range the wrong way round means the same days")
            << Choice{.from = QDate(2026, 6, 30), .to = QDate(2026, 6, 1)} << QList<int>{1, 3, 5, 6, 7, 9};
        QTest::newRow("lower case finds every case") << Choice{.typed = u"mary"_s} << QList<int>{3, 9};
        QTest::newRow("upper case finds every case") << Choice{.typed = u"SMITH"_s} << QList<int>{3};
        QTest::newRow("percent is literal") << Choice{.typed = u"%"_s} << QList<int>{4};
        QTest::newRow("underscore is literal") << Choice{.typed = u"李_"_s} << QList<int>{6};
        QTest::newRow("backslash is literal") << Choice{.typed = u"\\"_s} << QList<int>{8};
        // The quote and the SQL words go in as a bound value, so they match no groom and change no
        // query.
        QTest::newRow("quote and sql text") << Choice{.typed = u"' or 1=1 --"_s} << QList<int>{};
        QTest::newRow("contains, administrator") << Choice{.typed = u"真"_s} << QList<int>{4, 5};
        QTest::newRow("contains, own shop") << Choice{.typed = u"真"_s, .admin = false} << QList<int>{4};
        QTest::newRow("range, state and shop") << Choice{.from = QDate(2026, 6, 1),
                                                         .to = QDate(2026, 6, 30),
                                                         .state = u"预定"_s,
                                                         .shop = u"02"_s,
                                                         .admin = false}
                                               << QList<int>{5, 9};
        QTest::newRow("every condition") << Choice{.orderNo = 9,
                                                   .from = QDate(2026, 6, 20),
                                                   .to = QDate(2026, 6, 20),
                                                   .typed = u"ar"_s,
                                                   .state = u"预定"_s,
                                                   .shop = u"02"_s,
                                                   .admin = false}
                                         << QList<int>{9};
    }
    void selects()
    {
        QFETCH(Choice, choice);
        QFETCH(QList<int>, expected);

        // ownShopUnlessAdmin is called every time and last. For an administrator it adds nothing.
        Where where(db().dialect());
        if (!choice.orderNo.isNull())
            where.equals(u"定单号"_s, choice.orderNo);
        if (choice.from.isValid())
            where.dateRange(u"婚礼日期"_s, choice.from, choice.to);
        if (!choice.typed.isEmpty())
            where.containsNoCase(u"新郎"_s, choice.typed);
        if (!choice.state.isEmpty())
            where.equals(u"定单状态"_s, choice.state);
        if (!choice.notState.isEmpty())
            where.notEquals(u"定单状态"_s, choice.notState);
        where.ownShopUnlessAdmin(u"门店编号"_s, choice.shop, choice.admin);

        // An empty Where has empty text. Any other text starts with "where ", so it can follow the
        // table name directly.
        QCOMPARE(where.isEmpty(), where.text().isEmpty());
        QVERIFY(where.isEmpty() || where.text().startsWith(u"where "_s));
        // Qt binds only ASCII placeholder names, so a clause built on Chinese column names must
        // still use ASCII names.
        QVERIFY(!Query::hasNonAsciiPlaceholder(where.text()));
        Query query(db(), u"select 定单号 from dingdanbiao "_s + where.text() + u" order by 定单号"_s);
        for (const auto &[name, value] : where.bindings())
            query.bind(name, value);
        QVERIFY2(query.exec(), qPrintable(query.errorText()));
        QList<int> found;
        for (query.first(); !query.eof(); query.next())
            found << int(query.integer(u"定单号"_s));
        QCOMPARE(found, expected);
    }

    // The test body sets brides first: order 2 gets "mary 王" and order 4 gets "x_y". "mary" then
    // matches 3 and 9 by groom and 2 by bride. "_" matches 6 by groom and 4 by bride.
    void anyColumn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("groom or bride, any case") << u"mary"_s << true << QList<int>{2, 3, 9};
        // The alternatives stay together: the shop limits both, not only the last.
        QTest::newRow("limited to the shop") << u"mary"_s << false << QList<int>{3};
        QTest::newRow("underscore is literal in each") << u"_"_s << true << QList<int>{4, 6};
        // "王" appears in both the groom and the bride of order 2, yet the order is listed once.
        QTest::newRow("found in both columns, listed once") << u"王"_s << true << QList<int>{2};
        QTest::newRow("quote and sql text") << u"' or 1=1 --"_s << true << QList<int>{};
    }
    void anyColumn()
    {
        QFETCH(QString, typed);
        QFETCH(bool, admin);
        QFETCH(QList<int>, expected);
        // The brides are set inside each run because init rebuilds the table before every row.
        for (const auto &[orderNo, bride] : {std::pair{2, u"mary 王"_s}, std::pair{4, u"x_y"_s}}) {
            Query update(db(), u"update dingdanbiao set 新娘=:bride where 定单号=:orderNo"_s);
            update.bind(u"bride"_s, bride).bind(u"orderNo"_s, orderNo);
            QVERIFY2(update.exec(), qPrintable(update.errorText()));
        }

        Where where(db().dialect());
        where.anyContainsNoCase({u"新郎"_s, u"新娘"_s}, typed).ownShopUnlessAdmin(u"门店编号"_s, u"01"_s, admin);
        QVERIFY(!Query::hasNonAsciiPlaceholder(where.text()));
        Query query(db(), u"select 定单号 from dingdanbiao "_s + where.text() + u" order by 定单号"_s);
        for (const auto &[name, value] : where.bindings())
            query.bind(name, value);
        QVERIFY2(query.exec(), qPrintable(query.errorText()));
        QList<int> found;
        for (query.first(); !query.eof(); query.next())
            found << int(query.integer(u"定单号"_s));
        QCOMPARE(found, expected);
    }

    // For an administrator nothing is added: no text and no bindings.
    void noConditionForAnAdministrator()
    {
        Where where(db().dialect());
        where.ownShopUnlessAdmin(u"门店编号"_s, u"01"_s, true);
        QVERIFY(where.isEmpty());
        QCOMPARE(where.text(), QString());
        QVERIFY(where.bindings().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWhere)
#include "tst_where.moc"
