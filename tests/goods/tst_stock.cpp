/*
 * Checks the stock queries against eight seeded items: the tree of item names, the purchasing and
 * item-info listings for one item or all, and search by over-stock, shortage or typed name. Each
 * test gets a fresh TestDatabase in init, seeded with the same rows, and cleanup drops it, so no
 * test sees another's changes. Results are compared through the item-name column of the dataset
 * that a Stock call fills, read only after the call returns true.
 */
#include "StockRows.h"
#include "TestDatabase.h"

#include "data/SharedDataset.h"
#include "goods/Stock.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestStock : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

    TDataModule1 &db() { return m_fixture->db(); }
    // Reads the item-name cell of every row in order through Query::textOf, so a dataset's content
    // can be compared as a plain list.
    static QStringList names(const SharedDataset *dataset)
    {
        QStringList out;
        for (int row = 0; row < dataset->rowCount(); ++row)
            out << Query::textOf(dataset->value(row, u"物品名称"_s));
        return out;
    }
    // Collects the horizontal header captions, which gives the column order a listing shows.
    static QStringList columnsOf(const SharedDataset *dataset)
    {
        QStringList out;
        for (int column = 0; column < dataset->columnCount(); ++column)
            out << dataset->headerData(column, Qt::Horizontal).toString();
        return out;
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        // Stops the test here when the fixture has no usable database, before any row is added.
        ZUVA_REQUIRE_DB(*m_fixture);
        // At both limits, over, under, and names with the characters a LIKE pattern knows.
        QVERIFY(addStock(db(), {.name = u"喜糖盒"_s, .quantity = 10, .lower = 10, .upper = 10}));
        // With the row above exactly at both limits (10 of 10..10): 红丝带 at 60 and Rose at 51
        // exceed the upper 50; 花泥 at -2 and 100%玫瑰 at 4 fall below the lower 5; A_B and O'Neil sit
        // exactly on a limit.
        QVERIFY(addStock(db(), {.name = u"红丝带"_s, .quantity = 60, .lower = 5, .upper = 50}));
        QVERIFY(addStock(db(), {.name = u"花泥"_s, .quantity = -2, .lower = 5, .upper = 50}));
        QVERIFY(addStock(db(), {.name = u"100%玫瑰"_s, .quantity = 4, .lower = 5, .upper = 50}));
        QVERIFY(addStock(db(), {.name = u"A_B"_s, .quantity = 5, .lower = 5, .upper = 50}));
        QVERIFY(addStock(db(), {.name = u"O'Neil"_s, .quantity = 50, .lower = 5, .upper = 50}));
        QVERIFY(addStock(db(), {.name = u"Rose"_s, .quantity = 51, .lower = 5, .upper = 50}));
        // An item with an empty name still counts in every all-items listing, but it gets no tree
        // node of its own.
        QVERIFY(addStock(db(), {.name = u""_s, .quantity = 1, .lower = 5, .upper = 50}));
    }
    void cleanup() { m_fixture.reset(); }

    void treeListsEachNamedItemOnceAfterTheAllNode()
    {
        const auto nodes = Stock(db()).treeNodes();
        QVERIFY(nodes);
        // One all-items node plus the seven non-empty names gives 8.
        QCOMPARE(nodes->size(), 8);
        QCOMPARE(nodes->first(), u"库存所有物品"_s);
        const QStringList items = nodes->mid(1);
        // Turning the names into a set checks that each name appears once.
        QCOMPARE(QSet<QString>(items.begin(), items.end()).size(), 7);
        QVERIFY(!items.contains(u""_s));
    }

    void treeNodesListOneItemOrAll()
    {
        Stock stock(db());
        QVERIFY(stock.listForPurchasing(Stock::AllItemsNode));
        // The all-items node lists every row, the empty-named one included, hence 8.
        QCOMPARE(names(stock.purchasingDataset()).size(), 8);
        QCOMPARE(columnsOf(stock.purchasingDataset()), (QStringList{u"物品名称"_s, u"数量"_s, u"单价"_s, u"总计费用"_s,
                                                                    u"上限数量"_s, u"下限数量"_s, u"状态"_s}));
        // A name holding a quote selects only its own row.
        QVERIFY(stock.listForPurchasing(u"O'Neil"_s));
        QCOMPARE(names(stock.purchasingDataset()), QStringList{u"O'Neil"_s});

        QVERIFY(stock.showItemInfo(u"100%玫瑰"_s));
        QCOMPARE(names(stock.itemInfoDataset()), QStringList{u"100%玫瑰"_s});
        QCOMPARE(columnsOf(stock.itemInfoDataset()), (QStringList{u"物品名称"_s, u"单价"_s, u"数量"_s, u"上限数量"_s,
                                                                  u"下限数量"_s, u"状态"_s, u"总计费用"_s}));
        QVERIFY(stock.showItemInfo(Stock::AllItemsNode));
        QCOMPARE(names(stock.itemInfoDataset()).size(), 8);
    }

    void queriesList_data()
    {
        QTest::addColumn<Stock::Filter>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        using F = Stock::Filter;
        // An item at a limit is neither over-stocked nor short.
        QTest::newRow("over-stock") << F::OverStock << u""_s << QStringList{u"Rose"_s, u"红丝带"_s};
        // Shortage means below the lower limit: 1, 4 and -2 are under 5, while A_B at exactly 5 is
        // not.
        QTest::newRow("shortage") << F::Shortage << u""_s << QStringList{u""_s, u"100%玫瑰"_s, u"花泥"_s};
        // With the All filter the typed text has no effect.
        QTest::newRow("all") << F::All << u"ignored"_s
                             << QStringList{u""_s,     u"100%玫瑰"_s, u"A_B"_s,    u"O'Neil"_s,
                                            u"Rose"_s, u"喜糖盒"_s,   u"红丝带"_s, u"花泥"_s};
        QTest::newRow("name part") << F::Name << u"丝"_s << QStringList{u"红丝带"_s};
        // Matching trims the typed text and ignores letter case, so " rOSe " finds Rose.
        QTest::newRow("name ignoring letter case, blanks around") << F::Name << u" rOSe "_s << QStringList{u"Rose"_s};
        QTest::newRow("percent is literal") << F::Name << u"%"_s << QStringList{u"100%玫瑰"_s};
        QTest::newRow("underscore is literal") << F::Name << u"_"_s << QStringList{u"A_B"_s};
        QTest::newRow("quote is literal") << F::Name << u"'"_s << QStringList{u"O'Neil"_s};
        QTest::newRow("injection finds nothing") << F::Name << u"' or '1'='1"_s << QStringList{};
        // No seeded name holds a backslash, so a literal match finds nothing.
        QTest::newRow("backslash is literal") << F::Name << u"\\"_s << QStringList{};
        QTest::newRow("empty text lists every item")
            << F::Name << u""_s
            << QStringList{u""_s, u"100%玫瑰"_s, u"A_B"_s, u"O'Neil"_s, u"Rose"_s, u"喜糖盒"_s, u"红丝带"_s, u"花泥"_s};
    }
    void queriesList()
    {
        QFETCH(Stock::Filter, filter);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        Stock stock(db());
        QVERIFY(stock.search(filter, typed));
        QStringList found = names(stock.queryDataset());
        // Both lists are sorted, so the order in which the query returns rows is not tested.
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
    }

    // One Stock object runs three searches, and each count fits its own filter (2, 8, 3). So a
    // search replaces the previous result rather than adding to it.
    void queriesInARowEachListOnItsOwn()
    {
        Stock stock(db());
        QVERIFY(stock.search(Stock::Filter::OverStock));
        QCOMPARE(names(stock.queryDataset()).size(), 2);
        QVERIFY(stock.search(Stock::Filter::All));
        QCOMPARE(names(stock.queryDataset()).size(), 8);
        QVERIFY(stock.search(Stock::Filter::Shortage));
        QCOMPARE(names(stock.queryDataset()).size(), 3);
    }

    void aFailedQueryIsReported()
    {
        // Dropping the stock table makes every query on it fail.
        QVERIFY(execute(db(), u"drop table kucunbiao"_s));
        Stock stock(db());
        const Status found = stock.search(Stock::Filter::All);
        QVERIFY(!found);
        QCOMPARE(found.message(), u"数据处理错误，请重试"_s);
        // The tree call reports failure too, rather than returning an empty list.
        QVERIFY(!stock.treeNodes());
    }
};

QTEST_GUILESS_MAIN(TestStock)
#include "tst_stock.moc"
