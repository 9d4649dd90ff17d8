/*
 * Checks StaffFees against a fresh test database that init() fills for every test function.
 * StaffFees reports the positions and the names of staff who hold them. It lists the assignments
 * of a position, optionally narrowed to one name, and reads the assignment at a listed row. It
 * also sets every assignment of an order to paid. Staff rows hold duplicate names, names with LIKE
 * wildcards and quotes, a null name and a null position. Assignments carry null, empty,
 * blank-padded and explicit states over several dates, plus one worker who has no staff row.
 */
#include "AssignmentRows.h"
#include "TestDatabase.h"

#include "data/Failure.h"
#include "data/SharedDataset.h"
#include "finance/StaffFees.h"

#include <QTest>

using namespace Qt::StringLiterals;

// QTest::addColumn needs each column type known to QMetaType, so these two declarations let the
// refusal data rows carry an optional order number and an error kind.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(ErrorKind)

namespace {

// The same position text is used in staff rows, in assignments and in searches, so one constant
// keeps them equal.
const QString Host = u"主持人"_s;

// Every column of the assignments of other orders than `orderNo`, in a fixed order.
QList<Row> otherOrders(TDataModule1 &db, qint64 orderNo)
{
    // The rows are read with every column and ordered by order number and name, so two reads
    // compare equal only when nothing in those orders changed.
    return rows(db, u"select * from renyuanfenpeibiao where 定单号 <> :o order by 定单号, 姓名"_s, {{u"o"_s, orderNo}});
}

} // namespace

class TestStaffFees : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

    TDataModule1 &db() { return m_fixture->db(); }
    // The list as "姓名@定单号", top to bottom.
    QStringList listed()
    {
        // This builds its own StaffFees rather than using the one that ran the search, so the
        // search tests expect a search to be visible through any instance's dataset.
        SharedDataset *list = StaffFees(db()).dataset();
        QStringList out;
        for (int row = 0; row < list->rowCount(); ++row)
            out << Query::textOf(list->value(row, u"姓名"_s)) + u'@' + Query::textOf(list->value(row, u"定单号"_s));
        return out;
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        // 张三 is added twice, and names() must still return it once. %, _ and the quote check that
        // search text is matched literally. AxB would also match a pattern where _ means any one
        // character.
        for (const QString &name :
             {u"张三"_s, u"张三"_s, u"李四"_s, u"100%张"_s, u"A_B"_s, u"AxB"_s, u"O'Neil"_s, u"Rose"_s})
            addStaff(db(), {.name = name, .position = Host});
        addStaff(db(), {.name = u"王五"_s, .position = u"摄像"_s});
        addStaff(db(), {.name = u"赵六"_s, .position = u"化妆"_s});
        // The only holder of 灯光 has a null name, so names(灯光) is empty even though positions()
        // still reports 灯光.
        addStaff(db(), {.name = NullValue, .position = u"灯光"_s}); // a position nobody holds any more
        // A staff row with a null position must not add an empty entry to positions().
        addStaff(db(), {.name = u"无职务"_s, .position = NullValue});

        // Order 7 has three staff in three states that all mean unpaid.
        addAssignment(db(), {.orderNo = 7, .position = Host, .name = u"张三"_s, .day = QDate(2026, 10, 1)}, Assigned);
        addAssignment(
            db(), {.orderNo = 7, .position = u"摄像"_s, .name = u"王五"_s, .day = QDate(2026, 10, 1), .state = u""_s},
            Assigned);
        addAssignment(
            db(),
            {.orderNo = 7, .position = u"化妆"_s, .name = u"赵六"_s, .day = QDate(2026, 10, 1), .state = u"未结款"_s},
            Assigned);
        // The fee is stored as text. The date is one day before order 7, so 张三@8 lists ahead of
        // 张三@7.
        addAssignment(db(),
                      {.orderNo = 8,
                       .position = Host,
                       .name = u"张三"_s,
                       .fee = u"1234.5"_s,
                       .day = QDate(2026, 9, 30),
                       .state = u"未结款"_s},
                      Assigned);
        // The state is padded with blanks yet counts as paid. Its 2025 date puts 李四@9 first when
        // the list is sorted by date across years.
        addAssignment(
            db(),
            {.orderNo = 9, .position = Host, .name = u"李四"_s, .day = QDate(2025, 12, 31), .state = u" 已结款 "_s},
            Assigned);
        // Orders 10 to 14 go to the five odd names in turn, dated 2026-05-01 to 2026-05-05.
        qint64 orderNo = 10;
        int day = 1;
        for (const QString &name : {u"100%张"_s, u"A_B"_s, u"AxB"_s, u"O'Neil"_s, u"Rose"_s})
            addAssignment(db(), {.orderNo = orderNo++, .position = Host, .name = name, .day = QDate(2026, 5, day++)},
                          Assigned);
        // 小明 has no staff row, so listing 灯光 shows that search reads the assignments themselves.
        addAssignment(db(), {.orderNo = 15, .position = u"灯光"_s, .name = u"小明"_s, .day = QDate(2026, 6, 1)},
                      Assigned);
    }
    void cleanup() { m_fixture.reset(); }

    void positionsAndTheirStaff()
    {
        StaffFees fees(db());
        const Result<QStringList> positions = fees.positions();
        QVERIFY(positions);
        // The positions come sorted by code point: 主 U+4E3B, 化 U+5316, 摄 U+6444, 灯 U+706F.
        QCOMPARE(*positions, (QStringList{Host, u"化妆"_s, u"摄像"_s, u"灯光"_s}));
        const Result<QStringList> hosts = fees.names(Host);
        QVERIFY(hosts);
        // Names also sort by code point: digits, then Latin letters, with '_' (0x5F) before 'x'
        // (0x78), then 张 before 李. 张三 appears once.
        QCOMPARE(*hosts, (QStringList{u"100%张"_s, u"A_B"_s, u"AxB"_s, u"O'Neil"_s, u"Rose"_s, u"张三"_s, u"李四"_s}));
        const Result<QStringList> nobody = fees.names(u"灯光"_s);
        QVERIFY(nobody);
        QVERIFY(nobody->isEmpty());
    }

    // The name is found anywhere in 姓名, in either letter case, with %, _ and quotes as typed;
    // rows come by working date, across months and years.
    void searchListsThePositionsAssignmentsByDate_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        const QStringList allHosts{u"李四@9"_s,    u"100%张@10"_s, u"A_B@11"_s, u"AxB@12"_s,
                                   u"O'Neil@13"_s, u"Rose@14"_s,   u"张三@8"_s, u"张三@7"_s};
        QTest::newRow("no name: the whole position") << Host << u""_s << allHosts;
        // Text that is only blanks is trimmed to nothing, so it lists the whole position.
        QTest::newRow("blanks only") << Host << u"   "_s << allHosts;
        QTest::newRow("name with blanks around") << Host << u"  张三 "_s << QStringList{u"张三@8"_s, u"张三@7"_s};
        QTest::newRow("part of a name") << Host << u"张"_s << QStringList{u"100%张@10"_s, u"张三@8"_s, u"张三@7"_s};
        // A % typed as a wildcard would match every name; only the name containing it may come
        // back.
        QTest::newRow("percent sign") << Host << u"%"_s << QStringList{u"100%张@10"_s};
        // An underscore typed as a one-letter wildcard would also list AxB@12.
        QTest::newRow("underscore") << Host << u"_"_s << QStringList{u"A_B@11"_s};
        QTest::newRow("quote") << Host << u"'"_s << QStringList{u"O'Neil@13"_s};
        QTest::newRow("letter case") << Host << u"rOSE"_s << QStringList{u"Rose@14"_s};
        // The quoted text is searched as a name, so it finds nothing instead of widening the
        // query.
        QTest::newRow("SQL in the name") << Host << u"' or ''='"_s << QStringList{};
        QTest::newRow("other position") << u"摄像"_s << u""_s << QStringList{u"王五@7"_s};
        // The name filter applies within the chosen position only; 张三 holds no 摄像 assignment.
        QTest::newRow("name of another position") << u"摄像"_s << u"张三"_s << QStringList{};
        QTest::newRow("position nobody holds") << u"灯光"_s << u""_s << QStringList{u"小明@15"_s};
    }
    void searchListsThePositionsAssignmentsByDate()
    {
        QFETCH(QString, position);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        StaffFees fees(db());
        QVERIFY(fees.search(position, typed));
        QCOMPARE(listed(), expected);
        // The dataset name and its ten column headers are fixed, whatever the search text.
        QCOMPARE(fees.dataset()->name(), u"qryyongjin"_s);
        QStringList columns;
        for (int column = 0; column < fees.dataset()->columnCount(); ++column)
            columns << fees.dataset()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(columns, (QStringList{u"工作日期"_s, u"定单号"_s, u"职务"_s, u"姓名"_s, u"费用"_s, u"联系方式"_s,
                                       u"地址"_s, u"特征评价"_s, u"备注"_s, u"状态"_s}));
    }

    // A listed row as the detail fields show it: the fee in exact cents, unpaid unless the state
    // is "已结款" with or without blanks.
    void assignmentReadsTheListedRow_data()
    {
        QTest::addColumn<QVariant>("fee");
        QTest::addColumn<QVariant>("state");
        QTest::addColumn<QString>("feeText");
        QTest::addColumn<bool>("payable");
        // The fee arrives as text, as an integer or as null, and feeText is what Assignment::fee
        // shows for each.
        QTest::newRow("no state") << QVariant(u"1234.5"_s) << QVariant() << u"1234.5"_s << true;
        QTest::newRow("empty state") << QVariant(300) << QVariant(u""_s) << u"300"_s << true;
        QTest::newRow("unpaid") << QVariant(u"0.1"_s) << QVariant(u"未结款"_s) << u"0.1"_s << true;
        QTest::newRow("cents") << QVariant(u"1234.56"_s) << QVariant(u"未结款"_s) << u"1234.56"_s << true;
        QTest::newRow("paid") << QVariant(300) << QVariant(u"已结款"_s) << u"300"_s << false;
        QTest::newRow("paid with blanks") << QVariant(300) << QVariant(u" 已结款  "_s) << u"300"_s << false;
        // A null fee gives an empty optional, which the comparison below turns into an empty
        // string.
        QTest::newRow("no fee") << NullValue << QVariant(u"未结款"_s) << u""_s << true;
    }
    void assignmentReadsTheListedRow()
    {
        QFETCH(QVariant, fee);
        QFETCH(QVariant, state);
        QFETCH(QString, feeText);
        QFETCH(bool, payable);
        // Order 42 is the only 司仪 assignment, so it becomes row 0 and row 1 does not exist.
        addAssignment(db(),
                      {.orderNo = 42,
                       .position = u"司仪"_s,
                       .name = u"周七"_s,
                       .fee = fee,
                       .day = QDate(2026, 11, 8),
                       .state = state},
                      Assigned);
        StaffFees fees(db());
        QVERIFY(fees.search(u"司仪"_s, u""_s));
        const std::optional<StaffFees::Assignment> assignment = fees.assignmentAt(0);
        QVERIFY(assignment);
        QCOMPARE(assignment->orderNo, std::optional<qint64>(42));
        QCOMPARE(assignment->position, u"司仪"_s);
        QCOMPARE(assignment->name, u"周七"_s);
        QCOMPARE(assignment->workDate, QDate(2026, 11, 8));
        QCOMPARE(assignment->fee ? assignment->fee->toString() : QString(), feeText);
        QCOMPARE(assignment->payable(), payable);
        // Indexes past the end and below zero both yield no assignment rather than a row.
        QVERIFY(!fees.assignmentAt(1));
        QVERIFY(!fees.assignmentAt(-1));
    }

    // Paying one of the three staff of an order pays all three; other orders keep every column.
    void settlingPaysEveryAssignmentOfTheOrder()
    {
        // Every column of the other orders is taken before settling, so any write outside order 7
        // shows up below.
        const QList<Row> others = otherOrders(db(), 7);
        const Result<int> settled = StaffFees(db()).settleOrder(7);
        QVERIFY(settled);
        // The count is three, so rows with null, empty and 未结款 states are all updated.
        QCOMPARE(*settled, 3);
        QCOMPARE(assignmentStates(db()).mid(0, 3),
                 (QStringList{u"7|张三|已结款"_s, u"7|王五|已结款"_s, u"7|赵六|已结款"_s}));
        QCOMPARE(otherOrders(db(), 7), others);
        // Order 8 has the same 张三 but stays unpaid, because settling goes by order number, not by
        // person.
        QCOMPARE(value(db(), u"select 状态 from renyuanfenpeibiao where 定单号 = 8"_s), u"未结款"_s);
    }

    // Nothing to settle is said so, never reported as done; a failed statement writes nothing.
    void settlingWithoutAssignmentsIsRefused_data()
    {
        QTest::addColumn<std::optional<qint64>>("orderNo");
        QTest::addColumn<bool>("tableGone");
        QTest::addColumn<QString>("message");
        QTest::addColumn<ErrorKind>("kind");
        // Having no order number and having an order with no assignments give the same refusal. An
        // update touching zero rows is not reported as done.
        QTest::newRow("no order number") << std::optional<qint64>() << false << StaffFees::OrderGone
                                         << ErrorKind::Refused;
        QTest::newRow("order without staff")
            << std::optional<qint64>(99) << false << StaffFees::OrderGone << ErrorKind::Refused;
        // The rename makes the update fail. That is reported as a database error with the generic
        // message, not as a refusal.
        QTest::newRow("statement fails") << std::optional<qint64>(7) << true << DataProcessingError
                                         << ErrorKind::Database;
    }
    void settlingWithoutAssignmentsIsRefused()
    {
        QFETCH(std::optional<qint64>, orderNo);
        QFETCH(bool, tableGone);
        QFETCH(QString, message);
        QFETCH(ErrorKind, kind);
        // The snapshot is taken before the table is renamed away.
        const QString before = assignmentSnapshot(db());
        if (tableGone)
            QVERIFY(execute(db(), u"alter table renyuanfenpeibiao rename to renyuanfenpeibiao_away"_s));
        const Result<int> settled = StaffFees(db()).settleOrder(orderNo);
        QVERIFY(!settled);
        QCOMPARE(settled.message(), message);
        QCOMPARE(settled.error().kind, kind);
        // The table is renamed back before the second snapshot, which reads it.
        if (tableGone)
            QVERIFY(execute(db(), u"alter table renyuanfenpeibiao_away rename to renyuanfenpeibiao"_s));
        QCOMPARE(assignmentSnapshot(db()), before);
    }

    // The order was deleted on another workstation after its row was listed.
    void settlingAnOrderDeletedMeanwhileIsRefused()
    {
        StaffFees fees(db());
        // Searching 张三 lists order 8 first because it has the earlier date. That is the row the
        // user would click.
        QVERIFY(fees.search(Host, u"张三"_s));
        const std::optional<StaffFees::Assignment> clicked = fees.assignmentAt(0);
        QVERIFY(clicked && clicked->orderNo == 8);
        QVERIFY(execute(db(), u"delete from renyuanfenpeibiao where 定单号 = 8"_s));
        const QString before = assignmentSnapshot(db());
        // The same instance settles the order number it listed, after the rows are gone, and gets
        // the refusal.
        const Result<int> settled = fees.settleOrder(clicked->orderNo);
        QVERIFY(!settled);
        QCOMPARE(settled.message(), StaffFees::OrderGone);
        QCOMPARE(assignmentSnapshot(db()), before);
    }
};

// QTEST_GUILESS_MAIN runs with a QCoreApplication, as these checks use no widgets.
QTEST_GUILESS_MAIN(TestStaffFees)
#include "tst_stafffees.moc"
