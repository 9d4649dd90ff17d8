/*
 * Qt Test suite for the contract-management window that lists orders. Each test creates a
 * UiContext fixed at 2026-05-01 for shop 01, logs on with a role and shows the window. It then
 * waits for the single-shot Timer1 loader, which sweeps order states and fills the grid. Results
 * are read from the grid's 定单号 column, the Label2 count, the shared selected order and the
 * plumbing's record of shown orders. addOrders seeds five orders that differ in shop, state,
 * phone, wedding day and viewed mark, so one seeding serves the listing, search and deletion
 * tests.
 */
#include "DbRows.h"
#include "GridDriver.h"
#include "ModalDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"
#include "Workbook.h"

#include "app/ui/TMainForm.h"
#include "contracts/ui/TFrmDingDanTiaoMu.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The logged-on shop; orders of OtherShop appear only for the administrator role.
const QString Shop = u"01"_s;
const QString OtherShop = u"02"_s;
const QDate Today(2026, 5, 1);
// Common fields passed with each addOrders row alongside that row's own fields.
const OrderRow Order{.shop = Shop, .state = u"生效"_s, .groom = u"张三"_s, .bride = u"李四"_s};
using Shown = std::pair<QString, WindowPlumbing::Showing>;

} // namespace

class TestFrmDingDanTiaoMu : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Handed to m_ui->show by reference, and reset in cleanup before the context.
    std::unique_ptr<TFrmDingDanTiaoMu> m_window;

    TFrmDingDanTiaoMu &window() { return *m_window; }
    QTableView *grid() { return child<QTableView>(window(), u"DBGrd1"_s); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    // Order numbers in the order the grid shows them.
    QStringList listed() { return column(grid(), u"定单号"_s); }
    QString counted() { return child<QLabel>(window(), u"Label2"_s)->text(); }
    // Read from shared state, where the window stores the current order; "0" means none.
    QString selected() const { return m_ui->state.selectedOrderNo; }
    // One entry for each request to show an effective order, with its showing mode.
    const QList<Shown> &shown() const { return m_ui->plumbing.effectiveOrdersShown; }

    // Shows the window and waits for its one-shot loader to have run.
    void show(const QString &role)
    {
        m_ui->logOn(role);
        m_ui->show(m_window);
        // The loader runs on a single-shot timer after showing, so the test waits until the timer
        // has stopped.
        waitForLoader();
    }
    void waitForLoader()
    {
        auto *timer = child<QTimer>(window(), u"Timer1"_s);
        QVERIFY(timer->isSingleShot());
        QTRY_VERIFY(!timer->isActive());
    }
    void addOrders()
    {
        TDataModule1 &db = m_ui->db();
        // Order 1: own shop, wedding yesterday, unviewed, groom phone 13800001111; the sweep turns
        // its grid status into 过期.
        addOrder(db, {.orderNo = 1, .groomPhone = u"13800001111"_s, .wedding = Today.addDays(-1)}, Order);
        setViewed(db, 1, u"未查看"_s);
        // Order 2 belongs to the other shop, so only the administrator lists it, and its state
        // stays 生效.
        addOrder(db, {.orderNo = 2, .shop = OtherShop, .wedding = Today.addDays(-1)}, Order);
        setViewed(db, 2, u"未查看"_s);
        // Order 3 is in state 修改 with its wedding today, and its bride phone is 1111.
        addOrder(db, {.orderNo = 3, .state = u"修改"_s, .bridePhone = u"1111"_s, .wedding = Today}, Order);
        setViewed(db, 3, u"未查看"_s);
        // Order 4 is reserved (预定) and is never listed, even though its groom phone is 1111.
        addOrder(db, {.orderNo = 4, .state = u"预定"_s, .groomPhone = u"1111"_s, .wedding = Today}, Order);
        // Order 5 has its wedding two days ago and is viewed, so the shop list runs 5, 1, 3 by
        // ascending wedding day.
        addOrder(db, {.orderNo = 5, .wedding = Today.addDays(-2)}, Order);
        setViewed(db, 5, u"已查看"_s);
        // Order 5 gets a row in four related tables so deleteAskedAndDone can check which ones go
        // with it.
        for (const QString &table : {u"dingdanshujubiao"_s, u"zhuchibiao"_s, u"huankuanbiao"_s, u"hetongbiao"_s})
            QVERIFY(RowEditor::append(db, table).set(u"定单号"_s, 5).post().ok());
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(Shop));
        m_ui->clock.set(QDateTime(Today, QTime(9, 0)));
    }
    void cleanup()
    {
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void theMainWindowOpensItByName()
    {
        TMainForm form(m_ui->context);
        TFrmDingDanTiaoMu *opened = nullptr;
        // The window opens modally; rejecting it lets openWindow return.
        onNextModal<TFrmDingDanTiaoMu>(this, [&](TFrmDingDanTiaoMu *window) {
            opened = window;
            window->reject();
        });
        form.openWindow(u"TFrmDingDanTiaoMu"_s);
        QVERIFY(opened);
        // The opened instance is the one registered under its class name.
        QCOMPARE(opened, form.windows().window<TFrmDingDanTiaoMu>(u"TFrmDingDanTiaoMu"_s));
    }

    void everyControlIsInSight()
    {
        show(u"1"_s);
        QCOMPARE(window().windowTitle(), u"合同管理"_s);
        QCOMPARE(window().size(), QSize(798, 568));
        QCOMPARE(child<QGroupBox>(window(), u"GroupBox1"_s)->title(), u"全部定单"_s);
        QCOMPARE(child<QLabel>(window(), u"Label1"_s)->text(), u"总计定单数目："_s);
        const QList<std::pair<QString, QString>> captions{{u"Button2"_s, u"定单明细"_s},
                                                          {u"btndeleteorder"_s, u"删除定单"_s},
                                                          {u"btn2"_s, u"导出数据"_s},
                                                          {u"Button1"_s, u"定单查询"_s},
                                                          {u"btnselect"_s, u"查询"_s}};
        for (const auto &[name, caption] : captions)
            QCOMPARE(button(name)->text(), caption);
        // Each wholly inside the window at its first size, the buttons in their order.
        int left = -1;
        for (const QString &name : {u"Label1"_s, u"Label2"_s, u"Button2"_s, u"btndeleteorder"_s, u"btn2"_s,
                                    u"Button1"_s, u"edtdh"_s, u"btnselect"_s, u"DBGrd1"_s}) {
            QWidget *control = child<QWidget>(window(), name);
            QVERIFY2(control->isVisible(), qPrintable(name));
            const QRect area(control->mapTo(&window(), QPoint(0, 0)), control->size());
            QVERIFY2(window().rect().contains(area), qPrintable(name));
            if (name.startsWith(u"DBGrd"_s) || name == u"edtdh"_s || name == u"btnselect"_s)
                continue;
            QVERIFY2(area.left() > left, qPrintable(name));
            left = area.left();
        }
        QCOMPARE(titles(grid()),
                 (QStringList{u"婚礼日期"_s, u"预定酒店"_s, u"门店编号"_s, u"定单号"_s, u"定单状态"_s, u"状态"_s}));
    }

    void loadingSweepsTheShopAndLists_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("expected");
        // Role "1" is a shop user and role "2" an administrator, who also lists order 2 from the
        // other shop.
        QTest::newRow("shop user") << u"1"_s << QStringList{u"5"_s, u"1"_s, u"3"_s};
        QTest::newRow("administrator") << u"2"_s << QStringList{u"5"_s, u"1"_s, u"2"_s, u"3"_s};
    }
    void loadingSweepsTheShopAndLists()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, expected);
        addOrders();
        show(role);
        QCOMPARE(listed(), expected);
        QCOMPARE(counted(), QString::number(expected.size()));
        QCOMPARE(selected(), u"5"_s); // the first row's
        // Order 1's row shows 过期 after the sweep; its row index is taken from the expected list.
        QCOMPARE(column(grid(), u"定单状态"_s).at(expected.indexOf(u"1"_s)), u"过期"_s);
        QCOMPARE(stateOf(m_ui->db(), 2), u"生效"_s); // another shop's, whoever looks
        QCOMPARE(stateOf(m_ui->db(), 3), u"修改"_s); // today's wedding
        QCOMPARE(stateOf(m_ui->db(), 5), u"生效"_s); // viewed
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    // The count is the list's, also when the grid has read only the first rows of it.
    void countsEveryOrderOfALongList()
    {
        // The orders exceed one SharedDataset block by 44, so the count must cover rows the grid
        // has not yet read.
        const int orders = SharedDataset::BlockRows + 44;
        for (int orderNo = 1; orderNo <= orders; ++orderNo)
            addOrder(m_ui->db(), {.orderNo = orderNo, .wedding = Today.addDays(orderNo)}, Order);
        show(u"1"_s);
        QCOMPARE(counted(), QString::number(orders));
        // Weddings ascend with the order number, so order 1 comes first.
        QCOMPARE(selected(), u"1"_s);
    }

    void anEmptyList()
    {
        show(u"1"_s);
        QCOMPARE(counted(), u"0"_s);
        QCOMPARE(selected(), u"0"_s);
        // With no rows, neither Button2 nor Return opens anything, and delete still asks its
        // question.
        button(u"Button2"_s)->click();
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Return);
        QVERIFY(shown().isEmpty());
        m_ui->prompter.answers << true;
        button(u"btndeleteorder"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{TFrmDingDanTiaoMu::DeleteQuestion});
        QCOMPARE(listed(), QStringList{});
        QCOMPARE(counted(), u"0"_s);
    }

    void clickSelectsAndOpens()
    {
        addOrders();
        show(u"1"_s);
        // A plain click only selects; the second call, with its extra true argument, also opens
        // order 1 modelessly.
        clickRow(grid(), u"定单号"_s, u"3"_s);
        QCOMPARE(selected(), u"3"_s);
        QVERIFY(shown().isEmpty());
        clickRow(grid(), u"定单号"_s, u"1"_s, true);
        QCOMPARE(selected(), u"1"_s);
        grid()->setFocus();
        // Up moves from order 1 to order 5 above it; Return then opens it modelessly and Button2
        // opens it modally.
        QTest::keyClick(grid(), Qt::Key_Up);
        QCOMPARE(selected(), u"5"_s);
        QTest::keyClick(grid(), Qt::Key_Return);
        button(u"Button2"_s)->click();
        QCOMPARE(shown(), (QList<Shown>{{u"1"_s, WindowPlumbing::Showing::Modeless},
                                        {u"5"_s, WindowPlumbing::Showing::Modeless},
                                        {u"5"_s, WindowPlumbing::Showing::Modal}}));
        button(u"Button1"_s)->click();
        // Button1 runs the menusxdgl command.
        QCOMPARE(m_ui->plumbing.commandsRun, QStringList{u"menusxdgl"_s});
    }

    void deleteAskedAndDone()
    {
        addOrders();
        show(u"1"_s);
        QCOMPARE(selected(), u"5"_s);
        // The answers are used in turn: the first refusal keeps order 5, and the second yes
        // deletes it.
        m_ui->prompter.answers << false << true;
        button(u"btndeleteorder"_s)->click();
        QCOMPARE(rowsOf(m_ui->db(), u"dingdanbiao"_s, 5), 1);
        button(u"btndeleteorder"_s)->click();
        QCOMPARE(m_ui->prompter.messages,
                 (QStringList{TFrmDingDanTiaoMu::DeleteQuestion, TFrmDingDanTiaoMu::DeleteQuestion}));
        for (const QString &table : {u"dingdanbiao"_s, u"dingdanshujubiao"_s, u"zhuchibiao"_s})
            QVERIFY2(rowsOf(m_ui->db(), table, 5) == 0, qPrintable(table));
        // huankuanbiao and hetongbiao keep order 5's rows, while the other tables lose theirs.
        QCOMPARE(rowsOf(m_ui->db(), u"huankuanbiao"_s, 5), 1);
        QCOMPARE(rowsOf(m_ui->db(), u"hetongbiao"_s, 5), 1);
        // The list, its count and the selected order follow the deletion.
        QCOMPARE(listed(), (QStringList{u"1"_s, u"3"_s}));
        QCOMPARE(counted(), u"2"_s);
        QCOMPARE(selected(), u"1"_s);
    }

    // Role and enabled columns come from the shared deleteRightByRoleRows helper.
    void deleteButtonFollowsTheRole_data() { deleteRightByRoleRows(); }
    void deleteButtonFollowsTheRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, enabled);
        show(role);
        QCOMPARE(button(u"btndeleteorder"_s)->isEnabled(), enabled);
    }

    void phoneSearch()
    {
        addOrders();
        show(u"1"_s);
        QLineEdit *phone = child<QLineEdit>(window(), u"edtdh"_s);
        // The surrounding spaces are ignored: 1111 matches order 1's 13800001111 and order 3's
        // bride phone, but not reserved order 4.
        phone->setText(u" 1111 "_s);
        phone->setFocus();
        QTest::keyClick(phone, Qt::Key_Return);
        QCOMPARE(listed(), (QStringList{u"1"_s, u"3"_s})); // groom's or bride's; never the reservation
        QCOMPARE(counted(), u"2"_s);
        QCOMPARE(selected(), u"1"_s);
        // A literal "%" matches nothing; it does not act as a wildcard.
        phone->setText(u"%"_s);
        button(u"btnselect"_s)->click();
        QCOMPARE(listed(), QStringList{});
        QCOMPARE(counted(), u"0"_s);
        QCOMPARE(selected(), u"0"_s);

        // A new showing lists every contract again.
        window().hide();
        window().show();
        waitForLoader();
        QCOMPARE(phone->text(), QString());
        QCOMPARE(listed(), (QStringList{u"5"_s, u"1"_s, u"3"_s}));
        QCOMPARE(counted(), u"3"_s);
    }

    void aFailedSweepListsNothing()
    {
        addOrders();
        // A trigger that rejects every update on dingdanbiao, written in Postgres syntax or else
        // in SQLite syntax, makes the sweep fail.
        if (m_ui->database.isPostgres()) {
            QVERIFY(execute(m_ui->db(), u"create function refuse() returns trigger language plpgsql as "
                                        u"$$ begin raise exception 'refused'; end $$"_s));
            QVERIFY(
                execute(m_ui->db(), u"create trigger refuse before update on dingdanbiao execute function refuse()"_s));
        } else {
            QVERIFY(execute(m_ui->db(), u"create trigger refuse before update on dingdanbiao "
                                        u"begin select raise(abort, 'refused'); end"_s));
        }
        show(u"1"_s);
        // A failed sweep gives one error message, leaves order 1 at 生效 and lists nothing.
        QCOMPARE(m_ui->prompter.messages, QStringList{u"数据处理错误，请重试"_s});
        QCOMPARE(stateOf(m_ui->db(), 1), u"生效"_s);
        QCOMPARE(listed(), QStringList{});
        QCOMPARE(counted(), u"0"_s);
    }

    void exportsTheList()
    {
        addOrders();
        show(u"1"_s);
        const QString file = m_ui->state.path(u"contracts.xlsx"_s);
        // The queued file answers the save dialog, which proposes 定单总览.xlsx.
        m_ui->prompter.files.enqueue(file);
        button(u"btn2"_s)->click();
        QCOMPARE(m_ui->prompter.proposed, QStringList{u"定单总览.xlsx"_s});
        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"定单总览"_s);
        QCOMPARE(book.rowTexts(3, 2, 6),
                 (QStringList{u"婚礼日期"_s, u"预定酒店"_s, u"门店编号"_s, u"定单号"_s, u"定单状态"_s, u"状态"_s}));
        // With the headers on row 3 and three listed orders, the last row is 6.
        QCOMPARE(book.lastRow(), 6);
    }
};

QTEST_MAIN(TestFrmDingDanTiaoMu)
#include "tst_frmdingdantiaomu.moc"
