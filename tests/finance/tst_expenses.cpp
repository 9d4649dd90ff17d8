/*
 * Checks Expenses against a TestDatabase created fresh for every test. The covered work is listing
 * a shop's orders and an order's expense lines as SharedDatasets, totalling lines as Money to the
 * cent, parsing typed amounts and adding a line. init seeds five orders, one without a number and
 * one in another shop, three allocation lines for order 7 and one line for order 20. cleanup drops
 * the fixture, so writes never carry over between tests. Refused and failed adds compare a full
 * snapshot of the expense table from before and after, so any partial write would show.
 */
#include "DbRows.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "data/Failure.h"
#include "data/SharedDataset.h"
#include "data/Transaction.h"
#include "finance/Expenses.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets these types serve as QTest columns and QFETCH targets.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(ErrorKind)

namespace {

// The shop most tests list; order 20 belongs to shop '02' instead.
const QString Shop = u"01"_s;
// A fixed day for NewLine.today, so the written date column can be compared exactly.
const QDate Today(2026, 5, 1);

// Every column of every expense line, in a fixed order, to show that a refused add wrote nothing.
QString expenseSnapshot(TDataModule1 &db)
{
    // Ordered by order number, type and amount so two snapshots of the same rows compare equal as
    // text.
    return snapshot(db, {u"select * from dingdanzhichufeiyongbiao order by 定单号, 支出类别, 金额"_s});
}

// Reads the header labels in column order, to pin the exact columns a dataset exposes.
QStringList columnNames(SharedDataset *dataset)
{
    QStringList names;
    for (int column = 0; column < dataset->columnCount(); ++column)
        names << dataset->headerData(column, Qt::Horizontal).toString();
    return names;
}

} // namespace

class TestExpenses : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

    TDataModule1 &db() { return m_fixture->db(); }
    // Builds a NewLine in whole yuan: 250 becomes Money::fromCents(25000). Handler, remark, shop
    // and day are fixed so a written row can be compared field by field.
    Expenses::NewLine line(std::optional<qint64> orderNo, const QString &kind, qint64 yuan)
    {
        return {.orderNo = orderNo,
                .kind = kind,
                .amount = Money::fromCents(yuan * 100),
                .handler = u"李四"_s,
                .remark = u"打车"_s,
                .shopId = Shop,
                .today = Today};
    }

private Q_SLOTS:
    void init()
    {
        // Every test starts from the same seeded rows in a new database.
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        const OrderRow order{.shop = Shop, .state = u"生效"_s, .groom = u"张伟"_s, .bride = u"王芳"_s};
        addOrder(db(), {.orderNo = 7, .wedding = QDate(2026, 10, 1)}, order);
        addOrder(db(), {.orderNo = 9, .wedding = QDate(2026, 3, 15)}, order);
        addOrder(db(), {.orderNo = 8, .wedding = QDate(2026, 3, 15)}, order);
        // An order with a null number: it is listed among the shop's orders, but orderNoAt gives
        // nothing for its row.
        addOrder(db(), {.orderNo = NullValue, .wedding = QDate(2026, 6, 1)}, order);
        // In shop '02', so it must not appear in shop '01''s list.
        addOrder(db(), {.orderNo = 20, .shop = u"02"_s, .wedding = QDate(2026, 1, 1)}, order);

        // Order 7's lines were written by allocations of goods, flowers and staff.
        const ExpenseRow allocated{.orderNo = 7, .day = QDate(2026, 4, 1), .shop = Shop};
        // Order 7's three lines have distinct types, so the listing order by type can be checked.
        addExpense(db(), {.kind = u"花材支出"_s, .category = u"B鲜花"_s, .name = u"玫瑰"_s, .amount = u"0.1"_s},
                   allocated);
        addExpense(db(), {.kind = u"耗材支出"_s, .category = u"A布置"_s, .name = u"彩带"_s, .amount = u"120.5"_s},
                   allocated);
        addExpense(db(), {.kind = u"人员支出"_s, .category = u"主持人"_s, .name = u"张三"_s, .amount = u"0.2"_s},
                   allocated);
        // Order 20's only line; adds to order 7 must leave its count at 1.
        addExpense(db(), {.orderNo = 20, .kind = u"人员支出"_s, .amount = 500, .shop = u"02"_s});
    }
    void cleanup() { m_fixture.reset(); }

    // Only the shop's orders, by wedding date and, on one day, by order number; a row without a
    // number chooses no order.
    void ordersOfTheShopByWeddingDate()
    {
        Expenses expenses(db());
        QVERIFY(expenses.listOrders(Shop));
        QCOMPARE(expenses.orders()->name(), u"qryddb"_s);
        // Orders 8 and 9 share a wedding day and list by number. The null-number order shows as
        // empty text at its own date, and 7 comes last. Order 20 is left out.
        QCOMPARE(orderNumbers(expenses.orders()), (QStringList{u"8"_s, u"9"_s, u""_s, u"7"_s}));
        QCOMPARE(
            columnNames(expenses.orders()),
            (QStringList{u"婚礼日期"_s, u"典礼时间"_s, u"定单号"_s, u"新郎"_s, u"新郎电话"_s, u"新娘"_s, u"新娘电话"_s,
                         u"签单金额"_s, u"定金"_s, u"门店编号"_s, u"定单状态"_s, u"状态"_s, u"定单日期"_s}));
        // Row 0 is order 8. Row 2 is the null-number row, 4 is past the four rows and -1 comes
        // before the first, and each of these gives an empty optional.
        QCOMPARE(expenses.orderNoAt(0), std::optional<qint64>(8));
        QVERIFY(!expenses.orderNoAt(2));
        QVERIFY(!expenses.orderNoAt(4));
        QVERIFY(!expenses.orderNoAt(-1));

        QVERIFY(expenses.listOrders(u"02"_s));
        QCOMPARE(orderNumbers(expenses.orders()), QStringList{u"20"_s});
        // A shop with no orders still lists successfully, with zero rows.
        QVERIFY(expenses.listOrders(u"03"_s));
        QCOMPARE(expenses.orders()->rowCount(), 0);
    }

    // A shop's long history shows at once: the rows come in order from the shop's date index, and
    // on SQLite only the first block is read before the grid shows it.
    void theOrderListNeedsNoSortOfTheHistory()
    {
        {
            // The 1000 inserts share one transaction, committed before listing. Dates repeat every
            // 700 days, so orders 1700 to 1999 share days with earlier ones.
            Transaction transaction(db(), Transaction::Mode::Write);
            QVERIFY(transaction.isActive());
            for (int i = 0; i < 1000; ++i)
                addOrder(db(), {.orderNo = 1000 + i, .shop = u"03"_s, .wedding = QDate(2020, 1, 1).addDays(i % 700)});
            QVERIFY(transaction.commit());
        }
        Expenses expenses(db());
        QVERIFY(expenses.listOrders(u"03"_s));
        // totalRows counts all 1000 matches even when only part of them has been fetched.
        QCOMPARE(expenses.orders()->totalRows(), 1000);
        // On SQLite the dataset holds exactly one block of BlockRows and reports more to read.
        if (!m_fixture->isPostgres()) {
            QVERIFY(expenses.orders()->hasUnreadRows());
            QCOMPARE(expenses.orders()->rowCount(), SharedDataset::BlockRows);
        }

        // PostgreSQL cannot prepare an explain with parameters: the shop is written in.
        QCOMPARE(expenses.orders()->bindings(), (Bindings{{u"shop"_s, u"03"_s}}));
        const QString sql = QString(expenses.orders()->sql()).replace(u":shop"_s, u"'03'"_s);
        QString plan;
        if (m_fixture->isPostgres()) {
            // The planner would read a table this small whole; what matters is that the index can
            // give the rows in order, as it does on a shop's real history.
            QVERIFY(execute(db(), u"analyze dingdanbiao"_s));
            // With sequential scans off, the planner uses the index if it can. The setting is
            // reset before the plan checks.
            QVERIFY(execute(db(), u"set enable_seqscan = off"_s));
            for (const Row &row : rows(db(), u"explain "_s + sql))
                plan += row.first().toString() + u'\n';
            QVERIFY(execute(db(), u"reset enable_seqscan"_s));
            // A Sort node would mean the index does not supply the wedding-date order.
            QVERIFY2(!plan.contains(u"Sort"_s), qPrintable(plan));
        } else {
            for (const Row &row : rows(db(), u"explain query plan "_s + sql))
                plan += row.value(u"detail"_s).toString() + u'\n';
            // In SQLite's plan, a TEMP B-TREE step means an explicit sort for the order by.
            QVERIFY2(!plan.contains(u"TEMP B-TREE"_s), qPrintable(plan));
        }
        // Both engines must name the shop and date index in the plan.
        QVERIFY2(plan.contains(u"ix_dingdanbiao_shop_date"_s), qPrintable(plan));
    }

    // Lines written by allocations show with their type, category and item, by type; the total
    // counts them to the cent (0.1 + 0.2 + 120.5, which floating point does not give exactly).
    void allocatedLinesAreListedAndCounted()
    {
        Expenses expenses(db());
        QVERIFY(expenses.listLines(7));
        // Pins the dataset name and its eleven columns in the order the grid shows them.
        QCOMPARE(expenses.lines()->name(), u"qryzcdjb"_s);
        QCOMPARE(columnNames(expenses.lines()),
                 (QStringList{u"定单号"_s, u"支出类别"_s, u"分类"_s, u"名称"_s, u"数量"_s, u"金额"_s, u"经办人"_s,
                              u"日期"_s, u"门店编号"_s, u"备注"_s, u"付款金额"_s}));
        // The lines sort by type text, and these three lists line up row by row.
        QCOMPARE(texts(expenses.lines(), u"支出类别"_s), (QStringList{u"人员支出"_s, u"耗材支出"_s, u"花材支出"_s}));
        QCOMPARE(texts(expenses.lines(), u"分类"_s), (QStringList{u"主持人"_s, u"A布置"_s, u"B鲜花"_s}));
        QCOMPARE(texts(expenses.lines(), u"名称"_s), (QStringList{u"张三"_s, u"彩带"_s, u"玫瑰"_s}));
        const Result<Money> total = expenses.total(7);
        QVERIFY(total);
        // 12080 cents is exactly 0.1 + 0.2 + 120.5 yuan.
        QCOMPARE(total->cents(), 12080);
        // The text shows no trailing zero: 120.80 appears as 120.8.
        QCOMPARE(Expenses::totalText(*total), u"费用总计：120.8 元"_s);
    }

    // An order without lines totals 0; no order lists no lines.
    void anOrderWithoutLinesTotalsZero()
    {
        Expenses expenses(db());
        QVERIFY(expenses.listLines(8));
        QCOMPARE(expenses.lines()->rowCount(), 0);
        const Result<Money> total = expenses.total(8);
        QVERIFY(total);
        QCOMPARE(Expenses::totalText(*total), u"费用总计：0 元"_s);
        // With no order, the list is empty but keeps its eleven columns.
        QVERIFY(expenses.listLines(std::nullopt));
        QCOMPARE(expenses.lines()->rowCount(), 0);
        QCOMPARE(expenses.lines()->columnCount(), 11);
    }

    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("cents"); // -1: refused
        QTest::newRow("whole number") << u"250"_s << qint64(25000);
        QTest::newRow("one") << u"1"_s << qint64(100);
        QTest::newRow("leading zeros") << u"007"_s << qint64(700);
        QTest::newRow("blanks around") << u" 250 "_s << qint64(25000);
        // 2147483647 yuan is the largest accepted amount; one more is refused, far below what
        // qint64 can hold.
        QTest::newRow("largest") << u"2147483647"_s << qint64(214748364700);
        // Only positive whole yuan pass: zero, any point, a sign, an exponent, letters and
        // full-width digits are all refused.
        QTest::newRow("zero") << u"0"_s << qint64(-1);
        QTest::newRow("decimal") << u"12.5"_s << qint64(-1);
        QTest::newRow("point and zero") << u"250.0"_s << qint64(-1);
        QTest::newRow("trailing point") << u"250."_s << qint64(-1);
        QTest::newRow("empty") << u""_s << qint64(-1);
        QTest::newRow("blanks") << u"  "_s << qint64(-1);
        QTest::newRow("negative") << u"-5"_s << qint64(-1);
        QTest::newRow("minus zero") << u"-0"_s << qint64(-1);
        QTest::newRow("two points") << u"1.2.3"_s << qint64(-1);
        QTest::newRow("exponent") << u"1e9"_s << qint64(-1);
        QTest::newRow("letters") << u"12a"_s << qint64(-1);
        QTest::newRow("full-width digits") << u"２５０"_s << qint64(-1);
        QTest::newRow("above the largest") << u"2147483648"_s << qint64(-1);
        // A number too large for a 64-bit integer gets the same refusal as any other bad input.
        QTest::newRow("too large to hold") << u"99999999999999999999"_s << qint64(-1);
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, cents);
        // Every refusal carries the same message and the Input kind.
        const Result<Money> amount = Expenses::parseAmount(typed);
        if (cents < 0) {
            QVERIFY(!amount);
            QCOMPARE(amount.message(), u"请重新输入金额"_s);
            QCOMPARE(amount.error().kind, ErrorKind::Input);
        } else {
            QVERIFY(amount);
            QCOMPARE(amount->cents(), cents);
        }
    }

    // The line holds what was typed, empty category and name, today and the current shop; it is
    // listed among the order's lines by type, after a line of the same type written before it.
    void addingWritesTheLineAndListsIt()
    {
        Expenses expenses(db());
        // Two lines of one type, 250 then 30; the select below orders by amount to read back the
        // 250 line.
        QVERIFY(expenses.add(line(7, u"交通费"_s, 250)));
        QVERIFY(expenses.add(line(7, u"交通费"_s, 30)));
        // rows gives every column as text, so the amount and the date compare as text.
        QCOMPARE(rows(db(), u"select * from dingdanzhichufeiyongbiao where 支出类别 = :kind order by 金额 desc"_s,
                      {{u"kind"_s, u"交通费"_s}})
                     .first(),
                 (Row{{u"定单号"_s, u"7"_s},
                      {u"支出类别"_s, u"交通费"_s},
                      {u"分类"_s, u""_s},
                      {u"名称"_s, u""_s},
                      {u"数量"_s, u""_s},
                      {u"金额"_s, u"250"_s},
                      {u"经办人"_s, u"李四"_s},
                      {u"日期"_s, u"2026-05-01"_s},
                      {u"门店编号"_s, u"01"_s},
                      {u"备注"_s, u"打车"_s},
                      {u"付款金额"_s, u""_s}}));
        // Empty, not null, where the line is given no text; nothing where nothing is given.
        QCOMPARE(value(db(),
                       u"select count(*) from dingdanzhichufeiyongbiao where 支出类别 = :kind and 分类 = '' and "
                       u"名称 = '' and 数量 is null and 付款金额 is null"_s,
                       {{u"kind"_s, u"交通费"_s}}),
                 u"2"_s);

        // listLines is never called in this test, so add itself leaves lines showing order 7, new
        // rows included.
        QCOMPARE(texts(expenses.lines(), u"支出类别"_s),
                 (QStringList{u"交通费"_s, u"交通费"_s, u"人员支出"_s, u"耗材支出"_s, u"花材支出"_s}));
        QCOMPARE(texts(expenses.lines(), u"金额"_s).mid(0, 2), (QStringList{u"250"_s, u"30"_s}));
        const Result<Money> total = expenses.total(7);
        QVERIFY(total);
        // 400.8 is the 120.8 from the allocations plus 250 plus 30.
        QCOMPARE(Expenses::totalText(*total), u"费用总计：400.8 元"_s);
        // Adds to order 7 leave order 20's single line alone.
        QCOMPARE(rowsOf(db(), u"dingdanzhichufeiyongbiao"_s, 20), 1);
    }

    // Texts left empty are written as empty text.
    void emptyFieldsAreWrittenAsEmptyText()
    {
        // QString() is null, not just empty, so this checks that null texts are written as ''.
        Expenses::NewLine bare = line(8, QString(), 5);
        bare.handler = QString();
        bare.remark = QString();
        // Order 8 still exists here; only refusedAddsWriteNothing deletes it.
        QVERIFY(Expenses(db()).add(bare));
        QCOMPARE(value(db(), u"select count(*) from dingdanzhichufeiyongbiao where 定单号 = 8 and 支出类别 = '' and "
                             u"经办人 = '' and 备注 = ''"_s),
                 u"1"_s);
    }

    void refusedAddsWriteNothing_data()
    {
        QTest::addColumn<std::optional<qint64>>("orderNo");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("message");
        QTest::addColumn<ErrorKind>("kind");
        // A missing or unknown order is Refused with its own message; every amount problem is
        // Input with AmountInvalid.
        QTest::newRow("no order chosen") << std::optional<qint64>() << qint64(25000) << Expenses::NoOrderChosen
                                         << ErrorKind::Refused;
        QTest::newRow("order deleted meanwhile")
            << std::optional<qint64>(8) << qint64(25000) << Expenses::OrderGone << ErrorKind::Refused;
        QTest::newRow("never an order") << std::optional<qint64>(1) << qint64(25000) << Expenses::OrderGone
                                        << ErrorKind::Refused;
        QTest::newRow("zero") << std::optional<qint64>(7) << qint64(0) << Expenses::AmountInvalid << ErrorKind::Input;
        QTest::newRow("negative") << std::optional<qint64>(7) << qint64(-500) << Expenses::AmountInvalid
                                  << ErrorKind::Input;
        // 1250 cents is 12.5 yuan: add refuses amounts that are not whole yuan, as parseAmount
        // does.
        QTest::newRow("cents") << std::optional<qint64>(7) << qint64(1250) << Expenses::AmountInvalid
                               << ErrorKind::Input;
        // One yuan above MaxAmount.
        QTest::newRow("above the largest") << std::optional<qint64>(7) << Expenses::MaxAmount.cents() + 100
                                           << Expenses::AmountInvalid << ErrorKind::Input;
    }
    void refusedAddsWriteNothing()
    {
        QFETCH(std::optional<qint64>, orderNo);
        QFETCH(qint64, cents);
        QFETCH(QString, message);
        QFETCH(ErrorKind, kind);
        // Deleted before each row, so the 'order deleted meanwhile' case finds order 8 gone.
        QVERIFY(execute(db(), u"delete from dingdanbiao where 定单号 = 8"_s));
        // Taken after the delete, so the snapshots compare only what add might write.
        const QString before = expenseSnapshot(db());
        // line() takes whole yuan, so the amount is replaced with raw cents to reach values such
        // as 12.5 yuan.
        Expenses::NewLine refused = line(orderNo, u"交通费"_s, 0);
        refused.amount = Money::fromCents(cents);
        const Status added = Expenses(db()).add(refused);
        QVERIFY(!added);
        QCOMPARE(added.message(), message);
        QCOMPARE(added.error().kind, kind);
        QCOMPARE(expenseSnapshot(db()), before);
    }

    // A write the database refuses leaves the lines as they were.
    void failedWriteLeavesTheLinesAsBefore()
    {
        const QString before = expenseSnapshot(db());
        // Renaming the table away makes the insert fail inside the database.
        QVERIFY(execute(db(), u"alter table dingdanzhichufeiyongbiao rename to zhichu_away"_s));
        const Status added = Expenses(db()).add(line(7, u"交通费"_s, 250));
        // Renamed back before the checks, so the snapshot below reads the same table.
        QVERIFY(execute(db(), u"alter table zhichu_away rename to dingdanzhichufeiyongbiao"_s));
        QVERIFY(!added);
        // The caller gets DataProcessingError with the Database kind, not the database's own error
        // text.
        QCOMPARE(added.message(), DataProcessingError);
        QCOMPARE(added.error().kind, ErrorKind::Database);
        QCOMPARE(expenseSnapshot(db()), before);
    }
};

QTEST_GUILESS_MAIN(TestExpenses)
#include "tst_expenses.moc"
