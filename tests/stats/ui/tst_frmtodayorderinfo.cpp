/*
 * Tests the window that lists the current day's orders, consumables, flowers and staff. The window
 * loads its data from a 10 ms single-shot timer once it is shown. init selects shop 01, sets the
 * fake clock to 9:00 and seeds three orders: order 8 in shop 02 and order 2 on the day, order 4 a
 * day later. It also seeds goods in two tables and one staff assignment. show() waits for the
 * timer to finish, so every check runs on loaded grids. The tests cover what is visible, reloading
 * on a later showing, saving the whole day to a workbook, and the empty and cancelled cases.
 */
#include "DbRows.h"
#include "GridDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"
#include "Workbook.h"

#include "data/RowEditor.h"
#include "data/ui/RowPainter.h"
#include "stats/ui/TFrmtodayorderinfo.h"

#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 5, 1);
// The couple, shop and state shared by every seeded order. Each addOrder call also passes its own
// fields.
const OrderRow Order{.shop = u"01"_s, .state = u"生效"_s, .groom = u"张三"_s, .bride = u"李四"_s};

// QVERIFY returns only from this helper, so a failed append is reported while init carries on
// seeding.
void addGoods(TDataModule1 &db, const QString &table, qint64 orderNo, const QString &item, const QVariant &quantity,
              const QVariant &total, const QDate &wedding)
{
    QVERIFY(RowEditor::append(db, table)
                .set(u"定单号"_s, orderNo)
                .set(u"物品名称"_s, item)
                .set(u"数量"_s, quantity)
                .set(u"总价"_s, total)
                .set(u"婚礼日期"_s, wedding)
                .post()
                .ok());
}

} // namespace

class TestFrmtodayorderinfo : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TFrmtodayorderinfo> m_window;

    TFrmtodayorderinfo &window() { return *m_window; }
    QTableView *grid(const QString &name) { return child<QTableView>(window(), name); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }

    // Shows the window and waits for its one-shot loader to have run.
    void show()
    {
        m_ui->show(m_window);
        // The window's own Timer1 runs the load. Its single-shot setting and 10 ms interval are
        // part of what the test pins down.
        auto *timer = child<QTimer>(window(), u"Timer1"_s);
        QVERIFY(timer->isSingleShot());
        QCOMPARE(timer->interval(), 10);
        // QTRY_VERIFY spins the event loop until the timer has fired and stopped, or until QTest's
        // default timeout runs out.
        QTRY_VERIFY(!timer->isActive());
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(u"01"_s));
        // 9:00 on the test day. everyShowingReadsTheDayAgain later moves the clock to 0:01 the
        // next day.
        m_ui->clock.set(QDateTime(Today, QTime(9, 0)));
        TDataModule1 &db = m_ui->db();
        addOrder(db, {.orderNo = 8, .shop = u"02"_s, .wedding = Today}, Order);
        addOrder(db, {.orderNo = 2, .state = u"预定"_s, .groomPhone = u"0411000"_s, .wedding = Today}, Order);
        addOrder(db, {.orderNo = 4, .wedding = Today.addDays(1)}, Order);
        // Today's balloons are 10 for order 2 and 5 for order 8, with totals 0.1 and 0.2, summing
        // to quantity 15 and cost 0.3.
        addGoods(db, u"dingdanwupinbiao"_s, 2, u"气球"_s, 10, 0.1, Today);
        addGoods(db, u"dingdanwupinbiao"_s, 8, u"气球"_s, 5, 0.2, Today);
        addGoods(db, u"dingdanhuacaibiao"_s, 8, u"玫瑰"_s, 9, 18, Today);
        // These roses fall on the next day, so today's flower total is the 9 roses of order 8
        // only.
        addGoods(db, u"dingdanhuacaibiao"_s, 4, u"玫瑰"_s, 9, 18, Today.addDays(1));
        // The assignment belongs to order 4, which weds tomorrow, yet its own day is today. So
        // today's staff grid lists it, and tomorrow's does not.
        addAssignment(db, {.orderNo = 4, .position = u"主持人"_s, .name = u"王五"_s, .fee = 300, .day = Today});
    }
    void cleanup()
    {
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showingLoadsTheDay()
    {
        show();
        QCOMPARE(window().windowTitle(), u"当日定单信息"_s);
        QVERIFY(m_ui->plumbing.connectionChecks >= 1);
        const QList<std::pair<QString, QString>> shown{
            {u"dbgrd1"_s, u"定单信息"_s}, {u"dbgrd2"_s, u"耗材"_s}, {u"dbgrd3"_s, u"花材"_s}, {u"dbgrd4"_s, u"人员"_s}};
        for (const auto &[name, label] : shown) {
            QTableView *view = grid(name);
            QVERIFY2(view->isVisible(), qPrintable(name));
            QCOMPARE(view->parentWidget()->property("title").toString(), label);
            QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
            auto *painter = qobject_cast<RowPainter *>(view->itemDelegate());
            QVERIFY2(painter && painter->style() == RowPainter::Style::Alternating, qPrintable(name));
        }
        QCOMPARE(button(u"btn3"_s)->text(), u"另存为"_s);
        QVERIFY(button(u"btn3"_s)->isVisible());
        // Out of the user's reach: the totals, the query the window runs itself and a close button.
        for (const QString &name : {u"dbgrd5"_s, u"dbgrd6"_s})
            QVERIFY2(!grid(name)->isVisible(), qPrintable(name));
        // The hidden totals grid still sits in a group box with its own title.
        QCOMPARE(grid(u"dbgrd5"_s)->parentWidget()->property("title").toString(), u"信息汇总"_s);
        QCOMPARE(button(u"btn1"_s)->text(), u"查询"_s);
        QCOMPARE(button(u"btn2"_s)->text(), u"关闭"_s);
        QVERIFY(!button(u"btn1"_s)->isVisible() && !button(u"btn2"_s)->isVisible());

        // Orders 2 and 8 are listed in ascending order. Order 4, one day later, is left out.
        QCOMPARE(column(grid(u"dbgrd1"_s), u"定单号"_s), (QStringList{u"2"_s, u"8"_s}));
        QCOMPARE(column(grid(u"dbgrd2"_s), u"定单号"_s), (QStringList{u"2"_s, u"8"_s}));
        QCOMPARE(column(grid(u"dbgrd3"_s), u"定单号"_s), QStringList{u"8"_s});
        QCOMPARE(column(grid(u"dbgrd4"_s), u"姓名"_s), QStringList{u"王五"_s});
        // dbgrd5 holds the consumables cost total (0.1 + 0.2), and dbgrd6 holds the flower
        // quantity total (9 roses, today's only).
        QCOMPARE(column(grid(u"dbgrd5"_s), u"总计费用"_s), QStringList{u"0.3"_s});
        QCOMPARE(column(grid(u"dbgrd6"_s), u"总计数量"_s), QStringList{u"9"_s});
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void everyShowingReadsTheDayAgain()
    {
        show();
        window().hide();
        // Hiding and showing again with the clock moved to the next day must rerun the timer's
        // load, not keep the earlier rows.
        m_ui->clock.set(QDateTime(Today.addDays(1), QTime(0, 1)));
        m_window->show();
        QTRY_VERIFY(!child<QTimer>(window(), u"Timer1"_s)->isActive());
        QCOMPARE(column(grid(u"dbgrd1"_s), u"定单号"_s), QStringList{u"4"_s});
        QCOMPARE(column(grid(u"dbgrd3"_s), u"定单号"_s), QStringList{u"4"_s});
        // Order 4 weds on this day, but its only assignment is on the previous day, so the staff
        // grid is empty.
        QVERIFY(column(grid(u"dbgrd4"_s), u"姓名"_s).isEmpty());
    }

    void aDayWithoutWeddingsHasNothingToSave()
    {
        // Thirty days on, no seeded order, goods row or assignment falls on the clock's day.
        m_ui->clock.set(QDateTime(Today.addDays(30), QTime(9, 0)));
        show();
        for (const QString &name : {u"dbgrd1"_s, u"dbgrd2"_s, u"dbgrd3"_s, u"dbgrd4"_s})
            QCOMPARE(grid(name)->model()->rowCount(), 0);
        button(u"btn3"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"无数据或数据没有激活！"_s});
        QVERIFY(m_ui->prompter.dialogs.isEmpty());
    }

    void savesTheWholeSheet()
    {
        show();
        const QString file = m_ui->path(u"day.xlsx"_s);
        m_ui->prompter.files.enqueue(file);
        button(u"btn3"_s)->click();
        // The proposed file name carries the day's date, and the file is opened once after the
        // export.
        QCOMPARE(m_ui->prompter.proposed, QStringList{u"2026-05-01 定单信息.xlsx"_s});
        QCOMPARE(m_ui->prompter.messages, QStringList{u"数据成功导出到EXCEL文件!"_s});
        QCOMPARE(m_ui->desktop.opened.size(), 1);

        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"定单信息"_s);
        QCOMPARE(book.text(1, 2), u"定单信息"_s);
        QCOMPARE(book.text(3, 2), u"婚礼日期：2026-05-01"_s);
        QCOMPARE(book.rowTexts(4, 2, 3), (QStringList{u"定单号"_s, u"新郎"_s, u"新娘"_s}));
        // The fourth cell is order 2's groom phone. Order 8 has none.
        QCOMPARE(book.rowTexts(5, 2, 4), (QStringList{u"2"_s, u"张三"_s, u"李四"_s, u"0411000"_s}));
        QCOMPARE(book.text(6, 2), u"8"_s);
        // Orders in rows 5-6, first empty row 7: the consumables two rows below it.
        QCOMPARE(book.text(9, 2), u"耗材信息"_s);
        QCOMPARE(book.text(10, 2), u"定单号"_s);
        QCOMPARE(book.rowTexts(11, 2, 1), QStringList{u"2"_s});
        QCOMPARE(book.text(12, 2), u"8"_s);
        QCOMPARE(book.rowTexts(14, 2, 3), (QStringList{u"物品名称"_s, u"总计数量"_s, u"总计费用"_s}));
        QCOMPARE(book.rowTexts(15, 2, 3), (QStringList{u"气球"_s, u"15"_s, u"0.3"_s}));
        QCOMPARE(book.text(17, 2), u"花材信息"_s);
        QCOMPARE(book.text(19, 2), u"8"_s);
        QCOMPARE(book.rowTexts(22, 2, 3), (QStringList{u"玫瑰"_s, u"9"_s, u"18"_s}));
        QCOMPARE(book.text(24, 2), u"人员信息"_s);
        QCOMPARE(book.rowTexts(25, 2, 2), (QStringList{u"工作日期"_s, u"姓名"_s}));
        QCOMPARE(book.rowTexts(26, 2, 2), (QStringList{u"2026-05-01"_s, u"王五"_s}));
        QCOMPARE(book.lastRow(), 26);
    }

    void cancellingTheSaveWritesNothing()
    {
        show();
        // The queued null answer to the file dialog stands for a cancelled save. The test expects
        // the name to have been proposed once, with no message and no file opened.
        m_ui->prompter.files.enqueue(QString());
        button(u"btn3"_s)->click();
        QCOMPARE(m_ui->prompter.proposed.size(), 1);
        QVERIFY(m_ui->prompter.messages.isEmpty());
        QVERIFY(m_ui->desktop.opened.isEmpty());
    }
};

QTEST_MAIN(TestFrmtodayorderinfo)
#include "tst_frmtodayorderinfo.moc"
