/*
 * Checks StaffStatistics, whose search(from, to) fills a shared six-column dataset with the staff
 * assignments whose working day lies in the range. Each test gets a new database with five
 * assignments written by init. listed() reads through a new StaffStatistics, so a search done on
 * one instance must show in the dataset of another. Dropping the assignment table checks how a
 * failure is reported.
 */
#include "DbRows.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "data/SharedDataset.h"
#include "stats/OrderStatistics.h"
#include "stats/StaffStatistics.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A day of June 2026, when four of the five assignments fall.
QDate june(int day) { return QDate(2026, 6, day); }

} // namespace

class TestStaffStatistics : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

    TDataModule1 &db() { return m_fixture->db(); }
    StaffStatistics statistics() { return StaffStatistics(db()); }
    // The list as "工作日期 姓名", top to bottom.
    QStringList listed()
    {
        SharedDataset *list = statistics().dataset();
        QStringList out;
        for (int row = 0; list->hasRow(row); ++row)
            out << Query::textOf(list->value(row, u"工作日期"_s)) + u' ' + Query::textOf(list->value(row, u"姓名"_s));
        return out;
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        // Written out of order; two staff of order 8 work on the same day.
        addAssignment(db(), {.orderNo = 9, .position = u"摄像"_s, .name = u"王五"_s, .day = june(30)});
        addAssignment(db(), {.orderNo = 8,
                             .position = u"主持人"_s,
                             .name = u"张三"_s,
                             .contact = u"04119876543"_s,
                             .fee = u"1234.5"_s,
                             .day = june(1),
                             .remark = u"早到"_s});
        addAssignment(db(), {.orderNo = 8, .position = u"化妆"_s, .name = u"李四"_s, .day = june(1)});
        addAssignment(db(), {.orderNo = 7, .position = u"灯光"_s, .name = u"赵六"_s, .day = june(15)});
        // The only assignment outside June, one day before it, for the across-the-month row.
        addAssignment(db(), {.orderNo = 6, .position = u"灯光"_s, .name = u"钱七"_s, .day = QDate(2026, 5, 31)});
    }
    void cleanup() { m_fixture.reset(); }

    void listsTheAssignmentsOfTheRange_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("assignments");
        // Rows come by working day; on June 1 the expected order is 张三, then 李四, both of order 8.
        QTest::newRow("the month, both ends included")
            << june(1) << june(30)
            << QStringList{u"2026-06-01 张三"_s, u"2026-06-01 李四"_s, u"2026-06-15 赵六"_s, u"2026-06-30 王五"_s};
        QTest::newRow("one day") << june(15) << june(15) << QStringList{u"2026-06-15 赵六"_s};
        QTest::newRow("across the month's end")
            << QDate(2026, 5, 31) << june(1)
            << QStringList{u"2026-05-31 钱七"_s, u"2026-06-01 张三"_s, u"2026-06-01 李四"_s};
        // June 2 to 14 falls between the assignments of June 1 and June 15.
        QTest::newRow("nothing in the range") << june(2) << june(14) << QStringList{};
    }
    void listsTheAssignmentsOfTheRange()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, assignments);
        const Status found = statistics().search(from, to);
        QVERIFY2(found.ok(), qPrintable(found.message()));
        // A new instance still sees an active dataset after the search.
        QVERIFY(statistics().dataset()->isActive());
        QCOMPARE(listed(), assignments);
    }

    void listsTheAssignmentColumns()
    {
        StaffStatistics list = statistics();
        // June 1 lists 张三's assignment first, so row 0 holds its fee, contact and remark.
        QVERIFY(list.search(june(1), june(1)).ok());
        SharedDataset *rows = list.dataset();
        QCOMPARE(rows->name(), u"qryryfpqrp"_s);
        QStringList names;
        QStringList first;
        for (int c = 0; c < rows->columnCount(); ++c) {
            names << rows->headerData(c, Qt::Horizontal).toString();
            first << rows->index(0, c).data().toString();
        }
        QCOMPARE(names, (QStringList{u"工作日期"_s, u"姓名"_s, u"职务"_s, u"费用"_s, u"联系方式"_s, u"备注"_s}));
        QCOMPARE(first,
                 (QStringList{u"2026-06-01"_s, u"张三"_s, u"主持人"_s, u"1234.5"_s, u"04119876543"_s, u"早到"_s}));
    }

    // A range given backwards lists the same days as the range in order.
    void backwardsRangeListsTheSameDays()
    {
        QVERIFY(statistics().search(june(1), june(30)).ok());
        const QStringList forwards = listed();
        QVERIFY(forwards.size() > 1);
        // A reversed range must give the same rows in the same order; more than one row is needed
        // for the order to mean anything.
        QVERIFY(statistics().search(june(30), june(1)).ok());
        QCOMPARE(listed(), forwards);
    }

    void failedStatementIsReported()
    {
        // Dropping the assignment table makes the search statement fail and report a Database
        // error with the fixed message.
        QVERIFY(Query(db(), u"drop table renyuanfenpeibiao"_s).exec());
        const Status failed = statistics().search(june(1), june(30));
        QVERIFY(!failed.ok());
        QCOMPARE(failed.error().kind, ErrorKind::Database);
        QCOMPARE(failed.message(), u"数据处理错误，请重试"_s);
    }
};

QTEST_GUILESS_MAIN(TestStaffStatistics)
#include "tst_staffstatistics.moc"
