/*
 * Drives the order-processing window TFrmDingDanMingxi through Qt Test against a database that
 * init rebuilds before every test function. Order 7 has four service lines and a host booking, and
 * order 8 has none. Each test opens the window through show, which reuses one window instance and
 * waits until the order has loaded. It then clicks buttons and compares edit boxes, the rows of
 * the database and what UiContext recorded. UiContext is scripted through queued answers and
 * chosen files before each click, and records prompts, opened files, catalogue requests and
 * settings calls. cleanup destroys the window before its context and fails the test on any
 * leftover script problem.
 */
#include "DbRows.h"
#include "GridDriver.h"
#include "ModalDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"
#include "Workbook.h"

#include "app/TIniFile32.h"
#include "app/ui/TMainForm.h"
#include "catalogue/ui/CatalogueOrdering.h"
#include "catalogue/ui/TFrmShow.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "orders/EffectiveOrderService.h"
#include "orders/ui/TFrmDingDanMingxi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {

// Shop, wedding date, host name and a picture path relative to the media folder, shared by the
// fixtures and the assertions; the path holds non-ASCII characters and a currency sign.
const QString Shop = u"01"_s;
const QDate Wedding(2026, 10, 1);
const QString Host = u"王刚"_s;
const QString Picture = u"/C场地布置/主题/森林￥2000.jpg"_s;

// Order and wedding data common to every line row of order 7, passed as the second argument of
// each addLine call.
const LineRow Line{.orderNo = 7, .wedding = Wedding, .time = u"10:30:00"_s, .shop = Shop};

} // namespace

// Each private slot is one test, run between init and cleanup, so every test starts from the same
// two orders and a fresh window.
class TestProcessingWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Created lazily by show and kept across hide and show within one test, so a test can check
    // that a later load replaces what an earlier one left.
    std::unique_ptr<TFrmDingDanMingxi> m_window;

    TFrmDingDanMingxi &window() { return *m_window; }
    // Grid of the order's service lines; clickLine and the column checks find rows in it by the 名称
    // column.
    QTableView *lines() { return child<QTableView>(window(), u"dbgrd1"_s); }
    QLineEdit *edit(const QString &name) { return child<QLineEdit>(window(), name); }
    QString text(const QString &name) { return edit(name)->text(); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    // Reads one column of one dingdanbiao row as text, defaulting to order 7; the column name is
    // pasted into the SQL, so only literal column names are passed.
    QString orderValue(const QString &column, int orderNo = 7)
    {
        return value(m_ui->db(),
                     u"select "_s + column + u" from dingdanbiao where 定单号="_s + QString::number(orderNo));
    }
    // Every prompt the window raised, questions included, in order; tests compare the whole list
    // or pop the newest with takeLast.
    QStringList &messages() { return m_ui->prompter.messages; }

    // Shows the window for the order and waits for its load.
    void show(const QString &orderNo)
    {
        // The window takes its order number from this shared state when shown, so it must be set
        // before show.
        m_ui->state.selectedOrderNo = orderNo;
        if (!m_window)
            m_window = std::make_unique<TFrmDingDanMingxi>(m_ui->context);
        m_window->show();
        // QVERIFY returns from this helper only, so a failure here still lets the calling test go
        // on; the QTRY check below waits until the hidden box edtbeizhuorder holds the order
        // number, which marks the load as done.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_COMPARE(text(u"edtbeizhuorder"_s), orderNo);
    }
    // With twice set, the row is double-clicked, which is what opens the line's picture.
    void clickLine(const QString &name, bool twice = false) { clickRow(lines(), u"名称"_s, name, twice); }

private Q_SLOTS:
    void init()
    {
        // A new context per test gives an empty prompt log and empty answer and file queues.
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(Shop));
        // An empty file is created at the picture's path, so the double-click test has an existing
        // file to open; mediaset.ini points the window at this folder.
        const QString media = m_ui->path(u"media"_s);
        QVERIFY(QDir().mkpath(media + u"/C场地布置/主题"_s));
        QFile picture(media + Picture);
        QVERIFY(picture.open(QIODevice::WriteOnly));
        QVERIFY(TIniFile32(m_ui->path(u"mediaset.ini"_s)).WriteString(u"mediafolder"_s, u"path"_s, media));

        TDataModule1 &db = m_ui->db();
        // Signed 3600.3 with a deposit of 1000.1 gives the expected unpaid 2600.2; the four lines
        // below total 2000 + 400.25 + 400.25 + 1000 = 3800.5.
        addOrder(db, {.orderNo = 7,
                      .shop = Shop,
                      .state = u"生效"_s,
                      .groom = u"张三"_s,
                      .bride = u"李四"_s,
                      .groomPhone = u"013800001111"_s,
                      .bridePhone = u"13900002222"_s,
                      .wedding = Wedding,
                      .time = u"10:30:00"_s,
                      .signedAmount = u"3600.3"_s,
                      .deposit = u"1000.1"_s,
                      .rate = 90});
        // The doubled quotes in SQL store 新娘'喜欢'百合, which the loading test expects back in both
        // remark boxes; 未查看 lets that test see the load switch it to 已查看.
        QVERIFY(execute(db, u"update dingdanbiao set 状态='未查看', 预定酒店='金陵饭店', 典礼位置='一楼大厅', "
                            "来店方式='朋友介绍', 接待员='小王', 新房地址='幸福路1号', 备注='新娘''喜欢''百合' "
                            "where 定单号=7"_s));
        addPlaceholder(db, 7);
        addLine(db, {.lineNo = 1, .category = u"C场地布置"_s, .detail = u"主题"_s, .name = u"森林"_s, .total = 2000},
                Line);
        addLine(db,
                {.lineNo = 2, .category = u"A鲜花"_s, .detail = u"手捧花"_s, .name = u"玫瑰"_s, .total = u"400.25"_s},
                Line);
        addLine(db,
                {.lineNo = 3, .category = u"A鲜花"_s, .detail = u"手捧花"_s, .name = u"玫瑰"_s, .total = u"400.25"_s},
                Line);
        addLine(db, {.lineNo = 4, .category = u"H主持人"_s, .detail = u"H主持人"_s, .name = Host, .total = 1000}, Line);
        QVERIFY(execute(db, u"update dingdanshujubiao set 图片位置=:p where 编号=1"_s, {{u"p"_s, Picture}}));
        // A host booking for the host line, which deleting that line must remove from zhuchibiao.
        addBooking(db, {.orderNo = 7, .host = Host, .wedding = Wedding, .state = u"生效"_s});
        // A payment row whose amount equals the signed amount, marked unsettled; tests check its
        // 状态 and 签单金额 after loading and after amount changes.
        const Status paid = RowEditor::append(db, u"huankuanbiao"_s)
                                .set(u"定单号"_s, 7)
                                .set(u"交款类型"_s, u"定金"_s)
                                .set(u"交款金额"_s, u"3600.3"_s)
                                .set(u"签单金额"_s, u"3600.3"_s)
                                .set(u"状态"_s, u"未结款"_s)
                                .post();
        QVERIFY(paid.ok());
        // An order whose lines were all deleted.
        addOrder(db, {.orderNo = 8,
                      .shop = Shop,
                      .state = u"修改"_s,
                      .groom = u"王五"_s,
                      .wedding = Wedding,
                      .signedAmount = 0,
                      .deposit = 500});
    }
    void cleanup()
    {
        // The window was built from m_ui->context, so it goes first; the script problems are read
        // before m_ui is reset, since the prompter belongs to it.
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showsItsControls()
    {
        show(u"7"_s);
        QCOMPARE(window().windowTitle(), u"生效定单处理"_s);
        const QList<std::pair<QString, QString>> captions{
            {u"Button2"_s, u"修改"_s},      {u"Button3"_s, u"修改"_s},         {u"btnsc"_s, u"删除服务"_s},
            {u"btn1"_s, u"增加服务"_s},     {u"Button4"_s, u"保存服务明细"_s}, {u"Button6"_s, u"生成&&预览合同"_s},
            {u"btn3"_s, u"修改定单金额"_s}, {u"Button5"_s, u"修改备注"_s}};
        for (const auto &[name, caption] : captions) {
            QCOMPARE(button(name)->text(), caption);
            // Each caption check is also an enabled check under the default role, the baseline for
            // the role-3 check below.
            QVERIFY2(button(name)->isEnabled(), qPrintable(name));
        }
        QVERIFY(button(u"btn3"_s)->font().bold());
        QCOMPARE(child<QGroupBox>(window(), u"grp2"_s)->title(), u"顾客信息"_s);
        QCOMPARE(child<QGroupBox>(window(), u"grp1"_s)->title(), u"订购服务明细"_s);

        auto *tabs = child<QTabWidget>(window(), u"pgc1"_s);
        QStringList tabTexts;
        for (int i = 0; i < tabs->count(); ++i)
            tabTexts << tabs->tabText(i);
        QCOMPARE(tabTexts, (QStringList{u"选择所需耗材"_s, u"选择所需花材"_s, u"选择工作人员"_s, u"合同信息"_s,
                                        u"定单费用"_s, u"备注"_s}));
        // The page accessors must return the tab pages themselves, and each of those pages must
        // have a layout.
        QCOMPARE(tabs->widget(0), window().consumablesPage());
        QCOMPARE(tabs->widget(3)->objectName(), u"tshetong"_s);
        for (QWidget *page :
             {window().consumablesPage(), window().flowersPage(), window().staffPage(), window().contractPage()})
            QVERIFY(page->layout());

        for (const QString &name :
             {u"EdtXL"_s, u"EdtXLDH"_s, u"EdtXN"_s, u"EdtXNDH"_s, u"edtXFDZ"_s, u"edtNJDZ"_s, u"edtJD"_s, u"edtJDDH"_s})
            QVERIFY2(edit(name)->isReadOnly(), qPrintable(name));
        QVERIFY(!edit(u"edtJDMC"_s)->isReadOnly());
        QVERIFY(!edit(u"edtFYZJ"_s)->isEnabled());
        QVERIFY(!edit(u"edtYFJE"_s)->isEnabled());
        QVERIFY(edit(u"edtQDJE"_s)->isEnabled());
        // Boxes that carry values for other code, such as the order number and the unpaid amount,
        // exist but stay hidden.
        for (const QString &name : {u"edtDDBH"_s, u"edthtddh"_s, u"edtxcfy"_s, u"edtZKL"_s, u"edtSQR"_s, u"edtWFJE"_s,
                                    u"edtmc"_s, u"edtydddh"_s})
            QVERIFY2(!edit(name)->isVisible(), qPrintable(name));

        // An administrator of role 3 may neither delete nor add services nor change the amounts.
        window().hide();
        // Role is read on each showing, so the window is hidden and shown again for the new role
        // to apply to the same instance.
        m_ui->state.userRole = u"3"_s;
        show(u"7"_s);
        for (const QString &name : {u"btnsc"_s, u"btn1"_s, u"btn3"_s})
            QVERIFY2(!button(name)->isEnabled(), qPrintable(name));
        QVERIFY(button(u"Button2"_s)->isEnabled());
        window().hide();
        m_ui->state.userRole = u"1"_s;
        show(u"7"_s);
        QVERIFY(button(u"btnsc"_s)->isEnabled());

        // The signed amount takes digits only.
        QLineEdit *signedAmount = edit(u"edtQDJE"_s);
        signedAmount->clear();
        // Typing goes through the box's input filter: the letter, the dot and the minus are
        // dropped, leaving 125.
        QTest::keyClicks(signedAmount, u"12a.5-"_s);
        QCOMPARE(signedAmount->text(), u"125"_s);
    }

    void loadingFillsTheBoxesAndMarksViewed()
    {
        // Order 8 is shown first, so the later checks on order 7 prove that a reload overwrites
        // every box and the grid.
        show(u"8"_s);
        QCOMPARE(text(u"EdtXL"_s), u"王五"_s);
        QCOMPARE(lines()->model()->rowCount(), 0);
        window().hide();

        show(u"7"_s);
        QCOMPARE(text(u"edtDDBH"_s), u"7"_s);
        QCOMPARE(text(u"EdtXL"_s), u"张三"_s);
        QCOMPARE(text(u"EdtXLDH"_s), u"013800001111"_s);
        QCOMPARE(text(u"EdtXN"_s), u"李四"_s);
        QCOMPARE(text(u"edtXFDZ"_s), u"幸福路1号"_s);
        QCOMPARE(text(u"edtJD"_s), u"小王"_s);
        QCOMPARE(text(u"edtJDMC"_s), u"金陵饭店"_s);
        QCOMPARE(text(u"edtDLWZ"_s), u"一楼大厅"_s);
        QCOMPARE(child<QComboBox>(window(), u"cbbLDFS"_s)->currentText(), u"朋友介绍"_s);
        QCOMPARE(child<QDateEdit>(window(), u"dtpHLRQ"_s)->date(), Wedding);
        QCOMPARE(child<QTimeEdit>(window(), u"dtpDLSJ"_s)->time(), QTime(10, 30));
        QCOMPARE(child<QPlainTextEdit>(window(), u"mmo1"_s)->toPlainText(), u"新娘'喜欢'百合"_s);
        QCOMPARE(child<QPlainTextEdit>(window(), u"membeizhu"_s)->toPlainText(), u"新娘'喜欢'百合"_s);
        // 3800.5 is the sum of the four lines; edtxcfy holds 2000, the total of the C场地布置 line
        // alone.
        QCOMPARE(text(u"edtFYZJ"_s), u"3800.5"_s);
        QCOMPARE(text(u"edtxcfy"_s), u"2000"_s);
        QCOMPARE(text(u"edtQDJE"_s), u"3600.3"_s);
        QCOMPARE(text(u"edtYFJE"_s), u"1000.1"_s);
        // Unpaid is signed less deposit: 3600.3 - 1000.1 = 2600.2.
        QCOMPARE(text(u"edtWFJE"_s), u"2600.2"_s);
        QCOMPARE(text(u"edtZKL"_s), u"90"_s);
        // The contract tab works on this order, not on the one shown before.
        QCOMPARE(text(u"edthtddh"_s), u"7"_s);
        QCOMPARE(column(lines(), u"名称"_s), (QStringList{u"森林"_s, u"玫瑰"_s, u"玫瑰"_s, Host}));
        QCOMPARE(orderValue(u"状态"_s), u"已查看"_s);
        // Loading is expected to turn the payment row, whose amount equals the signed 3600.3, to
        // 已结款.
        QCOMPARE(value(m_ui->db(), u"select 状态 from huankuanbiao where 定单号=7"_s), u"已结款"_s);
        // Loading raises no prompt at all.
        QVERIFY(messages().isEmpty());
    }

    void clickingALineMakesItCurrent()
    {
        show(u"7"_s);
        // Records every CurrentLine the window announces, to count how many times a line became
        // current.
        QList<TFrmDingDanMingxi::CurrentLine> told;
        connect(&window(), &TFrmDingDanMingxi::lineSelected, this,
                [&](const TFrmDingDanMingxi::CurrentLine &line) { told << line; });
        clickLine(Host);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().key.name, Host);
        QCOMPARE(told.first().key.lineNo, 4);
        QCOMPARE(told.first().orderNo, 7);
        // The signal carries the line's order number, line number, name and total, which match the
        // fixture row for the host line.
        QCOMPARE(told.first().total.toString(), u"1000"_s);
        QCOMPARE(text(u"edtmc"_s), Host);
        QCOMPARE(text(u"edtfwfl"_s), u"H主持人"_s);
        QCOMPARE(text(u"edtfy"_s), u"1000"_s);
        QCOMPARE(text(u"edthtddh"_s), u"7"_s);
        // The same line again is no new line; the next one is.
        clickLine(Host);
        clickLine(u"森林"_s);
        // Two: clicking the already-current host line emitted nothing, and 森林 emitted the second.
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.last().key.name, u"森林"_s);
        QCOMPARE(text(u"edtmc"_s), u"森林"_s);
    }

    void deletingAServiceAsksFirst()
    {
        show(u"7"_s);
        // A text snapshot of order 7's rows, compared after each refused or empty deletion to
        // prove nothing was written.
        const QString before = orderSnapshot(m_ui->db());
        // No line clicked since loading: the question comes, nothing changes.
        m_ui->prompter.answers.enqueue(true);
        button(u"btnsc"_s)->click();
        // The question is still asked with no line current; the queued yes then deletes nothing.
        QCOMPARE(messages(), QStringList{TFrmDingDanMingxi::DeleteQuestion});
        QCOMPARE(orderSnapshot(m_ui->db()), before);

        clickLine(u"玫瑰"_s);
        // Answered no: the question is logged again and the data stays as it was.
        m_ui->prompter.answers.enqueue(false);
        button(u"btnsc"_s)->click();
        QCOMPARE(orderSnapshot(m_ui->db()), before);

        m_ui->prompter.answers.enqueue(true);
        button(u"btnsc"_s)->click();
        // Three questions in total, one per click; no success message is added.
        QCOMPARE(messages().size(), 3);
        // Both 玫瑰 rows are gone, since they share their key fields, so 3800.5 - 400.25 - 400.25 =
        // 3000.
        QCOMPARE(column(lines(), u"名称"_s), (QStringList{u"森林"_s, Host}));
        // The full total of what is left, without the venue discount.
        QCOMPARE(text(u"edtFYZJ"_s), u"3000"_s);
        QCOMPARE(text(u"edtQDJE"_s), u"3000"_s);
        // The signed amount now equals the new total of 3000, so the unpaid amount is 3000 -
        // 1000.1 = 1999.9.
        QCOMPARE(text(u"edtWFJE"_s), u"1999.9"_s);
        QCOMPARE(orderValue(u"签单金额"_s), u"3000"_s);
        QCOMPARE(orderValue(u"定单状态"_s), u"修改"_s);
        QCOMPARE(orderValue(u"状态"_s), u"已查看"_s);
        // The deleted line is no longer current, so its name box is cleared.
        QCOMPARE(text(u"edtmc"_s), QString());

        clickLine(Host);
        m_ui->prompter.answers.enqueue(true);
        button(u"btnsc"_s)->click();
        QCOMPARE(column(lines(), u"名称"_s), QStringList{u"森林"_s});
        // Removing the host line also removes the host's booking row.
        QCOMPARE(value(m_ui->db(), u"select count(*) from zhuchibiao"_s), u"0"_s);
        QCOMPARE(text(u"edtQDJE"_s), u"2000"_s);
    }

    void hotelAndLocationMarkModifiedRemarksDoNot()
    {
        show(u"7"_s);
        // Single and double quotes and an SQL comment sequence must be stored exactly as typed.
        const QString quoted = u"O'Brien \"大\" 酒店'; --"_s;
        edit(u"edtJDMC"_s)->setText(quoted);
        button(u"Button2"_s)->click();
        QCOMPARE(messages().takeLast(), u"预定酒店修改成功"_s);
        QCOMPARE(orderValue(u"预定酒店"_s), quoted);
        QCOMPARE(orderValue(u"定单状态"_s), u"修改"_s);

        // The state is reset to 生效 before each following save, so each save shows on its own
        // whether it sets 修改.
        QVERIFY(execute(m_ui->db(), u"update dingdanbiao set 定单状态='生效' where 定单号=7"_s));
        edit(u"edtDLWZ"_s)->setText(u"草坪"_s);
        button(u"Button3"_s)->click();
        QCOMPARE(messages().takeLast(), u"典礼位置修改成功"_s);
        QCOMPARE(orderValue(u"典礼位置"_s), u"草坪"_s);
        QCOMPARE(orderValue(u"定单状态"_s), u"修改"_s);

        QVERIFY(execute(m_ui->db(), u"update dingdanbiao set 定单状态='生效' where 定单号=7"_s));
        // Five characters repeated 2500 times give 12500 characters with quotes and newlines, to
        // check that long remarks with these characters are stored unchanged.
        const QString remarks = QString(u"备注'\"\n"_s).repeated(2500);
        child<QPlainTextEdit>(window(), u"membeizhu"_s)->setPlainText(remarks);
        button(u"Button5"_s)->click();
        QCOMPARE(messages().takeLast(), u"备注信息录入完毕"_s);
        QCOMPARE(orderValue(u"备注"_s), remarks);
        // Saving remarks leaves the order state at 生效 while still marking the order viewed.
        QCOMPARE(orderValue(u"定单状态"_s), u"生效"_s);
        QCOMPARE(orderValue(u"状态"_s), u"已查看"_s);
    }

    void changingTheAmounts()
    {
        show(u"7"_s);
        const QString before = orderSnapshot(m_ui->db());
        // setText skips the typing filter, so a malformed number and an empty box reach the
        // service's own check, which rejects them without writing.
        for (const QString &bad : {u"1.2.3"_s, QString()}) {
            edit(u"edtQDJE"_s)->setText(bad);
            button(u"btn3"_s)->click();
            QCOMPARE(messages().takeLast(), EffectiveOrderService::SignedAmountNotNumber);
            QCOMPARE(orderSnapshot(m_ui->db()), before);
        }

        edit(u"edtQDJE"_s)->setText(u"4000"_s);
        button(u"btn3"_s)->click();
        QCOMPARE(messages().takeLast(), u"修改的信息提交成功。"_s);
        QCOMPARE(orderValue(u"签单金额"_s), u"4000"_s);
        // Changing the amount is expected to turn the order back to 未查看 and reset the payment row
        // to 未结款 with the new amount.
        QCOMPARE(orderValue(u"状态"_s), u"未查看"_s);
        QCOMPARE(value(m_ui->db(), u"select 签单金额 || 状态 from huankuanbiao where 定单号=7"_s), u"4000未结款"_s);
        // 4000 - 1000.1 = 2999.9.
        QCOMPARE(text(u"edtWFJE"_s), u"2999.9"_s);
    }

    void theLinesPictureOpensOnDoubleClick()
    {
        show(u"7"_s);
        clickLine(u"玫瑰"_s, true);
        QVERIFY(m_ui->desktop.opened.isEmpty()); // no picture stored for it
        clickLine(u"森林"_s, true);
        // The opened path is the media folder joined with the stored relative path.
        QCOMPARE(m_ui->desktop.opened, QStringList{m_ui->path(u"media"_s) + Picture});

        // An unusable media folder sends the user to the settings.
        QVERIFY(
            TIniFile32(m_ui->path(u"mediaset.ini"_s)).WriteString(u"mediafolder"_s, u"path"_s, m_ui->path(u"none"_s)));
        // The ini now names a folder that was never created; double-clicking shows the message,
        // opens settings once and opens no file.
        clickLine(u"森林"_s, true);
        QCOMPARE(messages().takeLast(), TFrmDingDanMingxi::MediaFolderUnusable);
        QCOMPARE(m_ui->plumbing.settingsShown, 1);
        QCOMPARE(m_ui->desktop.opened.size(), 1);
    }

    void addingServicesReloadsTheOrder()
    {
        show(u"7"_s);
        bool finish = false;
        m_ui->plumbing.onCatalogue = [&](const CatalogueRequest &request) {
            // The catalogue adds a line of 500 and raises the signed amount by it.
            addLine(m_ui->db(),
                    {.lineNo = 9, .category = u"B婚车"_s, .detail = u"头车"_s, .name = u"奔驰"_s, .total = 500}, Line);
            QVERIFY(execute(m_ui->db(),
                            u"update dingdanbiao set 签单金额=签单金额+500, 定单状态='修改' "
                            "where 定单号=:o"_s,
                            {{u"o"_s, request.orderNo}}));
            if (finish)
                window().catalogueFinished(request.orderNo);
        };

        m_ui->prompter.answers.enqueue(false);
        button(u"btn1"_s)->click();
        // Answering no to the add question sends no request to the catalogue.
        QVERIFY(m_ui->plumbing.catalogueRequests.isEmpty());

        // Closed without finishing: the order is read again as the catalogue left it.
        m_ui->prompter.answers.enqueue(true);
        button(u"btn1"_s)->click();
        QCOMPARE(messages(), (QStringList{TFrmDingDanMingxi::AddQuestion, TFrmDingDanMingxi::AddQuestion}));
        QCOMPARE(m_ui->plumbing.catalogueRequests.size(), 1);
        const CatalogueRequest request = m_ui->plumbing.catalogueRequests.first();
        QCOMPARE(request.mode, CatalogueMode::AddToEffectiveOrder);
        QCOMPARE(request.orderNo, 7);
        QCOMPARE(request.weddingDate, Wedding);
        QCOMPARE(request.ceremonyTime, QTime(10, 30));
        // Reloaded from the database: total 3800.5 + 500 = 4300.5, signed 3600.3 + 500 = 4100.3,
        // five lines.
        QCOMPARE(text(u"edtFYZJ"_s), u"4300.5"_s);
        QCOMPARE(text(u"edtQDJE"_s), u"4100.3"_s);
        QCOMPARE(column(lines(), u"名称"_s).size(), 5);

        // Finished with 提交预定的服务: signed for the full total.
        finish = true;
        QVERIFY(execute(m_ui->db(), u"delete from dingdanshujubiao where 编号=9"_s));
        m_ui->prompter.answers.enqueue(true);
        button(u"btn1"_s)->click();
        QCOMPARE(text(u"edtFYZJ"_s), u"4300.5"_s);
        // With catalogueFinished the signed amount is set to the full total, 4300.5, instead of
        // the 4600.3 the callback wrote.
        QCOMPARE(text(u"edtQDJE"_s), u"4300.5"_s);
        QCOMPARE(orderValue(u"签单金额"_s), u"4300.5"_s);
        QCOMPARE(orderValue(u"状态"_s), u"已查看"_s);
        QCOMPARE(value(m_ui->db(), u"select 签单金额 || 状态 from huankuanbiao where 定单号=7"_s), u"4300.5未结款"_s);

        // The next showing keeps what is stored.
        finish = false;
        window().hide();
        show(u"7"_s);
        // A fresh showing reads the stored 4300.5 rather than recomputing it.
        QCOMPARE(text(u"edtQDJE"_s), u"4300.5"_s);

        // An unusable media folder sends the user to the settings before any question.
        QVERIFY(
            TIniFile32(m_ui->path(u"mediaset.ini"_s)).WriteString(u"mediafolder"_s, u"path"_s, m_ui->path(u"none"_s)));
        // No answer is queued: the media folder check fails before the question, and no catalogue
        // request is added, so the count stays at 2.
        button(u"btn1"_s)->click();
        QCOMPARE(messages().takeLast(), TFrmDingDanMingxi::MediaFolderUnusable);
        QCOMPARE(m_ui->plumbing.catalogueRequests.size(), 2);
    }

    void exportWritesTheLinesWithTheirHeader()
    {
        show(u"8"_s);
        button(u"Button4"_s)->click();
        // Order 8 has no lines, so no save file name is proposed.
        QCOMPARE(messages().takeLast(), u"无数据或数据没有激活！"_s);
        QVERIFY(m_ui->prompter.proposed.isEmpty());
        window().hide();

        show(u"7"_s);
        const QString file = m_ui->path(u"lines.xlsx"_s);
        // The next save dialog returns this path; the proposed name and the opening of the saved
        // file are recorded.
        m_ui->prompter.files.enqueue(file);
        button(u"Button4"_s)->click();
        QCOMPARE(m_ui->prompter.proposed, QStringList{u"定单号7-服务明细.xlsx"_s});
        QCOMPARE(messages().takeLast(), TFrmDingDanMingxi::ExportSaved);
        QCOMPARE(m_ui->desktop.opened, QStringList{file});

        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"定单号7-服务明细"_s);
        // Cells are addressed as row then column: the order number sits bold at column 10 of row
        // 2, and the customer block fills rows 3 to 7 from column 2.
        QCOMPARE(book.text(2, 10), u"定单号：7"_s);
        QVERIFY(book.isBold(2, 10));
        QCOMPARE(book.text(3, 2), u"新郎：张三"_s);
        QCOMPARE(book.text(3, 6), u"电话：013800001111"_s);
        QCOMPARE(book.text(4, 2), u"新娘：李四"_s);
        QCOMPARE(book.text(4, 6), u"电话：13900002222"_s);
        QCOMPARE(book.text(5, 2), u"婚礼日期：2026-10-01"_s);
        QCOMPARE(book.text(6, 2), u"典礼时间：10:30:00"_s);
        // The location line joins the hotel and the ceremony place with one space.
        QCOMPARE(book.text(7, 2), u"典礼位置：金陵饭店 一楼大厅"_s);
        QVERIFY(!book.isBold(3, 2));
        QCOMPARE(book.rowTexts(9, 2, 4), (QStringList{u"定单号"_s, u"编号"_s, u"服务分类"_s, u"详细分类"_s}));
        QVERIFY(book.isBold(9, 2));
        // The third argument of rowTexts counts cells; the four service lines fill rows 10 to 13
        // under the bold header on row 9, with 名称 in column 6.
        QCOMPARE(book.rowTexts(10, 2, 5), (QStringList{u"7"_s, u"1"_s, u"C场地布置"_s, u"主题"_s, u"森林"_s}));
        // The order number is written as a text cell, not a number.
        QVERIFY(book.isText(10, 2));
        QCOMPARE(book.text(13, 6), Host);
        QCOMPARE(book.text(15, 2), u"费用总计：3800.5 元"_s);
        QVERIFY(!book.isBold(15, 2));
        QCOMPARE(book.text(16, 2), u"签单金额：3600.3 元"_s);
        QVERIFY(book.isBold(16, 2));
        // Row 14 stays blank; the unbolded total on row 15 and the bold signed amount on row 16
        // close the sheet.
        QCOMPARE(book.lastRow(), 16);
    }

    // Another workstation deleted the order while it was shown.
    void aVanishedOrderIsLeftAlone()
    {
        show(u"7"_s);
        clickLine(u"玫瑰"_s);
        // The order row is removed behind the window's back; its lines and payment stay, and the
        // snapshot is taken after the removal.
        QVERIFY(execute(m_ui->db(), u"delete from dingdanbiao where 定单号=7"_s));
        const QString before = orderSnapshot(m_ui->db());

        m_ui->prompter.answers.enqueue(true);
        button(u"btnsc"_s)->click();
        // Each action asks its question if it has one, then reports OrderGone and writes nothing.
        QCOMPARE(messages().takeLast(), EffectiveOrderService::OrderGone);
        button(u"Button2"_s)->click();
        QCOMPARE(messages().takeLast(), EffectiveOrderService::OrderGone);
        button(u"btn3"_s)->click();
        QCOMPARE(messages().takeLast(), EffectiveOrderService::OrderGone);
        button(u"Button5"_s)->click();
        QCOMPARE(messages().takeLast(), EffectiveOrderService::OrderGone);
        m_ui->prompter.answers.enqueue(true);
        button(u"btn1"_s)->click();
        QCOMPARE(messages().takeLast(), EffectiveOrderService::OrderGone);
        // Adding services stops at OrderGone and sends no catalogue request.
        QVERIFY(m_ui->plumbing.catalogueRequests.isEmpty());
        QCOMPARE(orderSnapshot(m_ui->db()), before);

        // Showing it again says so and lists no lines.
        window().hide();
        m_ui->state.selectedOrderNo = u"7"_s;
        window().show();
        // The log then holds the delete question, the add question and the new OrderGone from this
        // showing, so three entries.
        QTRY_COMPARE(messages().size(), 3);
        QCOMPARE(messages().last(), EffectiveOrderService::OrderGone);
        QCOMPARE(lines()->model()->rowCount(), 0);
        QCOMPARE(orderSnapshot(m_ui->db()), before);
    }

    void theMainWindowShowsItForTheSelectedOrder()
    {
        TMainForm form(m_ui->context);
        m_ui->state.selectedOrderNo = u"7"_s;
        TFrmDingDanMingxi *shown = nullptr;
        // The callback checks the window once it is up modally, waits for its load and closes it.
        onNextModal<TFrmDingDanMingxi>(this, [&](TFrmDingDanMingxi *window) {
            shown = window;
            QTRY_COMPARE(window->findChild<QLineEdit *>(u"edtbeizhuorder"_s)->text(), u"7"_s);
            window->reject();
        });
        // Passing no parent and Modal makes this call block until the callback rejects the window.
        m_ui->context.showEffectiveOrder(nullptr, WindowPlumbing::Showing::Modal);
        QVERIFY(shown);
        // The window shown is the one registered with the main form under its class name.
        QCOMPARE(shown, form.windows().window<TFrmDingDanMingxi>(u"TFrmDingDanMingxi"_s));
        QCOMPARE(orderValue(u"状态"_s), u"已查看"_s);

        // Modeless, for another order; and again for this one while it shows.
        m_ui->state.selectedOrderNo = u"8"_s;
        // Modeless while the window is still alive reuses the same instance and loads order 8 into
        // it.
        m_ui->context.showEffectiveOrder(nullptr, WindowPlumbing::Showing::Modeless);
        QVERIFY(shown->isVisible());
        QTRY_COMPARE(shown->findChild<QLineEdit *>(u"EdtXL"_s)->text(), u"王五"_s);
        m_ui->state.selectedOrderNo = u"7"_s;
        m_ui->context.showEffectiveOrder(nullptr, WindowPlumbing::Showing::Modeless);
        QTRY_COMPARE(shown->findChild<QLineEdit *>(u"EdtXL"_s)->text(), u"张三"_s);
        // Showing order 7 again still leaves a single window under the form.
        QCOMPARE(form.findChildren<TFrmDingDanMingxi *>().size(), 1);

        // 提交预定的服务 in the real catalogue: back in the window the order is signed in full.
        QVERIFY(shown->findChild<QLineEdit *>(u"edtQDJE"_s)->text() == u"3600.3"_s);
        // Here the real catalogue TFrmShow opens and its ordering button is pressed, so the window
        // is expected to sign for the full 3800.5.
        onNextModal<TFrmShow>(this, [](TFrmShow *catalogue) {
            QTRY_VERIFY(catalogue->findChild<QPushButton *>(u"btnsxdgl"_s)->isVisible());
            catalogue->ordering()->btnsxdglClick();
        });
        m_ui->prompter.answers.enqueue(true);
        shown->findChild<QPushButton *>(u"btn1"_s)->click();
        QCOMPARE(shown->findChild<QLineEdit *>(u"edtQDJE"_s)->text(), u"3800.5"_s);
        QCOMPARE(orderValue(u"签单金额"_s), u"3800.5"_s);
        shown->hide();
    }

    // The lists that open the window are modal: opened from one "without blocking", the window
    // would be blocked by the list itself, so it comes up modally and takes input.
    void openedFromAModalListItIsModalToo()
    {
        TMainForm form(m_ui->context);
        m_ui->state.selectedOrderNo = u"7"_s;
        // A plain dialog stands for a modal list that opens the window.
        QDialog list(&form);
        bool modal = false;
        onNextModal<QDialog>(this, [&](QDialog *shownList) {
            onNextModal<TFrmDingDanMingxi>(this, [&](TFrmDingDanMingxi *window) {
                // Taken as the window shows: it must be the active modal widget, or the running
                // list would block its input.
                modal = QApplication::activeModalWidget() == window;
                QTRY_COMPARE(window->findChild<QLineEdit *>(u"edtbeizhuorder"_s)->text(), u"7"_s);
                window->reject();
            });
            // Asked for modeless from inside a modal list, the window is still expected to come up
            // modally.
            m_ui->context.showEffectiveOrder(shownList, WindowPlumbing::Showing::Modeless);
            shownList->reject();
        });
        // exec blocks until the nested callbacks have run and the list has been rejected.
        list.exec();
        QVERIFY(modal);
    }
};

QTEST_MAIN(TestProcessingWindow)
#include "tst_processing_window.moc"
