/*
 * Checks FinanceOverview against a new test database for each test. init writes payment and
 * expense rows for two shops. Each test then builds an overview for shop 01, runs searchIncome or
 * searchExpenses with an optional date range, and compares the listed rows and the returned total
 * with expected text. The helpers turn the shared datasets into short "order:amount@date" or
 * "order@date" strings, so a failing QCOMPARE shows which row differs. A Total that holds nothing
 * prints as "none", which keeps "no amount at all" apart from a zero sum.
 */
#include "DbRows.h"
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/SharedDataset.h"
#include "finance/FinanceOverview.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Period = std::optional<FinanceOverview::Period>;
// Period must be registered as a metatype so that QTest::addColumn<Period> and QFETCH can carry
// it; an empty optional stands for "no date range".
Q_DECLARE_METATYPE(Period)

namespace {

const QString Shop = u"01"_s;
const QString OtherShop = u"02"_s;
const QString Open = PaymentState::Open;
const QString Settled = PaymentState::Settled;

Period days(QDate from, QDate to) { return FinanceOverview::Period{from, to}; }
// april(1, 10) gives 2026-04-01 to 2026-04-10; the data rows expect both end days to be included.
Period april(int from, int to) { return days(QDate(2026, 4, from), QDate(2026, 4, to)); }

// A Total that tests false prints "none"; the expense case whose only line has no amount expects
// "none" here, not "0".
QString text(const FinanceOverview::Total &total) { return total ? total->toString() : u"none"_s; }

// Header captions in column order; incomeRows also uses them to tell whether the list was searched
// by date.
QStringList columnNames(const SharedDataset *list)
{
    QStringList names;
    for (int c = 0; c < list->columnCount(); ++c)
        names << list->headerData(c, Qt::Horizontal).toString();
    return names;
}

} // namespace

class TestFinanceOverview : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

    TDataModule1 &db() { return m_fixture->db(); }
    // The income list as "定单号:已付金额", with "@收款日期" when the list has that column.
    static QStringList incomeRows(SharedDataset *list)
    {
        QStringList out;
        // 收款日期 appears only when a date range was given (see incomeColumns), so "@date" is added
        // only in that mode.
        const bool byDate = columnNames(list).contains(u"收款日期"_s);
        for (int row = 0; list->hasRow(row); ++row) {
            QString line = Query::textOf(list->value(row, u"定单号"_s)) + u':'
                           + Money::fromNumber(list->value(row, u"已付金额"_s)).toString();
            if (byDate)
                line += u'@' + Query::textOf(list->value(row, u"收款日期"_s));
            out << line;
        }
        return out;
    }
    // The expense list as "定单号@日期", top to bottom.
    static QStringList expenseRows(SharedDataset *list)
    {
        QStringList out;
        for (int row = 0; list->hasRow(row); ++row)
            out << Query::textOf(list->value(row, u"定单号"_s)) + u'@' + Query::textOf(list->value(row, u"日期"_s));
        return out;
    }

private Q_SLOTS:
    void init()
    {
        // A new database per test, so rows written by one test never reach the next; cleanup
        // releases it.
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        // Order 1 paid 1000 and 500 on two days; order 2 settled; order 3 of the other shop;
        // order 4 paid 0.1 and 0.2 on one day; order 5's payment of the other state.
        const PaymentRow First{.orderNo = 1,
                               .groom = u"张三"_s,
                               .bride = u"李四"_s,
                               .wedding = QDate(2026, 6, 1),
                               .signedAmount = 3000,
                               .shop = Shop,
                               .state = Open};
        // Order 1 pays on two days: with no range it is expected as one row "1:1500", with
        // april(1, 10) as two dated rows.
        addPayment(db(), {.kind = PaymentKind::Deposit, .amount = 1000, .received = QDate(2026, 4, 1)}, First);
        addPayment(db(), {.kind = u"补交款"_s, .amount = 500, .received = QDate(2026, 4, 10)}, First);
        // Order 2 is Settled, so it is listed only when the Settled state is searched.
        addPayment(db(), {.orderNo = 2,
                          .wedding = QDate(2026, 5, 20),
                          .signedAmount = 2000,
                          .amount = 2000,
                          .received = QDate(2026, 4, 5),
                          .shop = Shop,
                          .state = Settled});
        // Order 3 belongs to the other shop: only the administrator sees it, and only when no
        // range is chosen, even though it was received on 04-01.
        addPayment(db(), {.orderNo = 3,
                          .wedding = QDate(2026, 7, 1),
                          .amount = 800,
                          .received = QDate(2026, 4, 1),
                          .shop = OtherShop,
                          .state = Open});
        const PaymentRow Pennies{
            .orderNo = 4, .wedding = QDate(2026, 8, 1), .received = QDate(2026, 3, 1), .shop = Shop, .state = Open};
        // Both payments of order 4 fall on 03-01; 0.1 + 0.2 is expected as exactly 0.3, both as
        // one row and as the total.
        addPayment(db(), {.amount = u"0.1"_s}, Pennies);
        addPayment(db(), {.amount = u"0.2"_s}, Pennies);

        // Own-shop expense amounts are 250, 0.2, 0.1 and 100, which gives 350.3; order 3's 1000 at
        // the other shop raises the administrator's total to 1350.3.
        addExpense(db(), {.orderNo = 1, .kind = u"耗材支出"_s, .amount = 250, .day = QDate(2026, 4, 1), .shop = Shop});
        addExpense(db(),
                   {.orderNo = 5, .kind = u"花材支出"_s, .amount = u"0.2"_s, .day = QDate(2026, 4, 3), .shop = Shop});
        addExpense(db(),
                   {.orderNo = 2, .kind = u"人员支出"_s, .amount = u"0.1"_s, .day = QDate(2026, 4, 3), .shop = Shop});
        addExpense(db(),
                   {.orderNo = 3, .kind = u"车费"_s, .amount = 1000, .day = QDate(2026, 4, 2), .shop = OtherShop});
        // The May lines fall outside every April range used below.
        addExpense(db(), {.orderNo = 1, .kind = u"车费"_s, .amount = 100, .day = QDate(2026, 5, 1), .shop = Shop});
        // A line without an amount is listed and adds nothing.
        addExpense(db(), {.orderNo = 6, .kind = u"其他"_s, .day = QDate(2026, 5, 2), .shop = Shop});
    }
    void cleanup() { m_fixture.reset(); }

    // An order's payments in the state make one row under all information, one row per day of
    // receipt by date; the total adds the same payments, to the cent.
    void incomeListsAndTotals_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<Period>("received");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("total");
        // No range, own shop, Open: order 1 sums to 1000 + 500 and order 4 to 0.1 + 0.2. Order 2
        // (Settled) and order 3 (other shop) are left out, so the total is 1500.3.
        QTest::newRow("all, own shop") << Open << false << Period{} << QStringList{u"1:1500"_s, u"4:0.3"_s}
                                       << u"1500.3"_s;
        // With no range, the administrator also gets order 3 at 800: 1500.3 + 800 = 2300.3. Rows
        // are listed by order number.
        QTest::newRow("all, administrator: every shop")
            << Open << true << Period{} << QStringList{u"1:1500"_s, u"3:800"_s, u"4:0.3"_s} << u"2300.3"_s;
        QTest::newRow("all, settled") << Settled << false << Period{} << QStringList{u"2:2000"_s} << u"2000"_s;
        // One row per order and day of receipt: 04-01 and 04-10 both lie inside the inclusive
        // range.
        QTest::newRow("by date: a row per day")
            << Open << false << april(1, 10) << QStringList{u"1:1000@2026-04-01"_s, u"1:500@2026-04-10"_s} << u"1500"_s;
        // Order 3's 800 received on 04-01 is still left out, because a date range limits even the
        // administrator to the own shop.
        QTest::newRow("by date, administrator: own shop only")
            << Open << true << april(1, 1) << QStringList{u"1:1000@2026-04-01"_s} << u"1000"_s;
        QTest::newRow("by date, settled")
            << Settled << false << april(1, 30) << QStringList{u"2:2000@2026-04-05"_s} << u"2000"_s;
        QTest::newRow("by date, exact cents") << Open << false << days(QDate(2026, 3, 1), QDate(2026, 3, 1))
                                              << QStringList{u"4:0.3@2026-03-01"_s} << u"0.3"_s;
        // With no receipts the list is empty and the total holds nothing, rather than 0.
        QTest::newRow("by date, no receipts")
            << Open << true << days(QDate(2026, 1, 1), QDate(2026, 2, 28)) << QStringList{} << u"none"_s;
    }
    void incomeListsAndTotals()
    {
        QFETCH(QString, state);
        QFETCH(bool, admin);
        QFETCH(Period, received);
        QFETCH(QStringList, listed);
        QFETCH(QString, total);
        // The third argument is the administrator flag.
        FinanceOverview overview(db(), Shop, admin);
        const Result<FinanceOverview::Total> sum = overview.searchIncome(state, received);
        QVERIFY2(sum, qPrintable(sum.message()));
        QCOMPARE(incomeRows(overview.income()), listed);
        QCOMPARE(text(*sum), total);
    }

    void incomeColumns()
    {
        FinanceOverview overview(db(), Shop, false);
        QVERIFY(overview.searchIncome(Open, Period{}));
        // Without a date range the income list has these eight columns and no 收款日期.
        QCOMPARE(columnNames(overview.income()), (QStringList{u"定单号"_s, u"新郎"_s, u"新娘"_s, u"签单金额"_s,
                                                              u"已付金额"_s, u"婚礼日期"_s, u"门店编号"_s, u"状态"_s}));
        // Row 0 is order 1, the lowest order number in the list.
        QCOMPARE(overview.income()->value(0, u"新郎"_s).toString(), u"张三"_s);
        QVERIFY(overview.searchIncome(Open, april(1, 30)));
        // With a date range, 收款日期 is inserted between 婚礼日期 and 门店编号.
        QCOMPARE(columnNames(overview.income()),
                 (QStringList{u"定单号"_s, u"新郎"_s, u"新娘"_s, u"签单金额"_s, u"已付金额"_s, u"婚礼日期"_s,
                              u"收款日期"_s, u"门店编号"_s, u"状态"_s}));
    }

    // Showing the overview first copies the orders' signed amounts into their payments.
    void prepareShowsTheSignedAmountsOfNow()
    {
        // The order row says 3600 while its payment rows still hold the 3000 written in init; only
        // after prepare() is the listed 签单金额 expected to be 3600.
        addOrder(db(), {.orderNo = 1, .shop = Shop, .state = OrderState::Effective, .signedAmount = 3600});
        FinanceOverview overview(db(), Shop, false);
        QVERIFY(overview.prepare());
        QVERIFY(overview.searchIncome(Open, Period{}));
        QCOMPARE(Money::fromNumber(overview.income()->value(0, u"签单金额"_s)).toString(), u"3600"_s);
    }

    // The total is that of the listed lines (their 金额), to the cent; the administrator sees
    // every shop's lines unless a date range is chosen.
    void expenseListsAndTotals_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<Period>("paid");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("total");
        const QStringList ownLines{u"1@2026-04-01"_s, u"2@2026-04-03"_s, u"5@2026-04-03"_s, u"1@2026-05-01"_s,
                                   u"6@2026-05-02"_s};
        // 250 + 0.2 + 0.1 + 100 = 350.3; order 6's line has no amount and is listed without adding
        // anything.
        QTest::newRow("all, own shop") << false << Period{} << ownLines << u"350.3"_s;
        QTest::newRow("all, administrator: every shop")
            << true << Period{} << (ownLines + QStringList{u"3@2026-04-02"_s}) << u"1350.3"_s;
        // april(1, 3) drops the two May lines: 250 + 0.1 + 0.2 = 250.3.
        QTest::newRow("by date") << false << april(1, 3)
                                 << QStringList{u"1@2026-04-01"_s, u"2@2026-04-03"_s, u"5@2026-04-03"_s} << u"250.3"_s;
        QTest::newRow("by date, administrator: own shop only")
            << true << april(1, 3) << QStringList{u"1@2026-04-01"_s, u"2@2026-04-03"_s, u"5@2026-04-03"_s}
            << u"250.3"_s;
        // Only the 0.1 and 0.2 lines of 04-03 fall inside, and they must sum to exactly 0.3.
        QTest::newRow("by date, exact cents")
            << false << april(2, 3) << QStringList{u"2@2026-04-03"_s, u"5@2026-04-03"_s} << u"0.3"_s;
        // A range holding only the line without an amount lists that line, but its total holds
        // nothing.
        QTest::newRow("by date, only a line without amount")
            << false << days(QDate(2026, 5, 2), QDate(2026, 5, 2)) << QStringList{u"6@2026-05-02"_s} << u"none"_s;
        QTest::newRow("by date, no lines")
            << true << days(QDate(2026, 6, 1), QDate(2026, 6, 30)) << QStringList{} << u"none"_s;
    }
    void expenseListsAndTotals()
    {
        QFETCH(bool, admin);
        QFETCH(Period, paid);
        QFETCH(QStringList, listed);
        QFETCH(QString, total);
        FinanceOverview overview(db(), Shop, admin);
        const Result<FinanceOverview::Total> sum = overview.searchExpenses(paid);
        QVERIFY2(sum, qPrintable(sum.message()));
        QCOMPARE(expenseRows(overview.expenses()), listed);
        QCOMPARE(text(*sum), total);
        // The expense list has the same eleven columns with or without a range and for either
        // role.
        QCOMPARE(columnNames(overview.expenses()),
                 (QStringList{u"定单号"_s, u"支出类别"_s, u"分类"_s, u"名称"_s, u"数量"_s, u"金额"_s, u"经办人"_s,
                              u"日期"_s, u"门店编号"_s, u"备注"_s, u"付款金额"_s}));
    }

    void clearingEmptiesTheIncomeList()
    {
        FinanceOverview overview(db(), Shop, true);
        QVERIFY(overview.searchIncome(Open, Period{}));
        QVERIFY(overview.income()->rowCount() > 0);
        // After clearing, the list must be empty and inactive, not just filtered down to no rows.
        overview.clearIncome();
        QCOMPARE(overview.income()->rowCount(), 0);
        QVERIFY(!overview.income()->isActive());
        // This compares pointers: the overview's income list is the very dataset the database
        // module holds under "qryhkb", so clearing it is seen by every holder of that dataset.
        QCOMPARE(db().dataset(u"qryhkb"_s), overview.income());
    }

    // A statement that fails says so with the user's message, never an empty total.
    void failuresAreReported()
    {
        // Dropping both tables makes every income and expense statement fail.
        QVERIFY(execute(db(), u"drop table huankuanbiao"_s));
        QVERIFY(execute(db(), u"drop table dingdanzhichufeiyongbiao"_s));
        FinanceOverview overview(db(), Shop, false);
        const Result<FinanceOverview::Total> income = overview.searchIncome(Open, Period{});
        QVERIFY(!income);
        // The income failure is checked by its user-facing text, the expense failure by its error
        // kind.
        QCOMPARE(income.message(), DataProcessingError);
        const Result<FinanceOverview::Total> expenses = overview.searchExpenses(april(1, 3));
        QVERIFY(!expenses);
        QCOMPARE(expenses.error().kind, ErrorKind::Database);
    }
};

QTEST_GUILESS_MAIN(TestFinanceOverview)
#include "tst_financeoverview.moc"
