/*
 * These tests check NeededGoods for both kinds against the May allocation lines seeded by
 * NeededGoodsRows.h. They cover ordering a date range, searching lines and per-item totals, exact
 * decimal sums, separate datasets per kind, and the workbook export layout read back through
 * Workbook. init builds a new TestDatabase before each test function and cleanup drops it, so each
 * test starts with no rows left by another.
 */
#include "NeededGoodsRows.h"
#include "TestDatabase.h"
#include "Workbook.h"

#include "data/SharedDataset.h"
#include "data/WorkbookExport.h"
#include "stats/NeededGoods.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Q_DECLARE_METATYPE lets QTest::addColumn and QFETCH carry NeededGoods::Kind.
Q_DECLARE_METATYPE(NeededGoods::Kind)

namespace {

// These are the ten columns of the lines list, which the export writes in row 4 from column B.
// TotalTitles are the three columns of the totals list.
const QStringList LineTitles{u"定单号"_s, u"服务分类"_s, u"详细分类"_s, u"服务名称"_s, u"物品名称"_s,
                             u"数量"_s,   u"单价"_s,     u"总价"_s,     u"婚礼日期"_s, u"门店编号"_s};
const QStringList TotalTitles{u"物品名称"_s, u"总计数量"_s, u"总计费用"_s};

// A model as a workbook section with all its columns, as a grid showing them gives it.
WorkbookSection sectionOf(const QAbstractItemModel *model)
{
    WorkbookSection section;
    for (int c = 0; c < model->columnCount(); ++c)
        section.titles << model->headerData(c, Qt::Horizontal).toString();
    section.model = model;
    return section;
}

void addKinds() { QTest::addColumn<NeededGoods::Kind>("kind"); }

} // namespace

class TestNeededGoods : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;
    // This is valid only between init and cleanup, while m_fixture holds a database.
    TDataModule1 &db() { return m_fixture->db(); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
    }
    void cleanup() { m_fixture.reset(); }

    void rangesAreTakenInOrder()
    {
        const QDate may1(2026, 5, 1), may31(2026, 5, 31);
        // The earlier date always comes first, whichever argument holds it. Equal dates give a
        // one-day range.
        QCOMPARE(NeededGoods::range(may1, may31), (NeededGoods::Range{may1, may31}));
        QCOMPARE(NeededGoods::range(may31, may1), (NeededGoods::Range{may1, may31}));
        QCOMPARE(NeededGoods::range(may1, may1), (NeededGoods::Range{may1, may1}));
    }

    // Lines by wedding date, both days included, only the kind's own table; totals per goods name
    // with quantities and costs exact (0.1 + 0.2 is 0.3). A backwards range lists the same days.
    void searchListsLinesAndTotals_data()
    {
        addKinds();
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("second");
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<QStringList>("totals");
        // Lines come in wedding date order: 7 (05-01), 9 (05-20), 8 (05-31), although order 8 is
        // inserted before 7. 玫瑰 totals 5 + 5 = 10 pieces costing 0.1 + 0.2 = 0.3.
        const QStringList may{u"7"_s, u"9"_s, u"8"_s};
        const QStringList mayTotals{u"玫瑰|10|0.3"_s, u"花泥|2|13"_s};
        for (const NeededGoods::Kind kind : {NeededGoods::Kind::Consumables, NeededGoods::Kind::Flowers}) {
            const char *name = kind == NeededGoods::Kind::Flowers ? "flowers" : "consumables";
            QTest::addRow("%s: the month", name) << kind << QDate(2026, 5, 1) << QDate(2026, 5, 31) << may << mayTotals;
            QTest::addRow("%s: the month backwards", name)
                << kind << QDate(2026, 5, 31) << QDate(2026, 5, 1) << may << mayTotals;
            QTest::addRow("%s: one day", name) << kind << QDate(2026, 5, 20) << QDate(2026, 5, 20)
                                               << QStringList{u"9"_s} << QStringList{u"花泥|2|13"_s};
            // Order 6 on 04-30 joins order 7, giving 玫瑰 with 1 + 5 = 6 pieces costing 1 + 0.1 =
            // 1.1.
            QTest::addRow("%s: across the month's start", name)
                << kind << QDate(2026, 4, 30) << QDate(2026, 5, 1) << QStringList{u"6"_s, u"7"_s}
                << QStringList{u"玫瑰|6|1.1"_s};
            // An empty result must still leave both datasets active and titled.
            QTest::addRow("%s: no allocations", name)
                << kind << QDate(2026, 7, 1) << QDate(2026, 7, 31) << QStringList{} << QStringList{};
        }
    }
    void searchListsLinesAndTotals()
    {
        QFETCH(NeededGoods::Kind, kind);
        QFETCH(QDate, first);
        QFETCH(QDate, second);
        QFETCH(QStringList, orders);
        QFETCH(QStringList, totals);
        addMayAllocations(db(), kind);

        NeededGoods goods(db(), kind);
        const Result<NeededGoods::Range> listed = goods.search(first, second);
        QVERIFY2(listed.ok(), qPrintable(listed.message()));
        // search returns the range it actually used, already put in order.
        QCOMPARE(*listed, NeededGoods::range(first, second));

        SharedDataset *lines = goods.lines();
        QVERIFY(lines->isActive());
        // All rows are read so that the column texts cover every line found.
        lines->readToEnd();
        QCOMPARE(columnTexts(lines, u"定单号"_s), orders);
        for (const QString &title : LineTitles)
            QVERIFY2(lines->record(0).contains(title) || orders.isEmpty(), qPrintable(title));
        // 彩带 sits only in the other kind's table and must never appear here.
        QVERIFY(!columnTexts(lines, u"物品名称"_s).contains(u"彩带"_s));

        SharedDataset *sums = goods.totals();
        QVERIFY(sums->isActive());
        sums->readToEnd();
        QCOMPARE(rowTexts(sums), totals);
        QStringList titles;
        for (int c = 0; c < sums->columnCount(); ++c)
            titles << sums->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, TotalTitles);
    }

    // A thousand costs of 0.1 add up to exactly 100, where summing binary fractions drifts.
    void manySmallCostsAddUpExactly_data()
    {
        addKinds();
        QTest::newRow("consumables") << NeededGoods::Kind::Consumables;
        QTest::newRow("flowers") << NeededGoods::Kind::Flowers;
    }
    void manySmallCostsAddUpExactly()
    {
        QFETCH(NeededGoods::Kind, kind);
        // A recursive CTE inserts orders 1 to 1000, each one 花泥 at 0.1, on 05-02. Columns left out
        // get their defaults, and the expected totals are 1000 pieces costing exactly 100.
        QVERIFY(
            execute(db(),
                    u"insert into "_s + neededTable(kind)
                        + u" (定单号, 物品名称, 数量, 单价, 总价, 婚礼日期) select i, '花泥', 1, 0.1, 0.1, :wedding "_s
                          u"from (with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "_s
                          u"select i from n) numbers"_s,
                    {{u"wedding"_s, QDate(2026, 5, 2)}}));
        NeededGoods goods(db(), kind);
        QVERIFY(goods.search(QDate(2026, 5, 1), QDate(2026, 5, 31)).ok());
        QCOMPARE(rowTexts(goods.totals()), QStringList{u"花泥|1000|100"_s});
    }

    // The two kinds list into datasets of their own, so both windows can show their lists at once.
    void theKindsKeepTheirOwnLists()
    {
        // Only consumables are seeded. The other-kind line 彩带 lands in the flowers table, so the
        // flowers list finds just that line, with totals 3 and 3.
        addMayAllocations(db(), NeededGoods::Kind::Consumables);
        NeededGoods consumables(db(), NeededGoods::Kind::Consumables);
        NeededGoods flowers(db(), NeededGoods::Kind::Flowers);
        QVERIFY(consumables.search(QDate(2026, 5, 1), QDate(2026, 5, 31)).ok());
        QVERIFY(flowers.search(QDate(2026, 5, 1), QDate(2026, 5, 31)).ok());
        QCOMPARE(columnTexts(consumables.lines(), u"物品名称"_s), (QStringList{u"玫瑰"_s, u"花泥"_s, u"玫瑰"_s}));
        QCOMPARE(columnTexts(flowers.lines(), u"物品名称"_s), QStringList{u"彩带"_s});
        QCOMPARE(rowTexts(flowers.totals()), QStringList{u"彩带|3|3"_s});
        // Separate dataset objects mean one search does not replace the other kind's rows.
        QVERIFY(consumables.lines() != flowers.lines());
        QVERIFY(consumables.totals() != flowers.totals());
    }

    void exportPutsTheTotalsBelowTheLines_data()
    {
        addKinds();
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("caption");
        QTest::newRow("consumables") << NeededGoods::Kind::Consumables << u"所需耗材信息"_s
                                     << u"2026-05-01至2026-05-31 耗材信息"_s << u"所需耗材统计："_s;
        QTest::newRow("flowers") << NeededGoods::Kind::Flowers << u"所需花材信息"_s
                                 << u"2026-05-01至2026-05-31 花材信息"_s << u"所需花材统计："_s;
    }
    // Three lines and two totals: lines in rows 5 to 7, the caption in row 10, the totals' titles in
    // row 11 and the totals in rows 12 and 13, every value a text cell from column B on.
    void exportPutsTheTotalsBelowTheLines()
    {
        QFETCH(NeededGoods::Kind, kind);
        QFETCH(QString, sheet);
        QFETCH(QString, file);
        QFETCH(QString, caption);
        addMayAllocations(db(), kind);
        NeededGoods goods(db(), kind);
        // The search is given backwards dates. The file name and the date line must still read
        // 05-01 to 05-31.
        const Result<NeededGoods::Range> listed = goods.search(QDate(2026, 5, 31), QDate(2026, 5, 1));
        QVERIFY(listed.ok());
        QCOMPARE(goods.sheetName(), sheet);
        QCOMPARE(goods.totalsCaption(), caption);
        QCOMPARE(goods.proposedFileName(*listed), file);

        QTemporaryDir dir;
        const QString path = dir.filePath(u"needed.xlsx"_s);
        const Status written = WorkbookExport::write(
            path, goods.exportLayout(*listed, sectionOf(goods.lines()), sectionOf(goods.totals())));
        QVERIFY2(written.ok(), qPrintable(written.message()));

        const Workbook book(path);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), sheet);
        // Rows 1, 3 and 4 are the bold heading block from column B on: the sheet title, the date
        // range, then the titles. Column A stays empty.
        QCOMPARE(book.text(1, 2), sheet);
        QCOMPARE(book.text(3, 2), u"婚礼日期：2026-05-01->2026-05-31"_s);
        QCOMPARE(book.rowTexts(4, 2, 10), LineTitles);
        QVERIFY(!book.hasCell(4, 1));
        for (int row : {1, 3, 4})
            QVERIFY2(book.isRowBold(row), qPrintable(QString::number(row)));
        // Line rows follow the search order 7, 9, 8. The price 0.02 keeps its written form.
        QCOMPARE(book.rowTexts(5, 2, 10), (QStringList{u"7"_s, u"A布置"_s, u"拱门"_s, u"森林"_s, u"玫瑰"_s, u"5"_s,
                                                       u"0.02"_s, u"0.1"_s, u"2026-05-01"_s, u"01"_s}));
        QCOMPARE(book.rowTexts(6, 2, 5), (QStringList{u"9"_s, u"A布置"_s, u"拱门"_s, u"森林"_s, u"花泥"_s}));
        QCOMPARE(book.rowTexts(7, 2, 1), QStringList{u"8"_s});
        // Column B holds the order number and column K the shop; both must be stored as text, not
        // numbers.
        QVERIFY(book.isText(5, 2));
        QVERIFY(book.isText(5, 11));
        QVERIFY(!book.isRowBold(5));
        // Rows 8 and 9, columns A to L, are left blank between the lines and the caption.
        for (int row : {8, 9})
            QCOMPARE(book.rowTexts(row, 1, 12).join(QString()), QString());
        QCOMPARE(book.text(10, 2), caption);
        QVERIFY(book.isRowBold(10));
        QCOMPARE(book.rowTexts(11, 2, 3), TotalTitles);
        QVERIFY(book.isRowBold(11));
        QCOMPARE(book.rowTexts(12, 2, 3), (QStringList{u"玫瑰"_s, u"10"_s, u"0.3"_s}));
        QCOMPARE(book.rowTexts(13, 2, 3), (QStringList{u"花泥"_s, u"2"_s, u"13"_s}));
        QVERIFY(book.isText(13, 4));
        QVERIFY(!book.isRowBold(12));
        // Row 13, the last total, must be the sheet's final row.
        QCOMPARE(book.lastRow(), 13);
    }
};

QTEST_GUILESS_MAIN(TestNeededGoods)
#include "tst_neededgoods.moc"
