/*
 * Checks that IntegrityCheck reports each broken order-row rule exactly once. Each data row pairs
 * SQL statements that break one rule in the demo records with the severity, table, order number
 * and text fragment the new finding must have. The test fills a fresh database from DemoData, runs
 * the check once as a baseline, applies the statements, and runs the same checker again. It then
 * keeps only the findings whose toString text is absent from the baseline, so information findings
 * already present in the demo data do not count.
 */
#include "TestDatabase.h"

#include "admin/DemoData.h"
#include "data/IntegrityCheck.h"
#include "data/Query.h"
#include "data/TDataModule1.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The rules an order's rows keep with each other, each broken once in the demo's records: the
// check must report exactly that order, as an error, or as information where the program itself
// may leave the rows so for a while.
class TestIntegrityCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reportsBrokenOrderRows_data()
    {
        // The statements run in list order. Table and order must equal the new finding's fields,
        // while text need only be contained in the finding's text.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("text");

        QTest::newRow("order without its placeholder line")
            << QStringList{u"delete from dingdanshujubiao where 定单号 = 5 and 编号 = 0"_s} << true << u"dingdanbiao"_s
            << u"5"_s << u"定单没有占位行（编号 0）"_s;
        QTest::newRow("reservation without its placeholder line")
            << QStringList{u"delete from dingdanshujubiao where 定单号 = 2 and 编号 = 0"_s} << true << u"dingdanbiao"_s
            << u"2"_s << u"定单没有占位行"_s;
        QTest::newRow("effective order without any payment")
            << QStringList{u"delete from huankuanbiao where 定单号 = 5"_s} << true << u"huankuanbiao"_s << u"5"_s
            << u"已生效的定单没有定金交款记录"_s;
        QTest::newRow("modified order whose deposit became a later payment")
            << QStringList{u"update huankuanbiao set 交款类型 = '补交款' where 定单号 = 9"_s} << true
            << u"huankuanbiao"_s << u"9"_s << u"已生效的定单没有定金交款记录"_s;
        QTest::newRow("lost order without its deposit")
            << QStringList{u"delete from huankuanbiao where 定单号 = 10"_s} << true << u"huankuanbiao"_s << u"10"_s
            << u"没有定金交款记录"_s;
        QTest::newRow("two deposits") << QStringList{u"insert into huankuanbiao (定单号, 交款类型, 交款金额, 状态) "
                                                     u"values (4, '定金', 100, '未结款')"_s}
                                      << true << u"huankuanbiao"_s << u"4"_s << u"有2笔定金交款记录"_s;
        // Both inserted payments go to order 2, so the finding's text carries their count, 2.
        QTest::newRow("reservation holding a deleted order's payments")
            << QStringList{u"insert into huankuanbiao (定单号, 交款类型, 交款金额, 状态) "
                           u"values (2, '定金', 100, '未结款')"_s,
                           u"insert into huankuanbiao (定单号, 交款类型, 交款金额, 状态) "
                           u"values (2, '补交款', 50, '未结款')"_s}
            << true << u"huankuanbiao"_s << u"2"_s << u"未确认的定单有2笔交款记录"_s;
        QTest::newRow("reservation holding a deleted order's contract states")
            << QStringList{u"insert into hetongbiao (定单号, 化妆合同, 摄像合同, 摄影合同, 婚车合同, 其他合同, "
                           u"婚庆合同) "
                           u"values (3, '未签', '未签', '未签', '未签', '未签', '已签')"_s}
            << true << u"hetongbiao"_s << u"3"_s << u"未确认的定单有合同状态记录"_s;
        // The last three rows expect Information. The two stock rows expect no order number,
        // because their finding concerns an item rather than an order.
        QTest::newRow("settled order whose signed amount changed later")
            << QStringList{u"update dingdanbiao set 签单金额 = 签单金额 + 100 where 定单号 = 7"_s} << false
            << u"huankuanbiao"_s << u"7"_s << u"与签单金额"_s;
        QTest::newRow("stock changed outside purchases and allocations")
            << QStringList{u"update kucunbiao set 数量 = 数量 + 5 where 物品名称 = '气球'"_s} << false << u"kucunbiao"_s
            << QString() << u"物品“气球”的库存"_s;
        QTest::newRow("goods of a deleted order stay out of stock")
            << QStringList{u"delete from dingdanwupinbiao where 物品名称 = '纱幔'"_s} << false << u"kucunbiao"_s
            << QString() << u"物品“纱幔”的库存 "_s;
    }
    void reportsBrokenOrderRows()
    {
        QFETCH(QStringList, statements);
        QFETCH(bool, error);
        QFETCH(QString, table);
        QFETCH(QString, order);
        QFETCH(QString, text);
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        TDataModule1 &db = fixture.db();
        // The demo data is built for today's date, and a failing fill stops the row before any
        // check runs.
        QVERIFY(DemoData::fill(db, u"pw"_s, QDate::currentDate()).ok());

        IntegrityCheck checker(db);
        // The baseline must hold no errors, so every error found after the statements comes from
        // them alone. Information findings may already be present, hence the comparison by text
        // below.
        const Result<QList<IntegrityFinding>> before = checker.run();
        QVERIFY2(before.ok(), qPrintable(before.message()));
        QCOMPARE(IntegrityCheck::errorCount(before.value()), 0);

        // A failing statement stops the row and shows that statement as the message.
        for (const QString &sql : std::as_const(statements))
            QVERIFY2(execute(db, sql), qPrintable(sql));
        const Result<QList<IntegrityFinding>> after = checker.run();
        QVERIFY2(after.ok(), qPrintable(after.message()));
        // Exactly the one finding of that severity more than before, of exactly that order.
        const auto severity = error ? IntegrityFinding::Severity::Error : IntegrityFinding::Severity::Information;
        QList<IntegrityFinding> added;
        QStringList lines;
        // Every finding goes into lines for the failure messages. A finding counts as new only
        // when no baseline finding has the same toString text.
        for (const IntegrityFinding &finding : after.value()) {
            lines << finding.toString();
            const bool known = std::any_of(before.value().cbegin(), before.value().cend(),
                                           [&](const auto &old) { return old.toString() == finding.toString(); });
            if (!known)
                added << finding;
        }
        // Anything other than exactly one new finding fails and prints all current findings.
        QVERIFY2(added.size() == 1, qPrintable(lines.join(u'\n')));
        QCOMPARE(added.constFirst().severity, severity);
        QCOMPARE(added.constFirst().table, table);
        QCOMPARE(added.constFirst().orderNo, order);
        QVERIFY2(added.constFirst().text.contains(text), qPrintable(lines.join(u'\n')));
        // With a baseline of 0 errors, the total must be 1 for an error row. It must stay 0 for an
        // information row, which also proves such a finding adds no error.
        QCOMPARE(IntegrityCheck::errorCount(after.value()), error ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestIntegrityCheck)
#include "tst_integritycheck.moc"
