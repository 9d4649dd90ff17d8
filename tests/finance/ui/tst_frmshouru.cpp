/*
 * Drives the 收入登记 window, TFrmShouru, through its widgets over the payments table huankuanbiao.
 * The window lists the current shop's orders and shows the chosen order's signed, paid and owed
 * amounts. It registers a 补交款 payment typed into the amount box. init() sets shop 01 and adds
 * three orders: 40001 open with 500 of 1000 paid, 40002 settled, and 40003 open in shop 02.
 * Several tests change the table behind the window's back, as another workstation would, and
 * expect each payment to be judged against the amounts in the table. cleanup() reads the
 * prompter's script problems before the context is freed and checks them last.
 */
#include "DbRows.h"
#include "GridDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"

#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/SharedDataset.h"
#include "data/ui/RowPainter.h"
#include "data/ui/SystemColours.h"
#include "finance/Payments.h"
#include "finance/ui/TFrmShouru.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shop 01 is set as the current shop in init(), so 40003, of shop 02, never appears in the order
// list.
const QString Shop = u"01"_s;
const QString Open = PaymentState::Open;
const QString Settled = PaymentState::Settled;

// The 状态 of each payment row of the order, sorted.
QStringList statesOf(TDataModule1 &db, qint64 orderNo)
{
    QStringList states;
    // The rows are sorted because the query has no order, and the comparisons are against sorted
    // lists.
    for (const Row &row : rows(db, u"select 状态 from huankuanbiao where 定单号=:o"_s, {{u"o"_s, orderNo}}))
        states << row.value(u"状态"_s).toString();
    states.sort();
    return states;
}

QString paymentSnapshot(TDataModule1 &db)
{
    // The whole table, in a fixed order, is compared before and after refused or failed payments
    // to show that nothing was written.
    return snapshot(db, {u"select * from huankuanbiao order by 定单号, 收款日期, 交款金额, 门店编号"_s});
}

} // namespace

class TestFrmShouru : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TFrmShouru> m_window;

    // Every accessor reaches its widget through window(), so each test calls show() before using
    // any of them.
    TFrmShouru &window() { return *m_window; }
    TDataModule1 &db() { return m_ui->db(); }
    QTableView *orders() { return child<QTableView>(window(), u"dbgrd2"_s); }
    QTableView *payments() { return child<QTableView>(window(), u"dbgrd1"_s); }
    QLineEdit *edit(const QString &name) { return child<QLineEdit>(window(), name); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    QRadioButton *radio(const QString &name) { return child<QRadioButton>(window(), name); }
    QLineEdit *amountBox() { return edit(u"edthkje"_s); }
    QPushButton *payButton() { return button(u"btn1"_s); }
    // 新郎, 新娘, 婚礼日期, 签单金额, 已交金额, 未付金额, 还款金额.
    QStringList details()
    {
        QStringList out;
        for (const QString &name :
             {u"edtxl"_s, u"edtxn"_s, u"edthlrq"_s, u"edtqdje"_s, u"edtyfje"_s, u"edtqk"_s, u"edthkje"_s})
            out << edit(name)->text();
        return out;
    }

    // Shows the window and waits for the list it reads once it is on the screen.
    void show()
    {
        m_ui->show(m_window);
        QTRY_VERIFY(orders()->model()->rowCount() > 0);
    }
    void open(const QString &orderNo) { clickRow(orders(), u"定单号"_s, orderNo, true); }
    void type(const QString &amount)
    {
        // Clearing first makes the typed text replace the box's content. keyClicks goes through
        // the box's key filter, unlike setText.
        amountBox()->clear();
        QTest::keyClicks(amountBox(), amount);
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(Shop));
        // Every order in init() starts with one deposit received on 2026-04-01 in shop 01.
        const PaymentRow deposit{.kind = PaymentKind::Deposit, .received = QDate(2026, 4, 1), .shop = Shop};
        // Numbered beyond 32767, as orders are.
        addPayment(db(),
                   {.orderNo = 40001,
                    .groom = u"张三"_s,
                    .bride = u"李梅"_s,
                    .wedding = QDate(2026, 6, 1),
                    .signedAmount = 1000,
                    .amount = 500,
                    .state = Open},
                   deposit);
        addPayment(db(),
                   {.orderNo = 40002,
                    .groom = u"王五"_s,
                    .bride = u"赵丽"_s,
                    .wedding = QDate(2026, 7, 1),
                    .signedAmount = 300,
                    .amount = 300,
                    .state = Settled},
                   deposit);
        // 40003 also has the groom 张三, so the groom search must still leave it out as another
        // shop's order.
        addPayment(db(),
                   {.orderNo = 40003,
                    .groom = u"张三"_s,
                    .bride = u"孙红"_s,
                    .wedding = QDate(2026, 6, 2),
                    .signedAmount = 800,
                    .amount = 100,
                    .shop = u"02"_s,
                    .state = Open},
                   deposit);
    }
    void cleanup()
    {
        m_window.reset();
        // The prompter is a member of m_ui, so its problems are read before m_ui is reset.
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        // The script is checked only after both objects are freed, so a failure here still leaves
        // nothing alive for the next test.
        ZUVA_VERIFY_SCRIPT(script);
    }

    // The window opens with the shop's orders listed and nothing chosen.
    void showingListsTheShopsOrders()
    {
        show();
        QCOMPARE(window().windowTitle(), u"收入登记"_s);
        const QList<std::pair<QString, QString>> captions{{u"rdball"_s, u"全部"_s},
                                                          {u"rbddh"_s, u"定单号"_s},
                                                          {u"rbxlxm"_s, u"新郎姓名"_s},
                                                          {u"rbxnxm"_s, u"新娘姓名"_s},
                                                          {u"rbrq"_s, u"按日期"_s}};
        for (const auto &[name, caption] : captions)
            QCOMPARE(radio(name)->text(), caption);
        QVERIFY(radio(u"rdball"_s)->isChecked());
        QCOMPARE(button(u"btn4"_s)->text(), u"查询"_s);
        QCOMPARE(payButton()->text(), u"确认还款"_s);
        QCOMPARE(child<QLabel>(window(), u"lblto"_s)->text(), u"->"_s);
        QCOMPARE(orders()->parentWidget()->property("title").toString(), u"定单信息"_s);
        QCOMPARE(payments()->parentWidget()->property("title").toString(), u"付款条目"_s);
        QCOMPARE(amountBox()->parentWidget()->property("title").toString(), u"还款信息"_s);
        for (const QString &name : {u"edtxl"_s, u"edtxn"_s, u"edthlrq"_s, u"edtqdje"_s, u"edtyfje"_s, u"edtqk"_s})
            QVERIFY2(edit(name)->isReadOnly(), qPrintable(name));
        QVERIFY(!amountBox()->isReadOnly());
        // The order numbers used here exceed 32767. A QSpinBox's default maximum of 99 would not
        // reach 40001.
        QVERIFY(child<QSpinBox>(window(), u"edtddbh"_s)->maximum() > 40001);
        for (const QString &name : {u"dtpbegin"_s, u"dtpend"_s})
            QCOMPARE(child<QDateEdit>(window(), name)->date(), m_ui->clock.today());
        QCOMPARE(qobject_cast<SharedDataset *>(orders()->model())->name(), u"qryhuankuan"_s);
        QCOMPARE(qobject_cast<SharedDataset *>(payments()->model())->name(), u"qryhkb"_s);
        QCOMPARE(qobject_cast<RowPainter *>(orders()->itemDelegate())->style(), RowPainter::Style::OpenState);
        QCOMPARE(qobject_cast<RowPainter *>(payments()->itemDelegate())->style(), RowPainter::Style::Alternating);

        // Only shop 01's orders are listed: 40001, wedding June 1, before 40002, wedding July 1.
        QCOMPARE(column(orders(), u"定单号"_s), (QStringList{u"40001"_s, u"40002"_s}));
        QVERIFY(orders()->isEnabled());
        // With no order chosen, the text fields are empty and the four amount fields show 0.
        QCOMPARE(details(), (QStringList{u""_s, u""_s, u""_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
        QVERIFY(!payButton()->isEnabled());
        QVERIFY(m_ui->plumbing.connectionChecks >= 2);
        QVERIFY(m_ui->prompter.messages.isEmpty());

        // The open order is sky blue, the settled one is not.
        const QModelIndex open = orders()->model()->index(0, 0);
        const QModelIndex settled = orders()->model()->index(1, 0);
        // coloursFor is static and is given the model indexes. Row 0 is the open 40001, which gets
        // the sky-blue background.
        QCOMPARE(RowPainter::coloursFor(RowPainter::Style::OpenState, open, false).background, SystemColours::skyBlue);
        QVERIFY(RowPainter::coloursFor(RowPainter::Style::OpenState, settled, false).paintsNormally());
    }

    // Paying part, then the rest: after each payment the list is read again and the order shown
    // again with its new amounts.
    void payingPartThenTheRest()
    {
        show();
        open(u"40001"_s);
        // Owed is 1000 signed minus 500 paid, which is 500. The amount box starts empty.
        QCOMPARE(details(), (QStringList{u"张三"_s, u"李梅"_s, u"2026-06-01"_s, u"1000"_s, u"500"_s, u"500"_s, u""_s}));
        QCOMPARE(column(payments(), u"交款类型"_s), QStringList{PaymentKind::Deposit});
        QVERIFY(payButton()->isEnabled());

        type(u"200"_s);
        payButton()->click();
        // A single payment shows exactly one message.
        QCOMPARE(m_ui->prompter.messages, QStringList{Payments::Registered});
        // After the payment, the list is read again and the same order is selected, with focus
        // back on the order list.
        QCOMPARE(orders()->currentIndex().row(), 0);
        QVERIFY(orders()->selectionModel()->isRowSelected(0, {}));
        QVERIFY(orders()->hasFocus());
        // Paying 200 raises the paid amount from 500 to 700 and lowers the owed amount to 300.
        QCOMPARE(details(), (QStringList{u"张三"_s, u"李梅"_s, u"2026-06-01"_s, u"1000"_s, u"700"_s, u"300"_s, u""_s}));
        QCOMPARE(column(payments(), u"交款类型"_s), (QStringList{PaymentKind::Deposit, u"补交款"_s}));
        QCOMPARE(column(payments(), u"收款日期"_s), (QStringList{u"2026-04-01"_s, u"2026-05-01"_s}));
        // A partial payment leaves every row of the order open.
        QCOMPARE(statesOf(db(), 40001), (QStringList{Open, Open}));
        QVERIFY(payButton()->isEnabled());

        // Enter after the amount pays it.
        type(u"300"_s);
        QTest::keyClick(amountBox(), Qt::Key_Return);
        QCOMPARE(m_ui->prompter.messages, (QStringList{Payments::Registered, Payments::Registered}));
        // Paying the remaining 300 sets all three rows of the order to settled, including the
        // deposit.
        QCOMPARE(statesOf(db(), 40001), (QStringList{Settled, Settled, Settled}));
        QCOMPARE(details(), (QStringList{u"张三"_s, u"李梅"_s, u"2026-06-01"_s, u"1000"_s, u"1000"_s, u"0"_s, u""_s}));
        // Both listed orders now show settled, so the settled order loses its open colouring.
        QCOMPARE(column(orders(), u"状态"_s), (QStringList{Settled, Settled}));
        QVERIFY(!payButton()->isEnabled());
        // Both payments were written as 补交款 in shop 01 with an empty 经办人.
        QCOMPARE(value(db(),
                       u"select count(*) from huankuanbiao where 交款类型='补交款' and 经办人='' and 门店编号=:s"_s,
                       {{u"s"_s, Shop}}),
                 u"2"_s);
    }

    // After a payment the window comes back to the order, also when the list has moved.
    void afterAPaymentTheOrderIsShownAgain()
    {
        show();
        open(u"40002"_s);
        // A settled order owes nothing, so the pay button stays disabled.
        QVERIFY(!payButton()->isEnabled()); // settled
        open(u"40001"_s);
        // Meanwhile another workstation registers an order with an earlier wedding.
        addPayment(db(), {.orderNo = 40010,
                          .wedding = QDate(2026, 1, 1),
                          .signedAmount = 10,
                          .kind = u"定金"_s,
                          .amount = 5,
                          .received = QDate(2026, 4, 1),
                          .shop = Shop,
                          .state = Open});
        type(u"100"_s);
        payButton()->click();
        // The list read after the payment puts 40010 first, yet the window reselects 40001 at its
        // new row 1.
        QCOMPARE(column(orders(), u"定单号"_s), (QStringList{u"40010"_s, u"40001"_s, u"40002"_s}));
        QCOMPARE(orders()->currentIndex().row(), 1);
        // 500 owed less the 100 paid leaves 400.
        QCOMPARE(edit(u"edtqk"_s)->text(), u"400"_s);
    }

    void refusedAmountsWriteNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted"); // not through the key filter
        QTest::addColumn<QString>("message");
        // Zero with or without cents counts as no amount.
        QTest::newRow("nothing") << u""_s << false << Payments::AmountMissing;
        QTest::newRow("zero") << u"0"_s << false << Payments::AmountMissing;
        QTest::newRow("zero with cents") << u"0.00"_s << false << Payments::AmountMissing;
        // Two points pass the key filter but are not a number.
        QTest::newRow("two points") << u"1.2.3"_s << false << Payments::AmountInvalid;
        // These rows are set with setText, which skips the key filter, so the payment check must
        // reject them itself.
        QTest::newRow("negative, pasted") << u"-5"_s << true << Payments::AmountInvalid;
        QTest::newRow("letters, pasted") << u"abc"_s << true << Payments::AmountInvalid;
        QTest::newRow("exponent, pasted") << u"1e9"_s << true << Payments::AmountInvalid;
        // One cent over the 500 owed is refused.
        QTest::newRow("a cent too much") << u"500.01"_s << false << Payments::AmountTooLarge;
    }
    void refusedAmountsWriteNothing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(QString, message);
        show();
        open(u"40001"_s);
        const QString before = paymentSnapshot(db());
        if (pasted)
            amountBox()->setText(typed);
        else
            type(typed);
        // The text reached the box unchanged, so the refusal comes from the payment check, not
        // from the key filter.
        QCOMPARE(amountBox()->text(), typed);
        payButton()->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{message});
        QCOMPARE(paymentSnapshot(db()), before);
        // After a refusal, focus returns to the amount box and the owed amount is unchanged.
        QVERIFY(amountBox()->hasFocus());
        QCOMPARE(edit(u"edtqk"_s)->text(), u"500"_s);
        // What is owed is accepted.
        type(u"500"_s);
        payButton()->click();
        QCOMPARE(m_ui->prompter.messages.last(), Payments::Registered);
        QCOMPARE(statesOf(db(), 40001), (QStringList{Settled, Settled}));
    }

    // The amount box takes digits, "." and Backspace only.
    void theAmountBoxTakesDigitsAndAPoint()
    {
        show();
        // The letters and the minus sign are dropped as they are typed, leaving 12.5.
        type(u"a1-2.5x"_s);
        QCOMPARE(amountBox()->text(), u"12.5"_s);
        QTest::keyClick(amountBox(), Qt::Key_Backspace);
        QCOMPARE(amountBox()->text(), u"12."_s);
    }

    // An order paid beyond its signed amount (lowered since): it owes a negative amount, is
    // reopened and takes no payment.
    void anOverpaidOrderIsReopened()
    {
        // The signed amount of 40002 is lowered to 200 while 300 is already paid.
        addOrder(db(), {.orderNo = 40002, .shop = Shop, .state = OrderState::Effective, .signedAmount = 200});
        show();
        // The stored state stays settled until the order is opened. Opening it recomputes what is
        // owed.
        QCOMPARE(statesOf(db(), 40002), QStringList{Settled});
        open(u"40002"_s);
        // 200 signed minus 300 paid gives an owed amount of -100.
        QCOMPARE(details().mid(3, 3), (QStringList{u"200"_s, u"300"_s, u"-100"_s}));
        QCOMPARE(statesOf(db(), 40002), QStringList{Open});
        QVERIFY(payButton()->isEnabled());
        const QString before = paymentSnapshot(db());
        type(u"1"_s);
        // The button is enabled, but any positive amount exceeds the negative owed amount and is
        // refused.
        payButton()->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{Payments::AmountTooLarge});
        QCOMPARE(paymentSnapshot(db()), before);
    }

    // Another workstation took a payment after the order was opened here: the payment is judged
    // against what the order owes now, and the window shows it.
    void aPaymentTakenElsewhereMeanwhileCounts()
    {
        show();
        open(u"40001"_s);
        QCOMPARE(edit(u"edtqk"_s)->text(), u"500"_s);
        // The 300 taken in shop 02 raises the paid amount to 800, so only 200 is still owed.
        addPayment(db(), {.orderNo = 40001,
                          .signedAmount = 1000,
                          .kind = u"补交款"_s,
                          .amount = 300,
                          .received = QDate(2026, 4, 30),
                          .shop = u"02"_s,
                          .state = Open});
        const QString before = paymentSnapshot(db());
        type(u"500"_s);
        payButton()->click();
        // The window still shows 500 owed, but 500 is judged against the 200 in the table and
        // refused.
        QCOMPARE(m_ui->prompter.messages, QStringList{Payments::AmountTooLarge});
        QCOMPARE(paymentSnapshot(db()), before);
        // The refusal also brings the window's paid and owed amounts up to date: 800 and 200.
        QCOMPARE(details().mid(4, 2), (QStringList{u"800"_s, u"200"_s}));
        type(u"200"_s);
        payButton()->click();
        QCOMPARE(m_ui->prompter.messages.last(), Payments::Registered);
        // Paying the 200 settles all three rows, including the one taken in the other shop.
        QCOMPARE(statesOf(db(), 40001), (QStringList{Settled, Settled, Settled}));
        QVERIFY(!payButton()->isEnabled());
    }

    // The order and its payments were deleted on another workstation after it was opened.
    void payingAnOrderDeletedMeanwhileSaysSo()
    {
        show();
        open(u"40001"_s);
        // All rows of 40001 are removed after the order was opened.
        QVERIFY(execute(db(), u"delete from huankuanbiao where 定单号 = 40001"_s));
        type(u"100"_s);
        payButton()->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{Payments::OrderGone});
        // The refused payment adds no row for the vanished order.
        QCOMPARE(rowsOf(db(), u"huankuanbiao"_s, 40001), 0);
        // The list is read again and no longer holds 40001, so the pay button is disabled.
        QCOMPARE(column(orders(), u"定单号"_s), QStringList{u"40002"_s});
        QVERIFY(!payButton()->isEnabled());
    }

    // A failed write leaves the payments as they were and can be tried again.
    void aFailedPaymentCanBeTriedAgain()
    {
        show();
        open(u"40001"_s);
        const QString before = paymentSnapshot(db());
        // Renaming the table makes the payment insert fail.
        QVERIFY(execute(db(), u"alter table huankuanbiao rename to huankuanbiao_away"_s));
        type(u"100"_s);
        payButton()->click();
        // The table is renamed back before the snapshot, which reads it, and before the retry.
        QVERIFY(execute(db(), u"alter table huankuanbiao_away rename to huankuanbiao"_s));
        QCOMPARE(m_ui->prompter.messages, QStringList{DataProcessingError});
        QCOMPARE(paymentSnapshot(db()), before);
        // The typed amount is kept, so the same click can be tried again.
        QCOMPARE(amountBox()->text(), u"100"_s);
        payButton()->click();
        QCOMPARE(m_ui->prompter.messages.last(), Payments::Registered);
    }

    // A search without hits empties both grids and disables the order list until the next one.
    void aSearchWithoutHitsEmptiesTheGrids()
    {
        show();
        open(u"40001"_s);
        QCOMPARE(payments()->model()->rowCount(), 1);
        auto *number = child<QSpinBox>(window(), u"edtddbh"_s);
        // 40003 belongs to shop 02, so searching for its number finds nothing here.
        number->setValue(40003); // another shop's order
        // Changing the number selects the order-number criterion by itself.
        QVERIFY(radio(u"rbddh"_s)->isChecked());
        button(u"btn4"_s)->click();
        QCOMPARE(orders()->model()->rowCount(), 0);
        QCOMPARE(payments()->model()->rowCount(), 0);
        QVERIFY(!orders()->isEnabled());
        // The detail fields return to their empty state, as at start-up.
        QCOMPARE(details(), (QStringList{u""_s, u""_s, u""_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
        QVERIFY(!payButton()->isEnabled());

        number->setValue(40001);
        // Return in the number box runs the search, as the 查询 button does.
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(column(orders(), u"定单号"_s), QStringList{u"40001"_s});
        QVERIFY(orders()->isEnabled());
    }

    void searchingByNameAndDate_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");
        // 张 matches the grooms of 40001 and 40003, but only the shop's own order is listed.
        QTest::newRow("groom") << u"rbxlxm"_s << u"edtxlxm"_s << u"张"_s << QStringList{u"40001"_s};
        QTest::newRow("bride") << u"rbxnxm"_s << u"edtxnxm"_s << u"赵"_s << QStringList{u"40002"_s};
        // The % is matched literally and no bride's name contains it.
        QTest::newRow("percent sign") << u"rbxnxm"_s << u"edtxnxm"_s << u"%"_s << QStringList{};
        // June 2026 takes in 40001 (June 1) but not 40002 (July 1); 40003 (June 2) is another
        // shop's.
        QTest::newRow("wedding dates") << u"rbrq"_s << QString() << QString() << QStringList{u"40001"_s};
    }
    void searchingByNameAndDate()
    {
        QFETCH(QString, criterion);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, listed);
        show();
        radio(criterion)->setChecked(true);
        if (!field.isEmpty())
            edit(field)->setText(text);
        // The date range is set for every row. The bride search still lists 40002, dated July, so
        // name searches ignore the dates.
        child<QDateEdit>(window(), u"dtpbegin"_s)->setDate(QDate(2026, 6, 1));
        child<QDateEdit>(window(), u"dtpend"_s)->setDate(QDate(2026, 6, 30));
        button(u"btn4"_s)->click();
        QCOMPARE(column(orders(), u"定单号"_s), listed);
    }

    // Enter on the order list opens the order; moving through the payments with the keyboard
    // shows each one's order.
    void theKeyboardOpensOrdersAndPayments()
    {
        // This second payment makes 600 paid, so 400 is owed once the order is opened.
        addPayment(db(), {.orderNo = 40001,
                          .groom = u"张三"_s,
                          .bride = u"李梅"_s,
                          .signedAmount = 1000,
                          .kind = u"补交款"_s,
                          .amount = 100,
                          .received = QDate(2026, 4, 9),
                          .shop = Shop,
                          .state = Open});
        show();
        orders()->setFocus();
        orders()->setCurrentIndex(orders()->model()->index(0, 0));
        // Return on the current row of the order list opens that order.
        QTest::keyClick(orders(), Qt::Key_Return);
        QCOMPARE(edit(u"edtqk"_s)->text(), u"400"_s);
        QCOMPARE(payments()->model()->rowCount(), 2);
        // Another workstation takes a payment; the next row shown reads the paid amount again.
        addPayment(db(), {.orderNo = 40001,
                          .signedAmount = 1000,
                          .kind = u"补交款"_s,
                          .amount = 400,
                          .received = QDate(2026, 4, 10),
                          .shop = u"02"_s,
                          .state = Open});
        payments()->setFocus();
        // Moving to the next payment row reads the paid amount again, so the owed amount drops to
        // 0 and the button is disabled.
        QTest::keyClick(payments(), Qt::Key_Down);
        QCOMPARE(edit(u"edtqk"_s)->text(), u"0"_s);
        QVERIFY(!payButton()->isEnabled());
    }
};

// QTEST_MAIN creates a QApplication here, because the window's widgets need one.
QTEST_MAIN(TestFrmShouru)
#include "tst_frmshouru.moc"
