/*
 * Qt Test suite that drives the effective-order list window through a UiContext that provides the
 * database, the logged-on role, a scripted prompter, a clock and recorders for opened windows and
 * files. init builds a fresh context for each test, with two shops and five orders whose dates,
 * states and names are chosen so that sorting, filtering and escaping show up in the expected
 * order lists. Tests then show the window under a role, act on its named child widgets and compare
 * the grid's 定单号 column, the shared selection and the recorded prompts. cleanup destroys the
 * window before the context, then checks the prompter's script.
 */
#include "DbRows.h"
#include "GridDriver.h"
#include "ModalDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"
#include "Workbook.h"

#include "app/ui/TMainForm.h"
#include "data/RowEditor.h"
#include "orders/ui/TFrmLiushidingdan.h"
#include "orders/ui/TFrmShengXiaoDanChaxun.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The logged-on shop; the default list and role "1" searches stay within it.
const QString Shop = u"01"_s;
// Shop of order 2 only, which appears for role "2" but never for role "1".
const QString OtherShop = u"02"_s;
// Base row for the addOrder calls in init; the fields given per order are added on top, so order 5
// still has the groom 张三 and appears in the groom search.
const OrderRow Order{.shop = Shop, .state = u"生效"_s, .groom = u"张三"_s, .bride = u"李四"_s};
using Shown = std::pair<QString, WindowPlumbing::Showing>;

} // namespace

// Each private slot is one test; the helpers find the window's children by object name, so
// renaming a widget in the form breaks these lookups.
class TestFrmShengXiaoDanChaxun : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Only filled through m_ui->show, so the helpers below are usable only after show() has run.
    std::unique_ptr<TFrmShengXiaoDanChaxun> m_window;

    TFrmShengXiaoDanChaxun &window() { return *m_window; }
    QTableView *grid() { return child<QTableView>(window(), u"dbgrd1"_s); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    // Order numbers in the grid's display order, which is what the sort expectations compare
    // against.
    QStringList listed() { return column(grid(), u"定单号"_s); }
    // Read from the shared state the window writes; "0" is what the tests expect when no order is
    // chosen.
    QString selected() const { return m_ui->state.selectedOrderNo; }

    // The role is logged on before showing, so role-dependent controls such as the delete button
    // are set when the window opens.
    void show(const QString &role)
    {
        m_ui->logOn(role);
        m_ui->show(m_window);
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        // Checks that the context's database is available before any rows are written.
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(Shop));
        TDataModule1 &db = m_ui->db();
        // One fendianbiao row per shop is what gives the shop combo box its count of 2.
        for (const QString &shop : {Shop, OtherShop})
            QVERIFY(RowEditor::append(db, u"fendianbiao"_s).set(u"门店编号"_s, shop).post().ok());
        // Orders 1 and 5 share 2026-06-01, 3 is 06-02, 2 is 05-20 and 4 is 07-01; these dates fix
        // every expected order list below.
        addOrder(db, {.orderNo = 1, .groomPhone = u"13800001111"_s, .wedding = QDate(2026, 6, 1)}, Order);
        addOrder(db,
                 {.orderNo = 2,
                  .shop = OtherShop,
                  .groom = u"王五"_s,
                  .bridePhone = u"13900001111"_s,
                  .wedding = QDate(2026, 5, 20)},
                 Order);
        addOrder(db, {.orderNo = 3, .state = u"预定"_s, .groom = u"张三丰"_s, .wedding = QDate(2026, 6, 2)}, Order);
        addOrder(db,
                 {.orderNo = 4,
                  .state = u"修改"_s,
                  .groom = u"O'Brien"_s,
                  .bride = u"100%真"_s,
                  .bridePhone = u"139%_0"_s,
                  .wedding = QDate(2026, 7, 1)},
                 Order);
        addOrder(db, {.orderNo = 5, .state = u"过期"_s, .wedding = QDate(2026, 6, 1)}, Order);
        // Order 1 gets a row in three related tables so the delete test can tell which ones the
        // deletion removes.
        for (const QString &table : {u"huankuanbiao"_s, u"hetongbiao"_s, u"dingdanshujubiao"_s})
            QVERIFY(RowEditor::append(db, table).set(u"定单号"_s, 1).post().ok());
    }
    void cleanup()
    {
        m_window.reset();
        // Read before m_ui is reset, since the prompter belongs to the context.
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void theMainWindowShowsBothListsFromTheirCommands()
    {
        TMainForm form(m_ui->context);
        TFrmShengXiaoDanChaxun *effective = nullptr;
        // Handles the next modal window of that type; rejecting it lets the click below return.
        onNextModal<TFrmShengXiaoDanChaxun>(this, [&](TFrmShengXiaoDanChaxun *window) {
            effective = window;
            window->reject();
        });
        child<QPushButton>(form, u"spbtnsxgl"_s)->click();
        QVERIFY(effective);
        // The button and the menusxdgl command reach the same window kept in the form's registry.
        QCOMPARE(effective, form.windows().window<TFrmShengXiaoDanChaxun>(u"menusxdgl"_s));
        onNextModal<TFrmShengXiaoDanChaxun>(this, [](TFrmShengXiaoDanChaxun *window) { window->reject(); });
        form.command(u"menusxdgl"_s)->trigger();
        // A second trigger reuses the instance instead of creating another.
        QCOMPARE(form.findChildren<TFrmShengXiaoDanChaxun *>().size(), 1);

        TFrmLiushidingdan *lost = nullptr;
        onNextModal<TFrmLiushidingdan>(this, [&](TFrmLiushidingdan *window) {
            lost = window;
            window->reject();
        });
        form.command(u"menulsdd"_s)->trigger();
        QVERIFY(lost);
        QCOMPARE(lost, form.windows().window<TFrmLiushidingdan>(u"menulsdd"_s));
    }

    void showsItsControlsAndTheShopsOrders()
    {
        // A stale selection that the window is expected to reset to "0" on showing.
        m_ui->state.selectedOrderNo = u"7"_s; // chosen in another window before
        show(u"1"_s);
        QCOMPARE(window().windowTitle(), u"生效单管理"_s);
        const QList<std::pair<QString, QString>> captions{{u"btnselect"_s, u"查询"_s},
                                                          {u"Button2"_s, u"服务明细"_s},
                                                          {u"btndeleteorder"_s, u"删除定单"_s},
                                                          {u"btn2"_s, u"另存为"_s},
                                                          {u"Button1"_s, u"关闭"_s}};
        for (const auto &[name, caption] : captions) {
            QCOMPARE(button(name)->text(), caption);
            QVERIFY2(button(name)->isVisible() && button(name)->isEnabled(), qPrintable(name));
        }
        const QList<std::pair<QString, QString>> criteria{{u"rbddh"_s, u"定单号"_s},       {u"rbxlxm"_s, u"新郎姓名"_s},
                                                          {u"rbxnxm"_s, u"新娘姓名"_s},    {u"rbdh"_s, u"电话"_s},
                                                          {u"rbhlsj"_s, u"婚礼日期"_s},    {u"rbddzt"_s, u"定单状态"_s},
                                                          {u"rballorder"_s, u"全部定单"_s}};
        for (const auto &[name, caption] : criteria) {
            QCOMPARE(child<QRadioButton>(window(), name)->text(), caption);
            QVERIFY2(child<QRadioButton>(window(), name)->isVisible(), qPrintable(name));
        }
        QVERIFY(child<QRadioButton>(window(), u"rballorder"_s)->isChecked());
        for (const QString &name : {u"edtxlxm"_s, u"edtxnxm"_s, u"edtdh"_s, u"dtphlrqf"_s, u"dtphlrqt"_s, u"cbbddzt"_s})
            QVERIFY2(child<QWidget>(window(), name)->isVisible(), qPrintable(name));
        QSpinBox *orderNo = child<QSpinBox>(window(), u"edtddh"_s);
        // The order-number box accepts 1 to 32767 and starts at 1.
        QCOMPARE(orderNo->minimum(), 1);
        QCOMPARE(orderNo->maximum(), 32767);
        QCOMPARE(orderNo->value(), 1);
        QComboBox *state = child<QComboBox>(window(), u"cbbddzt"_s);
        QCOMPARE(state->currentText(), u"生效"_s);
        // Three states, with 生效 first and current.
        QCOMPARE(state->count(), 3);
        QCOMPARE(state->itemText(1), u"修改"_s);
        QCOMPARE(state->itemText(2), u"过期"_s);
        for (const QString &name : {u"dtphlrqf"_s, u"dtphlrqt"_s})
            QCOMPARE(child<QDateEdit>(window(), name)->date(), m_ui->clock.today());
        QComboBox *shop = child<QComboBox>(window(), u"cbbfdbh"_s);
        // For role "1" the shop choice is hidden and disabled but still lists both shops.
        QVERIFY(!shop->isVisible() && !shop->isEnabled());
        QCOMPARE(shop->currentText(), Shop);
        QCOMPARE(shop->count(), 2);
        QCOMPARE(grid()->parentWidget()->property("title").toString(), u"定单条目"_s);

        // The shop's orders that are not reservations, by wedding date, with the couple's phones.
        QCOMPARE(listed(), (QStringList{u"1"_s, u"5"_s, u"4"_s}));
        // Empty strings stand for orders with no phone; order 4's 139%_0 is shown as stored.
        QCOMPARE(column(grid(), u"新郎电话"_s), (QStringList{u"13800001111"_s, QString(), QString()}));
        QCOMPARE(column(grid(), u"新娘电话"_s), (QStringList{QString(), QString(), u"139%_0"_s}));
        QVERIFY(titles(grid()).contains(u"典礼时间"_s) && titles(grid()).contains(u"定单日期"_s));
        // The 7 set earlier was cleared by showing the window.
        QCOMPARE(selected(), u"0"_s);
        // Nothing chosen here yet: 服务明细 opens nothing.
        button(u"Button2"_s)->click();
        // effectiveOrdersShown records each request to open an order as its number and showing
        // mode.
        QVERIFY(m_ui->plumbing.effectiveOrdersShown.isEmpty());
    }

    // Columns are the role, the criterion's radio button, the widget to fill, the text for it and
    // the expected order numbers in list order.
    void searchesByEachCriterion_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // Role "2" sees order 2 of the other shop, first because its wedding date is earliest.
        QTest::newRow("every order, administrator")
            << u"2"_s << u"rballorder"_s << QString() << QString() << QStringList{u"2"_s, u"1"_s, u"5"_s, u"4"_s};
        // The number search finds reservation 3 although the default list hides it; order 2 stays
        // hidden for role "1" because of its shop.
        QTest::newRow("order number finds a reservation")
            << u"1"_s << u"rbddh"_s << u"edtddh"_s << u"3"_s << QStringList{u"3"_s};
        QTest::newRow("order number of another shop") << u"1"_s << u"rbddh"_s << u"edtddh"_s << u"2"_s << QStringList{};
        // 张三 also matches 张三丰, so names match by containment; order 3 sorts last by its 06-02
        // date.
        QTest::newRow("groom") << u"1"_s << u"rbxlxm"_s << u"edtxlxm"_s << u"张三"_s
                               << QStringList{u"1"_s, u"5"_s, u"3"_s};
        QTest::newRow("bride with a percent")
            << u"1"_s << u"rbxnxm"_s << u"edtxnxm"_s << u"100%"_s << QStringList{u"4"_s};
        // 1111 is in order 1's groom phone and order 2's bride phone; role "1" gets only order 1.
        QTest::newRow("phone of groom or bride")
            << u"1"_s << u"rbdh"_s << u"edtdh"_s << u"1111"_s << QStringList{u"1"_s};
        QTest::newRow("phone, administrator")
            << u"2"_s << u"rbdh"_s << u"edtdh"_s << u"1111"_s << QStringList{u"2"_s, u"1"_s};
        // If % and _ acted as SQL LIKE wildcards, order 1's phone would match too; only order 4
        // holds them literally.
        QTest::newRow("phone, % and _ literal") << u"1"_s << u"rbdh"_s << u"edtdh"_s << u"%_"_s << QStringList{u"4"_s};
        // A quote in the text gives an empty list and, by the check at the end of the test, no
        // message.
        QTest::newRow("phone, quote") << u"2"_s << u"rbdh"_s << u"edtdh"_s << u"9'0"_s << QStringList{};
        // Range 06-01 to 06-02 inclusive gives orders 1, 5 and 3.
        QTest::newRow("wedding dates") << u"1"_s << u"rbhlsj"_s << u"dtphlrqt"_s << u"2026-06-02"_s
                                       << QStringList{u"1"_s, u"5"_s, u"3"_s};
        QTest::newRow("state") << u"1"_s << u"rbddzt"_s << u"cbbddzt"_s << u"过期"_s << QStringList{u"5"_s};
    }
    void searchesByEachCriterion()
    {
        QFETCH(QString, role);
        QFETCH(QString, criterion);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        show(role);
        // The fixed 06-01 start goes with the typed end date; rballorder rows leave every field
        // alone.
        if (field == u"edtddh"_s)
            child<QSpinBox>(window(), field)->setValue(typed.toInt());
        else if (field == u"dtphlrqt"_s) {
            child<QDateEdit>(window(), u"dtphlrqf"_s)->setDate(QDate(2026, 6, 1));
            child<QDateEdit>(window(), field)->setDate(QDate::fromString(typed, Qt::ISODate));
        } else if (field == u"cbbddzt"_s)
            child<QComboBox>(window(), field)->setCurrentText(typed);
        else if (!field.isEmpty())
            child<QLineEdit>(window(), field)->setText(typed);
        // Checked after filling, because typing into a field can check its own criterion.
        child<QRadioButton>(window(), criterion)->setChecked(true);
        button(u"btnselect"_s)->click();
        QCOMPARE(listed(), expected);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void enterInThePhoneBoxSearchesByPhone()
    {
        show(u"1"_s);
        QLineEdit *phone = child<QLineEdit>(window(), u"edtdh"_s);
        phone->setFocus();
        // 0000 is in order 1's groom phone 13800001111 and nowhere else.
        QTest::keyClicks(phone, u"0000"_s); // typing chooses the criterion
        QVERIFY(child<QRadioButton>(window(), u"rbdh"_s)->isChecked());
        QTest::keyClick(phone, Qt::Key_Return);
        QCOMPARE(listed(), QStringList{u"1"_s});
    }

    void clickSelectsAndDoubleClickOpens()
    {
        show(u"1"_s);
        // A single click only sets the shared selection.
        clickRow(grid(), u"定单号"_s, u"5"_s);
        QCOMPARE(selected(), u"5"_s);
        QVERIFY(m_ui->plumbing.effectiveOrdersShown.isEmpty()); // a click opens nothing

        // The last argument makes this a double click, which opens the order modeless.
        clickRow(grid(), u"定单号"_s, u"4"_s, true);
        QCOMPARE(selected(), u"4"_s);
        QCOMPARE(m_ui->plumbing.effectiveOrdersShown, (QList<Shown>{{u"4"_s, WindowPlumbing::Showing::Modeless}}));

        // The keyboard: moving selects, Enter opens.
        grid()->setFocus();
        // From order 4, Up moves to 5 in the list 1, 5, 4.
        QTest::keyClick(grid(), Qt::Key_Up);
        QCOMPARE(selected(), u"5"_s);
        QTest::keyClick(grid(), Qt::Key_Return);
        // Enter opened 5 modeless; the 服务明细 button opens the same order modal.
        button(u"Button2"_s)->click();
        QCOMPARE(m_ui->plumbing.effectiveOrdersShown, (QList<Shown>{{u"4"_s, WindowPlumbing::Showing::Modeless},
                                                                    {u"5"_s, WindowPlumbing::Showing::Modeless},
                                                                    {u"5"_s, WindowPlumbing::Showing::Modal}}));
    }

    void deleteAsksThenDeletesWhatTheOrderOwns()
    {
        show(u"1"_s);
        clickRow(grid(), u"定单号"_s, u"1"_s);
        // Answers in order: the first confirmation is declined, the second accepted.
        m_ui->prompter.answers << false << true;
        button(u"btndeleteorder"_s)->click();
        // rowsOf counts the rows in that table for order number 1.
        QCOMPARE(rowsOf(m_ui->db(), u"dingdanbiao"_s, 1), 1);
        QCOMPARE(listed(), (QStringList{u"1"_s, u"5"_s, u"4"_s}));

        button(u"btndeleteorder"_s)->click();
        QCOMPARE(m_ui->prompter.messages,
                 (QStringList{TFrmShengXiaoDanChaxun::DeleteQuestion, TFrmShengXiaoDanChaxun::DeleteQuestion}));
        QCOMPARE(TFrmShengXiaoDanChaxun::DeleteQuestion, u"确认要执行删除定单操作么？"_s);
        QCOMPARE(rowsOf(m_ui->db(), u"dingdanbiao"_s, 1), 0);
        // The order's dingdanshujubiao row goes with it, while its huankuanbiao and hetongbiao
        // rows stay.
        QCOMPARE(rowsOf(m_ui->db(), u"dingdanshujubiao"_s, 1), 0);
        QCOMPARE(rowsOf(m_ui->db(), u"huankuanbiao"_s, 1), 1);
        QCOMPARE(rowsOf(m_ui->db(), u"hetongbiao"_s, 1), 1);
        QCOMPARE(listed(), (QStringList{u"5"_s, u"4"_s}));
        // The deleted order can no longer be opened.
        QCOMPARE(selected(), u"0"_s);
        button(u"Button2"_s)->click();
        QVERIFY(m_ui->plumbing.effectiveOrdersShown.isEmpty());
    }

    // Removing a table the deletion uses makes it fail; the test expects the error message and
    // every row of the order left in place.
    void deleteFailureIsTold()
    {
        show(u"1"_s);
        clickRow(grid(), u"定单号"_s, u"1"_s);
        // A table the deletion needs is gone: nothing of the order is deleted.
        QVERIFY(execute(m_ui->db(), u"drop table zhuchibiao"_s));
        m_ui->prompter.answers << true;
        button(u"btndeleteorder"_s)->click();
        QCOMPARE(m_ui->prompter.messages.last(), u"数据处理错误，请重试"_s);
        QCOMPARE(rowsOf(m_ui->db(), u"dingdanbiao"_s, 1), 1);
        QCOMPARE(rowsOf(m_ui->db(), u"dingdanshujubiao"_s, 1), 1);
        // The selection is kept after a failed deletion.
        QCOMPARE(selected(), u"1"_s);
    }

    // Rows come from the shared deleteRightByRoleRows, giving a role and whether deleting is
    // enabled for it.
    void deleteButtonFollowsTheRole_data() { deleteRightByRoleRows(); }
    void deleteButtonFollowsTheRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, enabled);
        show(role);
        QCOMPARE(button(u"btndeleteorder"_s)->isEnabled(), enabled);
    }

    void exportsTheList()
    {
        show(u"1"_s);
        const QString file = m_ui->state.path(u"orders.xlsx"_s);
        // Queued as the path the save dialog returns; proposed records the name the window
        // suggested.
        m_ui->prompter.files.enqueue(file);
        button(u"btn2"_s)->click();
        QCOMPARE(m_ui->prompter.proposed, QStringList{u"定单总览.xlsx"_s});
        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"定单总览"_s);
        QCOMPARE(book.text(1, 3), u"定单总览"_s);
        // Row 1 holds the title in column 3, row 3 the headers, rows 4 to 6 the three listed
        // orders.
        QCOMPARE(book.lastRow(), 6); // titles in row 3, the three orders below
        // After saving, the file is handed to the desktop to open.
        QCOMPARE(m_ui->desktop.opened, QStringList{file});
    }
};

// QTEST_MAIN runs the slots; the moc include is needed because the Q_OBJECT class lives in this
// source file.
QTEST_MAIN(TestFrmShengXiaoDanChaxun)
#include "tst_frmshengxiaodanchaxun.moc"
