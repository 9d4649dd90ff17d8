/*
 * Drives the expense window TFrmzhichu, which has four parts: a grid of the current shop's orders
 * (dbgrd1), a grid of the chosen order's expense lines (dbgrd2), a total label, and four entry
 * fields submitted with btn4. init() makes 01 the current shop and seeds several orders. Among
 * them are one without a number and one in another shop, and order 7 also gets three expense lines
 * that total 120.8. The tests choose an order by click or by arrow key, fill the fields through
 * enter() and submit. They then check the written rows, the refreshed lines and total, and the
 * prompter's messages. Refusals and failures are checked by comparing expenseSnapshot before and
 * after.
 */
#include "DbRows.h"
#include "GridDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"

#include "data/Failure.h"
#include "data/ui/RowPainter.h"
#include "finance/Expenses.h"
#include "finance/ui/TFrmzhichu.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Becomes the current shop in init(), so the order in shop 02 is left out of the order grid.
const QString Shop = u"01"_s;

// Every column of every expense line, in a fixed order.
QString expenseSnapshot(TDataModule1 &db)
{
    // Sorting on 定单号, 支出类别 and 金额 gives the same text for the same rows, so before and after
    // snapshots compare equal only when nothing was written.
    return snapshot(db, {u"select * from dingdanzhichufeiyongbiao order by 定单号, 支出类别, 金额"_s});
}

} // namespace

class TestFrmzhichu : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TFrmzhichu> m_window;

    TFrmzhichu &window() { return *m_window; }
    TDataModule1 &db() { return m_ui->db(); }
    QTableView *orders() { return child<QTableView>(window(), u"dbgrd1"_s); }
    QTableView *lines() { return child<QTableView>(window(), u"dbgrd2"_s); }
    QLineEdit *edit(const QString &name) { return child<QLineEdit>(window(), name); }
    QPushButton *submit() { return child<QPushButton>(window(), u"btn4"_s); }
    // The text stays empty while no order, or only a row without a number, is chosen.
    QString total() { return child<QLabel>(window(), u"lbl12"_s)->text(); }
    QStringList messages() const { return m_ui->prompter.messages; }

    void show() { m_ui->show(m_window); }
    // Fills the entry fields as the user types them.
    void enter(const QString &kind, const QString &amount, const QString &handler, const QString &remark)
    {
        // setText does not go through key handling, so the amount field's keyboard filter is
        // bypassed. That lets the refusal tests submit amounts such as 1.2.3, which typing could
        // not produce.
        edit(u"edtlx"_s)->setText(kind);
        edit(u"edtje"_s)->setText(amount);
        edit(u"edtjbr"_s)->setText(handler);
        edit(u"edtbz"_s)->setText(remark);
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(Shop));
        const OrderRow order{.shop = Shop, .state = u"生效"_s, .groom = u"张伟"_s, .bride = u"王芳"_s};
        // The wedding dates order the grid as 8, 9, the numberless row, then 7, as
        // showingListsTheShopsOrders checks. Order 8 has a March date and order 9 an April one.
        addOrder(db(), {.orderNo = 7, .wedding = QDate(2026, 10, 1)}, order);
        addOrder(db(), {.orderNo = 8, .wedding = QDate(2026, 3, 31)}, order);
        addOrder(db(), {.orderNo = 9, .wedding = QDate(2026, 4, 1)}, order);
        // An order without a number; choosing it must count as choosing nothing.
        addOrder(db(), {.orderNo = NullValue, .wedding = QDate(2026, 6, 1)}, order);
        addOrder(db(), {.orderNo = 20, .shop = u"02"_s, .wedding = QDate(2026, 1, 1)}, order);
        const ExpenseRow allocated{.orderNo = 7, .day = QDate(2026, 4, 1), .shop = Shop};
        // The amounts 0.1, 120.5 and 0.2 have no exact binary form, and the label must still show
        // their sum as 120.8.
        addExpense(db(), {.kind = u"花材支出"_s, .category = u"B鲜花"_s, .name = u"玫瑰"_s, .amount = u"0.1"_s},
                   allocated);
        addExpense(db(), {.kind = u"耗材支出"_s, .category = u"A布置"_s, .name = u"彩带"_s, .amount = u"120.5"_s},
                   allocated);
        addExpense(db(), {.kind = u"人员支出"_s, .category = u"主持人"_s, .name = u"张三"_s, .amount = u"0.2"_s},
                   allocated);
    }
    void cleanup()
    {
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    // The shop's orders by wedding date; nothing chosen, so no lines and no total yet.
    void showingListsTheShopsOrders()
    {
        show();
        QCOMPARE(window().windowTitle(), u"支出明细"_s);
        // Showing the window checks the connection once; a submit checks it again, which brings
        // the count to 2 in addingALineShowsItAndItsTotal.
        QCOMPARE(m_ui->plumbing.connectionChecks, 1);
        QCOMPARE(qobject_cast<QGroupBox *>(orders()->parentWidget())->title(), u"定单信息"_s);
        QCOMPARE(qobject_cast<QGroupBox *>(lines()->parentWidget())->title(), u"支出信息"_s);
        QCOMPARE(child<QLabel>(window(), u"Label2"_s)->text(), u"增加支出费用"_s);
        QCOMPARE(submit()->text(), u"提交"_s);
        // The amount field starts at 0, which the submit would refuse.
        QCOMPARE(edit(u"edtje"_s)->text(), u"0"_s);
        QCOMPARE(orders()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(lines()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(column(orders(), u"定单号"_s), (QStringList{u"8"_s, u"9"_s, u""_s, u"7"_s}));
        QCOMPARE(lines()->model()->rowCount(), 0);
        QCOMPARE(total(), u""_s);
        QVERIFY(messages().isEmpty());
    }

    // Rows are painted by the quarter of their wedding date: March and April differ.
    void ordersArePaintedBySeason()
    {
        show();
        auto *painter = qobject_cast<RowPainter *>(orders()->itemDelegate());
        QVERIFY(painter);
        QCOMPARE(painter->style(), RowPainter::Style::Season);
        const QAbstractItemModel *model = orders()->model();
        // Row 0 is order 8 and row 1 is order 9. Their dates are a day apart but fall in different
        // quarters, so the background colours must differ.
        const RowPainter::Colours march = RowPainter::coloursFor(painter->style(), model->index(0, 0), false);
        const RowPainter::Colours april = RowPainter::coloursFor(painter->style(), model->index(1, 0), false);
        QVERIFY(march.background);
        QVERIFY(april.background);
        QVERIFY(*march.background != *april.background);
    }

    // Choosing an order, by click or with the keyboard, shows its lines and their exact total;
    // an order without lines shows 0, never the total of the order chosen before.
    void choosingAnOrderShowsItsLinesAndTotal()
    {
        show();
        clickRow(orders(), u"定单号"_s, u"7"_s);
        // Lines are listed by the text of 支出类别 in ascending order.
        QCOMPARE(column(lines(), u"支出类别"_s), (QStringList{u"人员支出"_s, u"耗材支出"_s, u"花材支出"_s}));
        QCOMPARE(column(lines(), u"名称"_s), (QStringList{u"张三"_s, u"彩带"_s, u"玫瑰"_s}));
        QCOMPARE(total(), u"费用总计：120.8 元"_s);

        clickRow(orders(), u"定单号"_s, u"8"_s);
        QCOMPARE(lines()->model()->rowCount(), 0);
        // An order without lines shows a total of 0, not the 120.8 of the order chosen before.
        QCOMPARE(total(), u"费用总计：0 元"_s);

        clickRow(orders(), u"定单号"_s, u"7"_s);
        clickRow(orders(), u"定单号"_s, u""_s);
        QCOMPARE(lines()->model()->rowCount(), 0);
        // A row without a number clears both the lines and the total instead of showing zero.
        QCOMPARE(total(), u""_s);

        // Up from the row without a number reaches order 9.
        orders()->setFocus();
        // Moving with the arrow keys updates the lines and the total just as a click does. Up from
        // the numberless row reaches order 9, and two Downs return to the numberless row and then
        // to order 7.
        QTest::keyClick(orders(), Qt::Key_Up);
        QCOMPARE(total(), u"费用总计：0 元"_s);
        QTest::keyClick(orders(), Qt::Key_Down);
        QCOMPARE(total(), u""_s);
        QTest::keyClick(orders(), Qt::Key_Down);
        QCOMPARE(total(), u"费用总计：120.8 元"_s);
        QVERIFY(messages().isEmpty());
    }

    // The line is written for the chosen order, listed by type, counted in the total at once;
    // the fields keep their texts.
    void addingALineShowsItAndItsTotal()
    {
        show();
        clickRow(orders(), u"定单号"_s, u"7"_s);
        enter(u"交通费"_s, u"250"_s, u"李四"_s, u"打车"_s);
        submit()->click();
        QVERIFY(messages().isEmpty());
        QCOMPARE(m_ui->plumbing.connectionChecks, 2);
        // The fields the form does not offer are written empty. 门店编号 comes from the current shop
        // and 日期 is filled without user input.
        QCOMPARE(
            rows(db(), u"select * from dingdanzhichufeiyongbiao where 支出类别 = :kind"_s, {{u"kind"_s, u"交通费"_s}}),
            (QList<Row>{Row{{u"定单号"_s, u"7"_s},
                            {u"支出类别"_s, u"交通费"_s},
                            {u"分类"_s, u""_s},
                            {u"名称"_s, u""_s},
                            {u"数量"_s, u""_s},
                            {u"金额"_s, u"250"_s},
                            {u"经办人"_s, u"李四"_s},
                            {u"日期"_s, u"2026-05-01"_s},
                            {u"门店编号"_s, Shop},
                            {u"备注"_s, u"打车"_s},
                            {u"付款金额"_s, u""_s}}}));
        // The new line's kind sorts before the others, so it is listed first.
        QCOMPARE(column(lines(), u"支出类别"_s),
                 (QStringList{u"交通费"_s, u"人员支出"_s, u"耗材支出"_s, u"花材支出"_s}));
        // 120.8 plus the new 250 gives 370.8.
        QCOMPARE(total(), u"费用总计：370.8 元"_s);
        QCOMPARE(edit(u"edtlx"_s)->text(), u"交通费"_s);
        QCOMPARE(edit(u"edtje"_s)->text(), u"250"_s);
        QCOMPARE(edit(u"edtjbr"_s)->text(), u"李四"_s);
        QCOMPARE(edit(u"edtbz"_s)->text(), u"打车"_s);
    }

    // Enter moves through the fields and, in 备注, submits; the amount takes only digits and points.
    void enterMovesOnAndSubmits()
    {
        show();
        // QApplication::focusWidget reports only the active window's focus, so the key presses
        // below need this window to be active.
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        clickRow(orders(), u"定单号"_s, u"8"_s);
        edit(u"edtlx"_s)->setFocus();
        edit(u"edtlx"_s)->setText(u"杂费"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(u"edtje"_s));
        edit(u"edtje"_s)->clear();
        // The letters and the minus sign are dropped as they are typed, leaving 120.
        QTest::keyClicks(edit(u"edtje"_s), u"1a2-0"_s);
        QCOMPARE(edit(u"edtje"_s)->text(), u"120"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(u"edtjbr"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), edit(u"edtbz"_s));
        // Nothing has been written yet: only Return in 备注 submits.
        QCOMPARE(rowsOf(db(), u"dingdanzhichufeiyongbiao"_s, 8), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(messages().isEmpty());
        QCOMPARE(value(db(), u"select 金额 from dingdanzhichufeiyongbiao where 定单号 = 8 and 支出类别 = '杂费'"_s),
                 u"120"_s);
        QCOMPARE(total(), u"费用总计：120 元"_s);
    }

    // Refused before anything is written: no order chosen, a row without a number, a bad amount.
    void refusedAddsWriteNothing_data()
    {
        // The value "-" means no row is clicked at all.
        QTest::addColumn<QString>("chosen"); // 定单号 of the row clicked; "-" clicks none
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing chosen") << u"-"_s << u"250"_s << Expenses::NoOrderChosen;
        // A row without a number gets the same refusal as no choice at all.
        QTest::newRow("row without a number") << u""_s << u"250"_s << Expenses::NoOrderChosen;
        QTest::newRow("zero") << u"7"_s << u"0"_s << Expenses::AmountInvalid;
        // Only whole amounts above zero go through: a decimal is refused even though the filter
        // accepts points.
        QTest::newRow("decimal") << u"7"_s << u"12.5"_s << Expenses::AmountInvalid;
        QTest::newRow("empty") << u"7"_s << u""_s << Expenses::AmountInvalid;
        QTest::newRow("two points") << u"7"_s << u"1.2.3"_s << Expenses::AmountInvalid;
    }
    void refusedAddsWriteNothing()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        show();
        if (chosen != u"-"_s)
            clickRow(orders(), u"定单号"_s, chosen);
        const QString before = expenseSnapshot(db());
        const QString shownTotal = total();
        enter(u"交通费"_s, amount, u"李四"_s, u""_s);
        submit()->click();
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(expenseSnapshot(db()), before);
        QCOMPARE(total(), shownTotal);
        // Before this window refused it, such a line went to order 1.
        QCOMPARE(rowsOf(db(), u"dingdanzhichufeiyongbiao"_s, 1), 0);
    }

    // The chosen order was deleted on another workstation: nothing is written, and the list
    // shows what is left.
    void addingToAnOrderDeletedMeanwhileIsRefused()
    {
        show();
        clickRow(orders(), u"定单号"_s, u"7"_s);
        // The order is deleted directly after the click, standing in for a deletion made on
        // another workstation.
        QVERIFY(execute(db(), u"delete from dingdanbiao where 定单号 = 7"_s));
        const QString before = expenseSnapshot(db());
        enter(u"交通费"_s, u"250"_s, u"李四"_s, u""_s);
        submit()->click();
        QCOMPARE(messages(), QStringList{Expenses::OrderGone});
        QCOMPARE(expenseSnapshot(db()), before);
        // After the refusal the order grid is queried again, and nothing stays chosen, so the
        // total is blank and a second submit is refused as having no order.
        QCOMPARE(column(orders(), u"定单号"_s), (QStringList{u"8"_s, u"9"_s, u""_s}));
        QCOMPARE(total(), u""_s);
        submit()->click();
        QCOMPARE(messages().last(), Expenses::NoOrderChosen);
    }

    // A write the database refuses: its message, nothing written, and the next try goes in.
    void failedWriteCanBeTriedAgain()
    {
        show();
        clickRow(orders(), u"定单号"_s, u"8"_s);
        enter(u"交通费"_s, u"250"_s, u"李四"_s, u""_s);
        const QString before = expenseSnapshot(db());
        // Renaming the table makes the insert fail; it is renamed back before the snapshot and the
        // retry.
        QVERIFY(execute(db(), u"alter table dingdanzhichufeiyongbiao rename to zhichu_away"_s));
        submit()->click();
        QVERIFY(execute(db(), u"alter table zhichu_away rename to dingdanzhichufeiyongbiao"_s));
        QCOMPARE(messages(), QStringList{DataProcessingError});
        QCOMPARE(expenseSnapshot(db()), before);
        submit()->click();
        // The retry adds no message, writes one line for order 8, and the total shows it.
        QCOMPARE(messages().size(), 1);
        QCOMPARE(rowsOf(db(), u"dingdanzhichufeiyongbiao"_s, 8), 1);
        QCOMPARE(total(), u"费用总计：250 元"_s);
    }
};

QTEST_MAIN(TestFrmzhichu)
#include "tst_frmzhichu.moc"
