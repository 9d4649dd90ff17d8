/*
 * Drives the worker-search window through its widgets against a test database that init seeds with
 * three staff assignments, on days 20, 1 and 2 of the test month, in that order. Each test slot
 * gets a fresh UiContext and window, and cleanup tears them down again. The helpers find widgets
 * by object name, so renaming a child in the window breaks them. A search is started by clicking
 * btn1 or pressing Return in a date picker. Its result is read back from the grid's 姓名 column, in
 * row order.
 */
#include "GridDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"
#include "Workbook.h"

#include "data/SharedDataset.h"
#include "data/ui/RowPainter.h"
#include "stats/ui/TFrmSearchWorker.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QDate may(int day) { return QDate(2026, 5, day); }

} // namespace

class TestFrmSearchWorker : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Only m_ui->show() is given this pointer, and window() dereferences it without a check, so
    // every accessor below is usable only after show().
    std::unique_ptr<TFrmSearchWorker> m_window;

    TFrmSearchWorker &window() { return *m_window; }
    QTableView *grid() { return child<QTableView>(window(), u"dbgrd1"_s); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    QDateEdit *date(const QString &name) { return child<QDateEdit>(window(), name); }
    // Row order matters: for the month-long range the rows were inserted as days 20, 1, 2, yet the
    // expected list follows days 1, 2, 20.
    QStringList listed() { return column(grid(), u"姓名"_s); }

    void show() { m_ui->show(m_window); }
    // Sets begin before end and does not reorder the two dates, so backwardsRangeIsPutInOrder can
    // hand the window a reversed range.
    void setRange(const QDate &from, const QDate &to)
    {
        date(u"dtpgzrqbegin"_s)->setDate(from);
        date(u"dtpgzrqend"_s)->setDate(to);
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        TDataModule1 &db = m_ui->db();
        // Today (the fake clock) is 2026-05-01.
        addAssignment(db, {.orderNo = 3, .position = u"摄像"_s, .name = u"王五"_s, .day = may(20)});
        addAssignment(db, {.orderNo = 1,
                           .position = u"主持人"_s,
                           .name = u"张三"_s,
                           .contact = u"04119876543"_s,
                           .fee = 600,
                           .day = may(1)});
        addAssignment(db, {.orderNo = 2, .position = u"化妆"_s, .name = u"李四"_s, .day = may(2)});
    }
    void cleanup()
    {
        // The window goes first because it was shown through m_ui. The prompter's report is copied
        // before m_ui.reset() destroys the prompter that owns it.
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showsItsControls()
    {
        show();
        QCOMPARE(window().windowTitle(), u"工作人员查询"_s);
        QCOMPARE(button(u"btn1"_s)->text(), u"查询"_s);
        QCOMPARE(button(u"btn2"_s)->text(), u"另存为"_s);
        QCOMPARE(button(u"btn3"_s)->text(), u"关闭"_s);
        QStringList labels;
        for (const QLabel *label : window().findChildren<QLabel *>())
            labels << label->text();
        for (const QString &label : {u"婚礼日期"_s, u"->"_s})
            QVERIFY2(labels.contains(label), qPrintable(label));
        // Both pickers start on the fake clock's day, day 1.
        QCOMPARE(date(u"dtpgzrqbegin"_s)->date(), may(1));
        QCOMPARE(date(u"dtpgzrqend"_s)->date(), may(1));
        QCOMPARE(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(qobject_cast<SharedDataset *>(grid()->model())->name(), u"qryryfpqrp"_s);
        auto *painter = qobject_cast<RowPainter *>(grid()->itemDelegate());
        QVERIFY(painter);
        QCOMPARE(painter->style(), RowPainter::Style::Alternating);
    }

    void searchListsTheAssignments_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("names");
        // Days 3 to 19 lie between the day-2 and day-20 assignments, so that row expects an empty
        // list.
        QTest::newRow("today") << may(1) << may(1) << QStringList{u"张三"_s};
        QTest::newRow("the month") << may(1) << may(31) << QStringList{u"张三"_s, u"李四"_s, u"王五"_s};
        QTest::newRow("nobody works then") << may(3) << may(19) << QStringList{};
    }
    void searchListsTheAssignments()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, names);
        show();
        setRange(from, to);
        // A snapshot taken after setRange, so the assertion below requires exactly one connection
        // check for the click alone.
        const int checks = m_ui->plumbing.connectionChecks;
        button(u"btn1"_s)->click();
        QCOMPARE(listed(), names);
        QCOMPARE(titles(grid()),
                 (QStringList{u"工作日期"_s, u"姓名"_s, u"职务"_s, u"费用"_s, u"联系方式"_s, u"备注"_s}));
        QCOMPARE(m_ui->plumbing.connectionChecks, checks + 1);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void enterInTheDatesSearches()
    {
        show();
        setRange(may(1), may(2));
        // Return in the begin picker starts the search without btn1, and the picker already holds
        // both days 1 and 2.
        QTest::keyClick(date(u"dtpgzrqbegin"_s), Qt::Key_Return);
        QCOMPARE(listed(), (QStringList{u"张三"_s, u"李四"_s}));
    }

    // A range picked backwards is put in order: the pickers show the days listed, no question.
    void backwardsRangeIsPutInOrder()
    {
        show();
        setRange(may(1), may(31));
        button(u"btn1"_s)->click();
        const QStringList forwards = listed();
        QVERIFY(!forwards.isEmpty());
        // The same range as before, but with the ends swapped.
        setRange(may(31), may(1));
        button(u"btn1"_s)->click();
        QCOMPARE(date(u"dtpgzrqbegin"_s)->date(), may(1));
        QCOMPARE(date(u"dtpgzrqend"_s)->date(), may(31));
        QCOMPARE(listed(), forwards);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void failedSearchIsTold()
    {
        show();
        // Dropping the table makes the window's query fail. Exactly one error message is then
        // expected, and nothing else.
        QVERIFY(Query(m_ui->db(), u"drop table renyuanfenpeibiao"_s).exec());
        button(u"btn1"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"数据处理错误，请重试"_s});
    }

    // Three assignments: title in B1, the date line always in B3, titles in row 4, rows 5 to 7.
    void savesTheSearchedAssignments()
    {
        show();
        setRange(may(1), may(31));
        button(u"btn1"_s)->click();
        // The later range (day 2 only) must not leak into the file. Both the proposed name and the
        // B3 date line still show days 1 to 31.
        setRange(may(2), may(2)); // changed after the search: the workbook describes the list
        const QString file = m_ui->path(u"staff.xlsx"_s);
        // Queues the path the prompter returns from the save dialog. prompter.proposed records the
        // name the window suggested.
        m_ui->prompter.files.enqueue(file);
        button(u"btn2"_s)->click();
        QCOMPARE(m_ui->prompter.proposed, QStringList{u"2026-05-01至2026-05-31 人员分配.xlsx"_s});
        QCOMPARE(m_ui->prompter.messages, QStringList{u"数据成功导出到EXCEL文件!"_s});
        QCOMPARE(m_ui->desktop.opened, QStringList{file});

        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"工作人员信息"_s);
        QCOMPARE(book.text(1, 2), u"工作人员信息"_s);
        // Row 2 stays empty. The date line uses the searched range joined by the same arrow that
        // the window's label shows.
        QCOMPARE(book.text(3, 2), u"婚礼日期：2026-05-01->2026-05-31"_s);
        QCOMPARE(book.rowTexts(4, 2, 6),
                 (QStringList{u"工作日期"_s, u"姓名"_s, u"职务"_s, u"费用"_s, u"联系方式"_s, u"备注"_s}));
        QCOMPARE(book.rowTexts(5, 2, 6),
                 (QStringList{u"2026-05-01"_s, u"张三"_s, u"主持人"_s, u"600"_s, u"04119876543"_s, u""_s}));
        // Contact numbers are written as text, which keeps the leading 0 of the expected value.
        QVERIFY(book.isText(5, 6));
        QCOMPARE(book.text(6, 3), u"李四"_s);
        QCOMPARE(book.text(7, 3), u"王五"_s);
        // Three assignments starting at row 5 give a last row of 7, so nothing is written after
        // the data.
        QCOMPARE(book.lastRow(), 7);
        for (int row : {1, 3, 4})
            QVERIFY2(book.isBold(row, 2), qPrintable(QString::number(row)));
        QVERIFY(!book.isBold(5, 2));
        // x is the column: every written cell is in column B or further right, so column A stays
        // empty.
        for (const QPoint &cell : book.cells())
            QVERIFY2(cell.x() >= 2, qPrintable(Workbook::cellName(cell.y(), cell.x())));
    }

    void nothingToSave()
    {
        show();
        setRange(may(3), may(4));
        button(u"btn1"_s)->click();
        button(u"btn2"_s)->click();
        // No assignment falls on days 3 or 4. Saving stops with a message before any file dialog
        // opens.
        QCOMPARE(m_ui->prompter.messages, QStringList{u"无数据或数据没有激活！"_s});
        QVERIFY(m_ui->prompter.dialogs.isEmpty());
    }
};

QTEST_MAIN(TestFrmSearchWorker)
#include "tst_frmsearchworker.moc"
