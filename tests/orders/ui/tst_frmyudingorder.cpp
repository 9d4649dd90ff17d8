/*
 * Drives the reservation window TFrmYudingOrder against a seeded database. init writes a media
 * folder with three category directories and three reservations: orders 1 and 3 in shop 01 and
 * order 2 in shop 02. Each case shows the window as a shop user or an administrator through show,
 * opens an order by its grid row, presses buttons, and then checks the boxes, the two grids, the
 * prompter's recorded messages and the tables read back by SQL. UiContext supplies the database,
 * clock, prompter and plumbing hooks. cleanup destroys the window before the context and fails the
 * case on any problem the prompter's script reports.
 */
#include "DbRows.h"
#include "GridDriver.h"
#include "ModalDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"
#include "Workbook.h"

#include "app/TIniFile32.h"
#include "app/ui/TMainForm.h"
#include "catalogue/HostScheduleCheck.h"
#include "data/Query.h"
#include "orders/ReservationService.h"
#include "orders/ui/TFrmYudingOrder.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Shop = u"01"_s;
const QDate Wedding(2026, 10, 1);
const QString Host = u"王刚"_s;

// Orders, lines and host bookings as the reservation window finds them.
const OrderRow Reservation{.state = u"预定"_s, .time = u"10:00:00"_s, .deposit = 0};
// Every line shares this wedding date, 10:00 time and shop, so the catalogue request's weddingDate
// and ceremonyTime can be checked against Wedding and 10:00.
const LineRow Line{.wedding = Wedding, .time = u"10:00:00"_s, .shop = Shop};
// Ties bookings to host 王刚 on the wedding day; aFullHostKeepsTheOrderOpen reuses it to fill that
// host's morning with other orders.
const BookingRow HostBooking{.host = Host, .wedding = Wedding};

} // namespace

class TestFrmYudingOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Owned here and reset first in cleanup, before the context the window was shown from.
    std::unique_ptr<TFrmYudingOrder> m_window;

    TFrmYudingOrder &window() { return *m_window; }
    // dbgrd1 lists the orders found by the search.
    QTableView *orders() { return child<QTableView>(window(), u"dbgrd1"_s); }
    // dbgrd2 lists the open order's service lines; it is empty while no order is open.
    QTableView *lines() { return child<QTableView>(window(), u"dbgrd2"_s); }
    // Reads a named line edit; several of them are hidden and only hold the open order's data.
    QString text(const QString &name) { return child<QLineEdit>(window(), name)->text(); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    // The deposit spin box; its value is subtracted from the signed amount to give the unpaid
    // amount in edtWFJE.
    QSpinBox *deposit() { return child<QSpinBox>(window(), u"edtYFJE"_s); }

    // Role "2" with isAdmin marks an administrator and role "0" with isOrdinary a shop user. The
    // flags are set before m_ui->show so the window appears under that role.
    void show(bool admin)
    {
        m_ui->state.userRole = admin ? u"2"_s : u"0"_s;
        m_ui->state.isAdmin = admin;
        m_ui->state.isOrdinary = !admin;
        m_ui->show(m_window);
    }
    // clickRow is called with true to double-click the row whose 定单号 matches. The hidden edtydddh
    // then holding that number shows that the order was really opened.
    void openOrder(const QString &orderNo)
    {
        clickRow(orders(), u"定单号"_s, orderNo, true);
        QCOMPARE(text(u"edtydddh"_s), orderNo);
    }

private Q_SLOTS:
    // A fresh context per case, so each case starts from the same three orders.
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(Shop));
        const QString media = m_ui->path(u"media"_s);
        // Each category folder gets an empty picture named with a ￥100 price, so the media folder
        // is usable; mediaset.ini then points at it. servicesComeFromTheCatalogue repoints it
        // later to get MediaFolderUnusable.
        for (const QString &folder : {u"A鲜花/手捧花"_s, u"C场地布置/主题"_s, u"H主持人"_s}) {
            QVERIFY(QDir().mkpath(media + u'/' + folder));
            QFile file(media + u'/' + folder + u"/样品￥100.jpg"_s);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(TIniFile32(m_ui->path(u"mediaset.ini"_s)).WriteString(u"mediafolder"_s, u"path"_s, media));

        TDataModule1 &db = m_ui->db();
        addOrder(db,
                 {.orderNo = 1,
                  .shop = Shop,
                  .groom = u"张三"_s,
                  .bride = u"李四"_s,
                  .wedding = Wedding,
                  .signedAmount = 3600,
                  .rate = 90},
                 Reservation);
        // Gives order 1 a fourth dingdanshujubiao row. This is why cancellingAVenueLine counts 4
        // rows while the grid shows 3 lines.
        addPlaceholder(db, 1);
        // The C场地布置 line is the venue: it alone fills edtxcfy and carries the discount in the
        // amount arithmetic below.
        addLine(db,
                {.orderNo = 1,
                 .lineNo = 1,
                 .category = u"C场地布置"_s,
                 .detail = u"主题"_s,
                 .name = u"森林"_s,
                 .total = 2000},
                Line);
        addLine(
            db,
            {.orderNo = 1, .lineNo = 2, .category = u"A鲜花"_s, .detail = u"手捧花"_s, .name = u"玫瑰"_s, .total = 800},
            Line);
        addLine(
            db,
            {.orderNo = 1, .lineNo = 3, .category = u"H主持人"_s, .detail = u"H主持人"_s, .name = Host, .total = 1000},
            Line);
        // The host's booking for order 1 at 10:00 is stored as one afternoon slot; after
        // confirmation the case expects the morning count to read 1.
        addBooking(db, {.orderNo = 1, .time = u"10:00:00"_s, .state = u"预定"_s, .morning = 0, .afternoon = 1},
                   HostBooking);
        // Order 2 belongs to shop 02 and is ten days earlier, so only an administrator sees it,
        // and it sorts first.
        addOrder(db,
                 {.orderNo = 2,
                  .shop = u"02"_s,
                  .groom = u"王五"_s,
                  .bride = u"赵六"_s,
                  .wedding = Wedding.addDays(-10),
                  .signedAmount = 1000,
                  .rate = 100},
                 Reservation);
        // The apostrophe and percent sign in the names feed the search cases. The date 20 days
        // later sorts this order last.
        addOrder(db,
                 {.orderNo = 3,
                  .shop = Shop,
                  .groom = u"O'Brien"_s,
                  .bride = u"100%真"_s,
                  .wedding = Wedding.addDays(20),
                  .signedAmount = 500,
                  .rate = 100},
                 Reservation);
        addLine(
            db,
            {.orderNo = 3, .lineNo = 1, .category = u"A鲜花"_s, .detail = u"手捧花"_s, .name = u"百合"_s, .total = 500},
            Line);
    }
    // The window goes first, then the script problems are read before the context that holds the
    // prompter is destroyed, and only then verified.
    void cleanup()
    {
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    // The handler records the modal window and rejects it so the click returns. The window must be
    // the one the main form registered under menuyddgl. Opening it again through that command must
    // reuse it, leaving a single instance among the form's children.
    void theMainWindowShowsItFromItsLargeButton()
    {
        TMainForm form(m_ui->context);
        TFrmYudingOrder *shown = nullptr;
        onNextModal<TFrmYudingOrder>(this, [&](TFrmYudingOrder *window) {
            shown = window;
            window->reject();
        });
        child<QPushButton>(form, u"spbtnyygl"_s)->click();
        QVERIFY(shown);
        QCOMPARE(shown, form.windows().window<TFrmYudingOrder>(u"menuyddgl"_s));
        // The same window every time.
        onNextModal<TFrmYudingOrder>(this, [](TFrmYudingOrder *window) { window->reject(); });
        form.command(u"menuyddgl"_s)->trigger();
        QCOMPARE(form.findChildren<TFrmYudingOrder *>().size(), 1);
    }

    // A shop user sees the search and action controls. The hidden ones carry the open order's
    // fields.
    void showsItsControlsToAShopUser()
    {
        show(false);
        QCOMPARE(window().windowTitle(), u"预定定单处理"_s);
        const QList<std::pair<QString, QString>> captions{{u"btnselect"_s, u"查询"_s},     {u"btn5"_s, u"删除定单"_s},
                                                          {u"btn3"_s, u"另存为"_s},        {u"btnsc"_s, u"取消服务"_s},
                                                          {u"btn2"_s, u"增加服务"_s},      {u"btn9"_s, u"另存为"_s},
                                                          {u"btnok"_s, u"提交生效定单"_s}, {u"btn4"_s, u"关闭"_s}};
        for (const auto &[name, caption] : captions) {
            QCOMPARE(button(name)->text(), caption);
            QVERIFY2(button(name)->isVisible() && button(name)->isEnabled(), qPrintable(name));
        }
        for (const QString &name :
             {u"rbddh"_s, u"edtddh"_s, u"rbxlxm"_s, u"edtxlxm"_s, u"rbxnxm"_s, u"edtxnxm"_s, u"rbhlsj"_s, u"dtphlrqf"_s,
              u"dtphlrqt"_s, u"dbgrd1"_s, u"dbgrd2"_s, u"edtFYZJ"_s, u"edtQDJE"_s, u"edtYFJE"_s, u"edtWFJE"_s})
            QVERIFY2(child<QWidget>(window(), name)->isVisible(), qPrintable(name));
        for (const QString &name :
             {u"rballorder"_s, u"rbshopid"_s, u"cbbddzt"_s, u"cbbfdbh"_s, u"edtZKL"_s, u"edtSQR"_s, u"edtxcfy"_s,
              u"edtxl"_s, u"edtxn"_s, u"dtphlrq"_s, u"dtpfkrq"_s, u"dtpqdrq"_s, u"edtydddh"_s})
            QVERIFY2(!child<QWidget>(window(), name)->isVisible(), qPrintable(name));
        QVERIFY(child<QLineEdit>(window(), u"edtFYZJ"_s)->isReadOnly());
        QVERIFY(child<QLineEdit>(window(), u"edtWFJE"_s)->isReadOnly());
        // The order-number search box accepts 1 to 32767.
        QCOMPARE(child<QSpinBox>(window(), u"edtddh"_s)->minimum(), 1);
        QCOMPARE(child<QSpinBox>(window(), u"edtddh"_s)->maximum(), 32767);
        QCOMPARE(deposit()->maximum(), 999999);
        QCOMPARE(deposit()->singleStep(), 100);
        QCOMPARE(child<QSpinBox>(window(), u"edtZKL"_s)->value(), 100);
        QCOMPARE(child<QComboBox>(window(), u"cbbddzt"_s)->currentText(), u"预定"_s);
        QComboBox *shop = child<QComboBox>(window(), u"cbbfdbh"_s);
        QCOMPARE(shop->currentText(), Shop);
        QVERIFY(!shop->isEnabled());
        // The search starts from the clock's date, and rbshopid limits the list to the user's
        // shop.
        QCOMPARE(child<QDateEdit>(window(), u"dtphlrqf"_s)->date(), m_ui->clock.today());
        QVERIFY(child<QRadioButton>(window(), u"rbshopid"_s)->isChecked());
        // The shop's reservations only, by wedding date.
        QCOMPARE(column(orders(), u"定单号"_s), (QStringList{u"1"_s, u"3"_s}));
        // No order is open yet, so there are no lines.
        QCOMPARE(lines()->model()->rowCount(), 0);
    }

    // An administrator gets rballorder shown and checked. Sorted by wedding date: order 2
    // (2026-09-21), then 1 (2026-10-01), then 3 (2026-10-21).
    void anAdministratorSeesEveryShop()
    {
        show(true);
        QRadioButton *all = child<QRadioButton>(window(), u"rballorder"_s);
        QVERIFY(all->isVisible());
        QVERIFY(all->isChecked());
        QCOMPARE(column(orders(), u"定单号"_s), (QStringList{u"2"_s, u"1"_s, u"3"_s}));
    }

    // Each row picks a search radio button, its box, the typed text and the order numbers
    // expected.
    void searchesByTypedNames_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("groom") << u"rbxlxm"_s << u"edtxlxm"_s << u"张"_s << QStringList{u"1"_s};
        // The apostrophe in O'Br must reach the search as text and still match order 3.
        QTest::newRow("quote") << u"rbxlxm"_s << u"edtxlxm"_s << u"O'Br"_s << QStringList{u"3"_s};
        // A lone % matches only the bride named 100%真, so it is matched literally and not as a
        // wildcard.
        QTest::newRow("percent") << u"rbxnxm"_s << u"edtxnxm"_s << u"%"_s << QStringList{u"3"_s};
        // Text shaped like an SQL condition must match nothing instead of widening the search.
        QTest::newRow("sql") << u"rbxnxm"_s << u"edtxnxm"_s << u"' or ''='"_s << QStringList();
        // The groom of shop 02's order lies outside a shop user's list.
        QTest::newRow("other shop") << u"rbxlxm"_s << u"edtxlxm"_s << u"王五"_s << QStringList();
    }
    // Order 1 is opened first, so the case also proves that a search closes it: the current order
    // becomes 0 and the lines grid empties. The final count shows that the search deleted or added
    // no order.
    void searchesByTypedNames()
    {
        QFETCH(QString, radio);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);

        show(false);
        openOrder(u"1"_s);
        child<QRadioButton>(window(), radio)->setChecked(true);
        child<QLineEdit>(window(), field)->setText(typed);
        button(u"btnselect"_s)->click();
        QCOMPARE(column(orders(), u"定单号"_s), expected);
        QCOMPARE(lines()->model()->rowCount(), 0);
        QCOMPARE(window().currentOrderNo(), 0);
        QCOMPARE(value(m_ui->db(), u"select count(*) from dingdanbiao"_s), u"3"_s);
    }

    void openingAnOrderFillsTheBoxes()
    {
        show(false);
        openOrder(u"1"_s);
        // FYZJ is 2000 + 800 + 1000 = 3800. edtxcfy holds only the venue line's 2000. QDJE is the
        // stored signed amount, and WFJE is 3600 − 0 deposit.
        QCOMPARE(column(lines(), u"名称"_s), (QStringList{u"森林"_s, u"玫瑰"_s, Host}));
        QCOMPARE(text(u"edtFYZJ"_s), u"3800"_s);
        QCOMPARE(text(u"edtxcfy"_s), u"2000"_s);
        QCOMPARE(text(u"edtQDJE"_s), u"3600"_s);
        QCOMPARE(deposit()->value(), 0);
        QCOMPARE(text(u"edtWFJE"_s), u"3600"_s);
        QCOMPARE(child<QSpinBox>(window(), u"edtZKL"_s)->value(), 90);
        QCOMPARE(text(u"edtxl"_s), u"张三"_s);
        QCOMPARE(text(u"edtxn"_s), u"李四"_s);
        QCOMPARE(child<QDateEdit>(window(), u"dtphlrq"_s)->date(), Wedding);

        // The unpaid amount follows the deposit and the signed amount; a half-typed amount is left alone.
        deposit()->setValue(1000);
        // 3600 − 1000 deposit.
        QCOMPARE(text(u"edtWFJE"_s), u"2600"_s);
        child<QLineEdit>(window(), u"edtQDJE"_s)->setText(u"3500"_s);
        // A new signed amount is used at once: 3500 − 1000.
        QCOMPARE(text(u"edtWFJE"_s), u"2500"_s);
        child<QLineEdit>(window(), u"edtQDJE"_s)->setText(u"35.0."_s);
        // "35.0." is not a number, so the unpaid amount keeps its last value 2500.
        QCOMPARE(text(u"edtWFJE"_s), u"2500"_s);

        // The search re-selects the row opened last.
        button(u"btnselect"_s)->click();
        // Order 1 is row 0 of the shop's list (1, 3).
        QCOMPARE(orders()->selectionModel()->selectedRows().value(0).row(), 0);
    }

    void cancellingAVenueLine()
    {
        show(false);
        // Nothing is open yet: nothing changes.
        button(u"btnsc"_s)->click();
        QCOMPARE(value(m_ui->db(), u"select count(*) from dingdanshujubiao where 定单号=1"_s), u"4"_s);

        openOrder(u"1"_s);
        // A single click (false) selects the venue line without opening anything.
        clickRow(lines(), u"名称"_s, u"森林"_s, false);
        button(u"btnsc"_s)->click();
        QVERIFY2(m_ui->prompter.messages.isEmpty(), qPrintable(m_ui->prompter.messages.join(u'|')));
        // 3600 − 2000 × 90 / 100
        QCOMPARE(text(u"edtQDJE"_s), u"1800"_s);
        // The cost total drops by the full line, 3800 − 2000. xcfy becomes 0 because no venue line
        // remains, and the unpaid amount is 1800 − 0 deposit.
        QCOMPARE(text(u"edtFYZJ"_s), u"1800"_s);
        QCOMPARE(text(u"edtxcfy"_s), u"0"_s);
        QCOMPARE(text(u"edtWFJE"_s), u"1800"_s);
        QCOMPARE(column(lines(), u"名称"_s), (QStringList{u"玫瑰"_s, Host}));
        // The new signed amount is written to dingdanbiao, not only shown.
        QCOMPARE(value(m_ui->db(), u"select 签单金额 from dingdanbiao where 定单号=1"_s), u"1800"_s);
        // The cancelled line is no longer selected: pressing again changes nothing.
        button(u"btnsc"_s)->click();
        QCOMPARE(lines()->model()->rowCount(), 2);
        QCOMPARE(text(u"edtQDJE"_s), u"1800"_s);
    }

    // The first confirmation is answered no: the question is asked and order 3 stays. The second
    // is answered yes: the order and its lines are deleted, and the list and lines grid refresh.
    void deletingAReservationAsksFirst()
    {
        show(false);
        openOrder(u"3"_s);
        m_ui->prompter.answers.enqueue(false);
        button(u"btn5"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"确认要执行删除预定定单操作么？"_s});
        QCOMPARE(value(m_ui->db(), u"select count(*) from dingdanbiao where 定单号=3"_s), u"1"_s);

        m_ui->prompter.answers.enqueue(true);
        button(u"btn5"_s)->click();
        QCOMPARE(value(m_ui->db(), u"select count(*) from dingdanbiao where 定单号=3"_s), u"0"_s);
        QCOMPARE(value(m_ui->db(), u"select count(*) from dingdanshujubiao where 定单号=3"_s), u"0"_s);
        QCOMPARE(column(orders(), u"定单号"_s), QStringList{u"1"_s});
        QCOMPARE(lines()->model()->rowCount(), 0);
    }

    // Another workstation confirmed the order after this list was read: adding services and
    // deleting are refused with a message, the list is read again, the effective order stays.
    void aStaleListCannotTouchAnEffectiveOrder()
    {
        // Records catalogue requests, to prove that no catalogue opens for a stale order.
        QList<CatalogueRequest> requests;
        m_ui->plumbing.onCatalogue = [&](const CatalogueRequest &request) { requests << request; };
        show(false);
        openOrder(u"3"_s);
        // The direct update stands for another workstation confirming order 3 after the list was
        // read.
        QVERIFY(execute(m_ui->db(), u"update dingdanbiao set 定单状态='生效' where 定单号=3"_s));

        button(u"btn2"_s)->click();
        QVERIFY(requests.isEmpty());
        QCOMPARE(m_ui->prompter.messages.takeLast(), ReservationService::NoLongerReserved);
        // After the refusal the list is read again; order 3 is no longer a reservation and drops
        // out.
        QCOMPARE(column(orders(), u"定单号"_s), QStringList{u"1"_s});

        openOrder(u"1"_s);
        QVERIFY(execute(m_ui->db(), u"update dingdanbiao set 定单状态='生效' where 定单号=1"_s));
        // A yes answer is queued for the delete confirmation, so the refusal comes from the state
        // check and not from the user.
        m_ui->prompter.answers.enqueue(true);
        button(u"btn5"_s)->click();
        QCOMPARE(m_ui->prompter.messages.takeLast(), ReservationService::NoLongerReserved);
        QCOMPARE(value(m_ui->db(), u"select count(*) from dingdanbiao where 定单号=1"_s), u"1"_s);
        QVERIFY(value(m_ui->db(), u"select count(*) from dingdanshujubiao where 定单号=1"_s) != u"0"_s);
        // Both shop orders are now effective, so the reread list is empty.
        QCOMPARE(orders()->model()->rowCount(), 0);
    }

    void confirmingMakesTheOrderEffective()
    {
        show(false);
        // A deposit typed with no order open still gets NoOrderOpen.
        deposit()->setValue(1000);
        button(u"btnok"_s)->click();
        QCOMPARE(m_ui->prompter.messages.takeLast(), ReservationService::NoOrderOpen);

        openOrder(u"1"_s);
        button(u"btnok"_s)->click();
        // After opening, the deposit box shows the order's stored deposit of 0 (as
        // openingAnOrderFillsTheBoxes checks), hence NoDeposit, and no payment row is written.
        QCOMPARE(m_ui->prompter.messages.takeLast(), ReservationService::NoDeposit);
        QCOMPARE(value(m_ui->db(), u"select count(*) from huankuanbiao"_s), u"0"_s);

        deposit()->setValue(2000);
        button(u"btnok"_s)->click();
        QCOMPARE(m_ui->prompter.messages.takeLast(), ReservationService::Confirmed);
        // On success the dialog is accepted and hidden, and its deposit box is cleared.
        QVERIFY(!window().isVisible());
        QCOMPARE(window().result(), int(QDialog::Accepted));
        QCOMPARE(deposit()->value(), 0);
        TDataModule1 &db = m_ui->db();
        // The SQL || joins two columns, so one comparison checks 定单状态 生效 and 状态 未查看.
        QCOMPARE(value(db, u"select 定单状态 || 状态 from dingdanbiao where 定单号=1"_s), u"生效未查看"_s);
        QCOMPARE(value(db, u"select 定金 from dingdanbiao where 定单号=1"_s), u"2000"_s);
        // The deposit becomes a payment of type 定金 in huankuanbiao, not yet settled.
        QCOMPARE(value(db, u"select 交款类型 || 状态 from huankuanbiao where 定单号=1"_s), u"定金未结款"_s);
        QCOMPARE(value(db, u"select 交款金额 from huankuanbiao where 定单号=1"_s), u"2000"_s);
        // All six contract flags of the new hetongbiao row start as 未签.
        QCOMPARE(value(db, u"select 化妆合同 || 摄像合同 || 摄影合同 || 婚车合同 || 其他合同 || 婚庆合同 "
                           "from hetongbiao where 定单号=1"_s),
                 u"未签未签未签未签未签未签"_s);
        QCOMPARE(value(db, u"select 状态 from zhuchibiao where 定单号=1"_s), u"生效"_s);
        // The booking stored with an afternoon slot now counts one morning slot, matching the
        // 10:00 ceremony.
        QCOMPARE(value(db, u"select 上午场数 from zhuchibiao where 定单号=1"_s), u"1"_s);
    }

    // Three effective morning bookings of the same host and day under order 50 leave no morning
    // slot, so confirmation fails with MorningFull. The window stays open on order 1 with its
    // three lines, and the order stays reserved.
    void aFullHostKeepsTheOrderOpen()
    {
        for (const QString &time : {u"08:00:00"_s, u"09:00:00"_s, u"11:00:00"_s})
            addBooking(m_ui->db(), {.orderNo = 50, .time = time, .state = u"生效"_s, .morning = 1, .afternoon = 0},
                       HostBooking);
        show(false);
        openOrder(u"1"_s);
        deposit()->setValue(2000);
        button(u"btnok"_s)->click();
        QCOMPARE(m_ui->prompter.messages.takeLast(), HostScheduleCheck::MorningFull);
        QVERIFY(window().isVisible());
        QCOMPARE(value(m_ui->db(), u"select 定单状态 from dingdanbiao where 定单号=1"_s), u"预定"_s);
        QCOMPARE(window().currentOrderNo(), 1);
        QCOMPARE(lines()->model()->rowCount(), 3);

        // Without the host the order goes through, deposit still in its box.
        clickRow(lines(), u"名称"_s, Host, false);
        button(u"btnsc"_s)->click();
        QCOMPARE(deposit()->value(), 2000);
        button(u"btnok"_s)->click();
        QCOMPARE(m_ui->prompter.messages.takeLast(), ReservationService::Confirmed);
        QCOMPARE(value(m_ui->db(), u"select 定单状态 from dingdanbiao where 定单号=1"_s), u"生效"_s);
        QCOMPARE(value(m_ui->db(), u"select 签单金额 from huankuanbiao where 定单号=1"_s), u"2600"_s);
        QCOMPARE(value(m_ui->db(), u"select count(*) from zhuchibiao where 定单号=1"_s), u"0"_s);
    }

    // The hook stands in for the catalogue window. For AddToReservation it reports new totals back
    // through catalogueTotalsChanged before returning, as a catalogue that added a 1000 flower
    // line would.
    void servicesComeFromTheCatalogue()
    {
        QList<CatalogueRequest> requests;
        show(false);
        m_ui->plumbing.onCatalogue = [&](const CatalogueRequest &request) {
            requests << request;
            // The catalogue adds a flower line of 1000 and reports the order's new totals.
            if (request.mode == CatalogueMode::AddToReservation) {
                CatalogueResult totals;
                totals.runningTotal = u"4800"_s;
                totals.venueTotal = Money::fromNumber(2000.0);
                window().catalogueTotalsChanged(totals);
            }
        };

        // With no order open, btn2 only shows NoOrderForServices.
        button(u"btn2"_s)->click();
        QCOMPARE(m_ui->prompter.messages.takeLast(), TFrmYudingOrder::NoOrderForServices);
        QVERIFY(requests.isEmpty());

        openOrder(u"1"_s);
        deposit()->setValue(500);
        button(u"btn2"_s)->click();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().mode, CatalogueMode::AddToReservation);
        QCOMPARE(requests.first().orderNo, 1);
        // The request carries the current cost total 3800 shown in edtFYZJ.
        QCOMPARE(requests.first().runningTotal, u"3800"_s);
        QCOMPARE(requests.first().weddingDate, Wedding);
        QCOMPARE(requests.first().ceremonyTime, QTime(10, 0));
        // 4800 − 2000 × (100 − 90) / 100, less the deposit.
        QCOMPARE(text(u"edtFYZJ"_s), u"4800"_s);
        QCOMPARE(text(u"edtQDJE"_s), u"4600"_s);
        QCOMPARE(text(u"edtWFJE"_s), u"4100"_s);

        // A line double-clicked is replaced; the catalogue opens on the line's category.
        clickRow(lines(), u"名称"_s, u"森林"_s, true);
        QCOMPARE(requests.size(), 2);
        const CatalogueRequest replace = requests.last();
        QCOMPARE(replace.mode, CatalogueMode::ReplaceReservationLine);
        QCOMPARE(replace.orderNo, 1);
        QCOMPARE(replace.replacedLine.category, u"C场地布置"_s);
        QCOMPARE(replace.replacedLine.detail, u"主题"_s);
        QCOMPARE(replace.replacedLine.name, u"森林"_s);
        QCOMPARE(replace.preselectNode, 2); // A鲜花, 手捧花, C场地布置
        QCOMPARE(replace.weddingDate, Wedding);
        // Back from the catalogue no line is current: 取消服务 removes nothing.
        const int linesBefore = lines()->model()->rowCount();
        button(u"btnsc"_s)->click();
        QCOMPARE(lines()->model()->rowCount(), linesBefore);
        QCOMPARE(text(u"edtFYZJ"_s), u"4800"_s);

        // An unusable media folder sends the user to the settings.
        QVERIFY(
            TIniFile32(m_ui->path(u"mediaset.ini"_s)).WriteString(u"mediafolder"_s, u"path"_s, m_ui->path(u"none"_s)));
        button(u"btn2"_s)->click();
        QCOMPARE(m_ui->prompter.messages.takeLast(), TFrmYudingOrder::MediaFolderUnusable);
        QCOMPARE(m_ui->plumbing.settingsShown, 1);
        QCOMPARE(requests.size(), 2);
    }

    // The two save dialogs are answered in order from the queued paths. prompter.proposed records
    // the suggested names; the second one carries order number 1. Each workbook is then read back,
    // and both files are opened on the desktop.
    void exportsCarryTheirTitlesAndNames()
    {
        show(false);
        openOrder(u"1"_s);
        const QString ordersFile = m_ui->path(u"orders.xlsx"_s);
        const QString linesFile = m_ui->path(u"lines.xlsx"_s);
        m_ui->prompter.files.enqueue(ordersFile);
        m_ui->prompter.files.enqueue(linesFile);
        button(u"btn3"_s)->click();
        button(u"btn9"_s)->click();
        QCOMPARE(m_ui->prompter.proposed, (QStringList{u"定单明细.xlsx"_s, u"定单号1-服务明细.xlsx"_s}));

        const Workbook ordersBook(ordersFile);
        QVERIFY2(ordersBook.isValid(), qPrintable(ordersBook.error()));
        QCOMPARE(ordersBook.sheetName(), u"全部预定定单"_s);
        QCOMPARE(ordersBook.text(1, 3), u"全部预定定单"_s);
        QCOMPARE(ordersBook.lastRow(), 5); // titles in row 3, the two reservations below
        const Workbook linesBook(linesFile);
        QVERIFY2(linesBook.isValid(), qPrintable(linesBook.error()));
        QCOMPARE(linesBook.sheetName(), u"预定服务明细"_s);
        // Three service lines under titles in row 3 end in row 6.
        QCOMPARE(linesBook.lastRow(), 6);
        QCOMPARE(m_ui->desktop.opened, (QStringList{ordersFile, linesFile}));
    }
};

QTEST_MAIN(TestFrmYudingOrder)
#include "tst_frmyudingorder.moc"
