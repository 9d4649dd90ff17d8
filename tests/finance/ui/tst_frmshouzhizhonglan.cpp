/*
 * Tests the income and expense overview window against a small database that init seeds for each
 * test and cleanup tears down. Each test logs on with a role, shows the window and drives its
 * buttons: btn1 queries income, btn2 queries expenses, btn4 exports, btn5 closes and btn6 builds
 * the month summary. It then reads the grid's titles and columns, the total label and the
 * prompter. The role given to logOn decides whether rows of the other shop appear, and the seeded
 * decimal amounts check that sums come out in exact cents.
 */
#include "DbRows.h"
#include "GridDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"
#include "Workbook.h"

#include "data/OrderVocabulary.h"
#include "data/SharedDataset.h"
#include "data/ui/RowPainter.h"
#include "data/ui/SystemColours.h"
#include "finance/ui/TFrmshouzhizhonglan.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The shop the session works in; rows seeded under OtherShop appear only for the roles whose cases
// list them.
const QString Shop = u"01"_s;
const QString OtherShop = u"02"_s;
const QDate Today(2026, 5, 1); // the fake clock's day

// Expected income grid titles in display order; a query by receipt date adds 收款日期, so these match
// only the query over all information.
const QStringList IncomeTitles{u"定单号"_s,   u"新郎"_s,     u"新娘"_s,     u"签单金额"_s,
                               u"已付金额"_s, u"婚礼日期"_s, u"门店编号"_s, u"状态"_s};
// Expected expense grid titles in display order; the export test also expects them in the sheet,
// starting at column 2.
const QStringList ExpenseTitles{u"定单号"_s, u"支出类别"_s, u"分类"_s,     u"名称"_s, u"数量"_s,    u"金额"_s,
                                u"经办人"_s, u"日期"_s,     u"门店编号"_s, u"备注"_s, u"付款金额"_s};

} // namespace

// The window is rebuilt for each test function because init and cleanup replace m_ui, so no query
// result carries over between tests.
class TestFrmShouzhizhonglan : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TFrmshouzhizhonglan> m_window;

    TFrmshouzhizhonglan &window() { return *m_window; }
    QTableView *grid() { return child<QTableView>(window(), u"dbgrd1"_s); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    QRadioButton *radio(const QString &name) { return child<QRadioButton>(window(), name); }
    QDateEdit *picker(const QString &name) { return child<QDateEdit>(window(), name); }
    QString total() { return child<QLabel>(window(), u"lblsum"_s)->text(); }
    SharedDataset *incomeList() { return m_ui->db().dataset(u"qryhkb"_s); }

    void show() { m_ui->show(m_window); }
    // The compare catches a state the combo does not offer, since findText then returns -1 and
    // setCurrentIndex(-1) clears the selection.
    void chooseState(const QString &state)
    {
        auto *states = child<QComboBox>(window(), u"cbbhkzt"_s);
        states->setCurrentIndex(states->findText(state));
        QCOMPARE(states->currentText(), state);
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        // Requires the test database before any rows are added; the tests below rely on it being
        // empty apart from what init seeds.
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(Shop));
        m_ui->logOn(u"0"_s);
        TDataModule1 &db = m_ui->db();
        // Order 1 signed 3000 (its payments still carry 2000) and paid 1000 and 500 on two days.
        addOrder(db, {.orderNo = 1, .shop = Shop, .state = OrderState::Effective, .signedAmount = 3000});
        // Shared fields of order 1's two payments, which differ only in amount and receipt day, so
        // an income query over all information merges them into one row of 1500.
        const PaymentRow First{.orderNo = 1,
                               .groom = u"张三"_s,
                               .bride = u"李四"_s,
                               .wedding = QDate(2026, 2, 14),
                               .signedAmount = 2000,
                               .shop = Shop,
                               .state = PaymentState::Open};
        addPayment(db, {.amount = 1000, .received = QDate(2026, 4, 1)}, First);
        addPayment(db, {.amount = 500, .received = Today}, First);
        // Order 2 is settled and paid 0.1 plus 0.2, so the settled total must read exactly 0.3
        // rather than a binary-float sum.
        addPayment(db, {.orderNo = 2,
                        .wedding = QDate(2026, 10, 1),
                        .amount = u"0.1"_s,
                        .received = Today,
                        .shop = Shop,
                        .state = PaymentState::Settled});
        addPayment(db, {.orderNo = 2,
                        .wedding = QDate(2026, 10, 1),
                        .amount = u"0.2"_s,
                        .received = Today,
                        .shop = Shop,
                        .state = PaymentState::Settled});
        addPayment(db, {.orderNo = 3,
                        .wedding = QDate(2026, 7, 1),
                        .amount = 800,
                        .received = Today,
                        .shop = OtherShop,
                        .state = PaymentState::Open});

        // Expenses for orders 1, 2 and 4 in Shop sum to 250.3; order 3's 1000 is in OtherShop, and
        // order 4 has no order row, which clickedOrderShowsItsProfit uses.
        addExpense(db, {.orderNo = 1, .kind = u"耗材支出"_s, .amount = 250, .day = QDate(2026, 4, 1), .shop = Shop});
        addExpense(db, {.orderNo = 2, .kind = u"车费"_s, .amount = u"0.1"_s, .day = Today, .shop = Shop});
        addExpense(db, {.orderNo = 4, .kind = u"车费"_s, .amount = u"0.2"_s, .day = Today, .shop = Shop});
        addExpense(db, {.orderNo = 3, .kind = u"车费"_s, .amount = 1000, .day = Today, .shop = OtherShop});
    }
    // The window goes first because it works on m_ui's database; the script problems are read
    // before m_ui is destroyed but verified after, so a failed check still leaves m_ui released.
    void cleanup()
    {
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    // Checks the state right after showing: titles, a combo on the open state, both
    // all-information radios, every date picker on Today, an empty grid bound to the income list,
    // and no message.
    void showingPreparesTheWindow()
    {
        show();
        QCOMPARE(window().windowTitle(), u"收支查询"_s);
        QCOMPARE(window().resultGrid(), grid());
        auto *states = child<QComboBox>(window(), u"cbbhkzt"_s);
        QCOMPARE(states->count(), 2);
        QCOMPARE(states->itemText(0), u"未结款"_s);
        QCOMPARE(states->itemText(1), u"已结款"_s);
        QCOMPARE(states->currentIndex(), 0);
        QCOMPARE(child<QGroupBox>(window(), u"grpshouru"_s)->title(), u"收入查询"_s);
        QCOMPARE(child<QGroupBox>(window(), u"grpzhichu"_s)->title(), u"支出查询"_s);
        QCOMPARE(child<QGroupBox>(window(), u"grpjieguo"_s)->title(), u"查询结果"_s);
        QVERIFY(radio(u"rbshouruall"_s)->isChecked());
        QVERIFY(radio(u"rbzhichuall"_s)->isChecked());
        QCOMPARE(radio(u"rbjkrq"_s)->text(), u"收款日期"_s);
        QCOMPARE(radio(u"rbfkrq"_s)->text(), u"付款日期"_s);
        for (const QString &name : {u"dtpjkrqbegin"_s, u"dtpjkrqend"_s, u"dtpfkrqbegin"_s, u"dtpfkrqend"_s})
            QCOMPARE(picker(name)->date(), Today);
        QCOMPARE(button(u"btn1"_s)->text(), u"查询"_s);
        QCOMPARE(button(u"btn2"_s)->text(), u"查询"_s);
        QCOMPARE(button(u"btn4"_s)->text(), u"导出数据"_s);
        QCOMPARE(button(u"btn5"_s)->text(), u"关闭"_s);
        QCOMPARE(child<QLabel>(window(), u"lbl2"_s)->text(), u"总计："_s);
        QCOMPARE(total(), QString());
        QCOMPARE(grid()->model(), incomeList());
        QCOMPARE(grid()->model()->rowCount(), 0);
        // Showing checks the database connection at least once before any query is run.
        QVERIFY(m_ui->plumbing.connectionChecks >= 1);
        // The payments carry their order's signed amount of now.
        QCOMPARE(value(m_ui->db(), u"select max(签单金额) from huankuanbiao where 定单号 = 1"_s), u"3000"_s);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    // Each case picks a role, a payment state and whether to query by receipt date, then expects
    // the 已付金额 column and the total label.
    void incomeQueries_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("byDate");
        QTest::addColumn<QStringList>("paid"); // 已付金额 top to bottom
        QTest::addColumn<QString>("total");
        QTest::newRow("all") << u"0"_s << PaymentState::Open << false << QStringList{u"1500"_s} << u"1500"_s;
        // Role 3 also lists order 3's 800 from OtherShop, giving 1500 + 800 = 2300.
        QTest::newRow("all, administrator")
            << u"3"_s << PaymentState::Open << false << QStringList{u"1500"_s, u"800"_s} << u"2300"_s;
        QTest::newRow("settled") << u"0"_s << PaymentState::Settled << false << QStringList{u"0.3"_s} << u"0.3"_s;
        QTest::newRow("received today") << u"0"_s << PaymentState::Open << true << QStringList{u"500"_s} << u"500"_s;
        // Role 2 still gets only Shop's 500, while order 3's 800 received Today in OtherShop stays
        // out.
        QTest::newRow("received today, system administrator")
            << u"2"_s << PaymentState::Open << true << QStringList{u"500"_s} << u"500"_s;
    }
    void incomeQueries()
    {
        QFETCH(QString, role);
        QFETCH(QString, state);
        QFETCH(bool, byDate);
        QFETCH(QStringList, paid);
        QFETCH(QString, total);
        m_ui->logOn(role);
        show();
        chooseState(state);
        if (byDate)
            radio(u"rbjkrq"_s)->setChecked(true);
        // Each click of the query button costs exactly one more connection check.
        const int checks = m_ui->plumbing.connectionChecks;
        button(u"btn1"_s)->click();
        QCOMPARE(m_ui->plumbing.connectionChecks, checks + 1);
        QCOMPARE(column(grid(), u"已付金额"_s), paid);
        QCOMPARE(this->total(), total);
        QCOMPARE(titles(grid()).contains(u"收款日期"_s), byDate);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    // Payments on two days make one row of all information and two rows by date; a range
    // without receipts lists nothing and shows no total.
    void receiptDaysMakeRows()
    {
        show();
        // The end date stays at Today, so the range covers both of order 1's receipt days and
        // lists two dated rows of 1000 and 500.
        picker(u"dtpjkrqbegin"_s)->setDate(QDate(2026, 4, 1));
        radio(u"rbjkrq"_s)->setChecked(true);
        button(u"btn1"_s)->click();
        QCOMPARE(column(grid(), u"收款日期"_s), (QStringList{u"2026-04-01"_s, u"2026-05-01"_s}));
        QCOMPARE(column(grid(), u"已付金额"_s), (QStringList{u"1000"_s, u"500"_s}));
        QCOMPARE(total(), u"1500"_s);
        // April 2 to April 30 holds no receipt, so the grid is empty and the total label stays
        // blank instead of showing 0.
        picker(u"dtpjkrqbegin"_s)->setDate(QDate(2026, 4, 2));
        picker(u"dtpjkrqend"_s)->setDate(QDate(2026, 4, 30));
        button(u"btn1"_s)->click();
        QCOMPARE(grid()->model()->rowCount(), 0);
        QCOMPARE(total(), QString());
        // Switching back to all information drops the 收款日期 column and merges the two receipts
        // again.
        radio(u"rbshouruall"_s)->setChecked(true);
        button(u"btn1"_s)->click();
        QCOMPARE(titles(grid()), IncomeTitles);
        QCOMPARE(column(grid(), u"已付金额"_s), QStringList{u"1500"_s});
        QCOMPARE(column(grid(), u"签单金额"_s), QStringList{u"3000"_s});
    }

    // The grid shows the expense lines with all their columns, and the total of those lines.
    void switchingToExpensesChangesTheColumns_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("byDate");
        QTest::addColumn<QStringList>("listed"); // 定单号 top to bottom
        QTest::addColumn<QString>("total");
        // Role 0 sees Shop's lines only: 250 + 0.1 + 0.2 = 250.3; role 3 adds order 3's 1000 for
        // 1250.3.
        QTest::newRow("all") << u"0"_s << false << QStringList{u"1"_s, u"2"_s, u"4"_s} << u"250.3"_s;
        QTest::newRow("all, administrator")
            << u"3"_s << false << QStringList{u"1"_s, u"2"_s, u"4"_s, u"3"_s} << u"1250.3"_s;
        QTest::newRow("paid today: exact cents") << u"0"_s << true << QStringList{u"2"_s, u"4"_s} << u"0.3"_s;
        // Even for role 3, the query by payment date on Today lists only Shop's orders 2 and 4,
        // leaving out order 3's 1000 from OtherShop.
        QTest::newRow("paid today, administrator") << u"3"_s << true << QStringList{u"2"_s, u"4"_s} << u"0.3"_s;
    }
    void switchingToExpensesChangesTheColumns()
    {
        QFETCH(QString, role);
        QFETCH(bool, byDate);
        QFETCH(QStringList, listed);
        QFETCH(QString, total);
        m_ui->logOn(role);
        show();
        // The income query runs first so the test sees the grid's columns switch from the income
        // set to the expense set and back.
        button(u"btn1"_s)->click();
        QCOMPARE(titles(grid()), IncomeTitles);
        if (byDate)
            radio(u"rbfkrq"_s)->setChecked(true);
        button(u"btn2"_s)->click();
        QCOMPARE(grid()->model(), m_ui->db().dataset(u"qryzcdjb"_s));
        QCOMPARE(titles(grid()), ExpenseTitles);
        QCOMPARE(column(grid(), u"定单号"_s), listed);
        QCOMPARE(this->total(), total);
        // And back.
        button(u"btn1"_s)->click();
        QCOMPARE(titles(grid()), IncomeTitles);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    // Income rows by the quarter of their wedding date; expense lines have none and paint normally.
    void incomeRowsArePaintedBySeason()
    {
        m_ui->logOn(u"3"_s);
        show();
        // The delegate is read before any query, so the season style is set up when the window is
        // shown.
        auto *painter = qobject_cast<RowPainter *>(grid()->itemDelegate());
        QVERIFY(painter);
        QCOMPARE(painter->style(), RowPainter::Style::Season);
        button(u"btn1"_s)->click();
        QCOMPARE(column(grid(), u"定单号"_s), (QStringList{u"1"_s, u"3"_s}));
        // Row 0 is order 1, with a February wedding, and row 1 is order 3, with a July wedding;
        // column 1 is the cell whose colours are checked.
        const QList<QColor> seasons{SystemColours::activeBorder, SystemColours::moneyGreen}; // February, July
        for (int row = 0; row < 2; ++row)
            QCOMPARE(RowPainter::coloursFor(painter->style(), grid()->model()->index(row, 1), false).background,
                     std::optional(seasons.at(row)));
        // On the expense list the same delegate and column give no background, so colouring
        // depends on the shown data rather than on the delegate alone.
        button(u"btn2"_s)->click();
        QVERIFY(grid()->model()->rowCount() > 0);
        QVERIFY(RowPainter::coloursFor(painter->style(), grid()->model()->index(0, 1), false).paintsNormally());
    }

    void exportsTheShownList()
    {
        show();
        button(u"btn2"_s)->click();
        // The queued path answers the save dialog, and the proposed name recorded by the prompter
        // shows what the window suggested.
        const QString file = m_ui->state.path(u"overview.xlsx"_s);
        m_ui->prompter.files.enqueue(file);
        button(u"btn4"_s)->click();
        QCOMPARE(m_ui->prompter.proposed, QStringList{u"收支信息.xlsx"_s});
        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"收支信息"_s);
        QCOMPARE(book.text(1, 3), u"收支信息"_s);
        // The titles start at column 2 of row 3; the sheet title sits in row 1, column 3.
        QCOMPARE(book.rowTexts(3, 2, int(ExpenseTitles.size())), ExpenseTitles);
        QCOMPARE(book.lastRow(), 6); // titles in row 3, the three lines of the shop below
        QCOMPARE(book.rowTexts(4, 2, 1), QStringList{u"1"_s});
        // Column 7 is 金额 (column 2 holds 定单号 and 金额 is the sixth title), and row 5 is order 2's
        // line of 0.1.
        QCOMPARE(book.rowTexts(5, 7, 1), QStringList{u"0.1"_s});
    }

    // Closing empties the shared payment list, so windows sharing it start empty; showing again
    // starts with an empty result.
    void closingEmptiesThePaymentList()
    {
        show();
        button(u"btn1"_s)->click();
        QCOMPARE(incomeList()->rowCount(), 1);
        // The expense list is shown at the moment of closing, yet the income list is still emptied
        // and deactivated.
        button(u"btn2"_s)->click();
        button(u"btn5"_s)->click();
        QVERIFY(!window().isVisible());
        QCOMPARE(incomeList()->rowCount(), 0);
        QVERIFY(!incomeList()->isActive());

        // Showing again rebinds the grid to the income list and leaves the total blank, not the
        // expense total from before closing.
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        QCOMPARE(grid()->model(), incomeList());
        QCOMPARE(grid()->model()->rowCount(), 0);
        QCOMPARE(total(), QString());
    }

    // A row of an order is told once, whether clicked or reached with the arrow keys.
    void rowsTellTheirOrder()
    {
        m_ui->logOn(u"3"_s);
        show();
        // The spy counts each orderClicked emission, and its first argument is the order number.
        QSignalSpy told(&window(), &TFrmshouzhizhonglan::orderClicked);
        button(u"btn1"_s)->click();
        clickRow(grid(), u"定单号"_s, u"1"_s);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.at(0).at(0).toLongLong(), 1);
        // A second click on the row already current emits nothing, so a row is told only when the
        // current row changes.
        clickRow(grid(), u"定单号"_s, u"1"_s);
        QCOMPARE(told.size(), 1);
        // Moving down from order 1's row reaches order 3's row, since role 3 lists both shops.
        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.at(1).at(0).toLongLong(), 3);
        // An expense line without an order number tells nothing.
        addExpense(m_ui->db(), {.kind = u"杂费"_s, .amount = 5, .day = QDate(2026, 1, 1), .shop = Shop});
        button(u"btn2"_s)->click();
        clickRow(grid(), u"支出类别"_s, u"杂费"_s);
        QCOMPARE(told.size(), 2);
        // Going from the line without an order number to order 1's expense line emits again, with
        // order 1.
        clickRow(grid(), u"支出类别"_s, u"耗材支出"_s);
        QCOMPARE(told.size(), 3);
        QCOMPARE(told.at(2).at(0).toLongLong(), 1);
    }

    // The order of a clicked row shows what it earned beneath the list; a row of an order that
    // no longer exists says so instead of showing the last order's figures.
    void clickedOrderShowsItsProfit()
    {
        // These lines add 600.5 as 人员支出 and 0.2 under 运费 to order 1's 250 of 耗材支出, so the expenses
        // total 850.7.
        addExpense(m_ui->db(), {.orderNo = 1, .kind = u"人员支出"_s, .amount = u"600.5"_s, .shop = Shop});
        addExpense(m_ui->db(), {.orderNo = 1, .kind = u"运费"_s, .amount = u"0.2"_s, .shop = Shop});
        show();
        const auto figure = [this](const QString &name) { return child<QLabel>(window(), name)->text(); };
        QCOMPARE(figure(u"lbllr"_s), QString());
        button(u"btn1"_s)->click();
        clickRow(grid(), u"定单号"_s, u"1"_s);
        const QStringList shown{figure(u"lblqdje"_s), figure(u"lblysje"_s),   figure(u"lblwfje"_s),
                                figure(u"lblhczc"_s), figure(u"lblhuacai"_s), figure(u"lblryzc"_s),
                                figure(u"lblqtzc"_s), figure(u"lblzczj"_s),   figure(u"lbllr"_s),
                                figure(u"lbllrl"_s)};
        // The ten labels in their listed order: signed 3000, received 1000 + 500 = 1500, unpaid
        // 3000 − 1500 = 1500, then 250, 0, 600.5 and 0.2 of expenses, 850.7 in all, profit 3000 −
        // 850.7 = 2149.3, and 2149.3 / 3000 = 71.64% shown to one decimal.
        QCOMPARE(shown, (QStringList{u"3000 元"_s, u"1500 元"_s, u"1500 元"_s, u"250 元"_s, u"0 元"_s, u"600.5 元"_s,
                                     u"0.2 元"_s, u"850.7 元"_s, u"2149.3 元"_s, u"71.6%"_s}));

        button(u"btn2"_s)->click();
        // Order 4 has expense lines but no order row, so its row blanks the figures and shows the
        // not-found text.
        clickRow(grid(), u"定单号"_s, u"4"_s);
        QCOMPARE(figure(u"lbllr"_s), QString());
        QCOMPARE(figure(u"lblzt"_s), u"该定单不存在（可能已被删除）"_s);
    }

    // 利润汇总 lists the confirmed weddings of the period month by month, with the period's sums.
    void monthSummary()
    {
        // Order 5 (June, 1000) and order 6 (June, 0.3) are the confirmed Shop weddings of 2026;
        // order 7 is only reserved, order 8 falls in 2027 and order 9 is in OtherShop.
        TDataModule1 &db = m_ui->db();
        const OrderRow Confirmed{.shop = Shop, .state = OrderState::Effective};
        addOrder(db, {.orderNo = 5, .wedding = QDate(2026, 6, 10), .signedAmount = 1000}, Confirmed);
        addOrder(db, {.orderNo = 6, .wedding = QDate(2026, 6, 20), .signedAmount = u"0.3"_s}, Confirmed);
        addOrder(db, {.orderNo = 7, .state = OrderState::Reserved, .wedding = QDate(2026, 6, 1), .signedAmount = 99},
                 Confirmed);
        addOrder(db, {.orderNo = 8, .wedding = QDate(2027, 1, 1), .signedAmount = 99}, Confirmed);
        addOrder(db, {.orderNo = 9, .shop = OtherShop, .wedding = QDate(2026, 9, 9), .signedAmount = 500}, Confirmed);
        addPayment(db, {.orderNo = 5, .amount = u"0.1"_s, .shop = Shop});
        addPayment(db, {.orderNo = 6, .amount = u"0.2"_s, .shop = Shop});
        addExpense(db, {.orderNo = 5, .kind = u"人员支出"_s, .amount = 300, .shop = Shop});

        show();
        // The summary period defaults to the whole calendar year of Today.
        QCOMPARE(picker(u"dtplrbegin"_s)->date(), QDate(2026, 1, 1));
        QCOMPARE(picker(u"dtplrend"_s)->date(), QDate(2026, 12, 31));
        button(u"btn6"_s)->click();
        QCOMPARE(titles(grid()),
                 (QStringList{u"月份"_s, u"定单数"_s, u"签单金额"_s, u"已收金额"_s, u"支出金额"_s, u"利润"_s}));
        QCOMPARE(column(grid(), u"月份"_s), QStringList{u"2026-06"_s});
        // Profit is the signed amount minus expenses, not the received amount: 1000 + 0.3 − 300 =
        // 700.3, while only 0.1 + 0.2 = 0.3 has been received.
        QCOMPARE(column(grid(), u"利润"_s), QStringList{u"700.3"_s});
        QCOMPARE(total(), u"定单 2 个，签单 1000.3 元，已收 0.3 元，支出 300 元，利润 700.3 元"_s);

        // An administrator sees every shop's weddings.
        m_ui->logOn(u"3"_s);
        // The summary is rebuilt without showing the window again, so the role is read at query
        // time; order 9 adds a September row and 500 to both the signed amount and the profit.
        button(u"btn6"_s)->click();
        QCOMPARE(column(grid(), u"月份"_s), (QStringList{u"2026-06"_s, u"2026-09"_s}));
        QCOMPARE(total(), u"定单 3 个，签单 1500.3 元，已收 0.3 元，支出 300 元，利润 1200.3 元"_s);

        // Back to the income list, with its own columns.
        button(u"btn1"_s)->click();
        // The income query rebinds the grid to the shared income list after the summary had
        // replaced the model.
        QCOMPARE(grid()->model(), incomeList());
    }
};

QTEST_MAIN(TestFrmShouzhizhonglan)
#include "tst_frmshouzhizhonglan.moc"
