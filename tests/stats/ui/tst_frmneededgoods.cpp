/*
 * Drives the two windows for needed consumables and needed flowers through their widgets, as a
 * user would: the date pickers, the 查询, 另存为 and 关闭 buttons, and the two read-only grids of lines
 * and totals. UiContext supplies the database and a fake clock set to Today. It also supplies a
 * prompter that records messages and proposed file names and answers file dialogs from a queue,
 * and a desktop that records opened files. Each test runs once per kind through the shared
 * kinds_data table, and show() creates the window class of that kind.
 */
#include "../NeededGoodsRows.h"
#include "GridDriver.h"
#include "UiContext.h"
#include "Workbook.h"

#include "data/ui/RowPainter.h"
#include "stats/ui/NeededGoodsWindow.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets the kind be a column of the QTest data tables, as kinds_data needs.
Q_DECLARE_METATYPE(NeededGoods::Kind)

namespace {

// The day init sets on the fake clock; both pickers are expected to start on it.
const QDate Today(2026, 5, 20);

} // namespace

class TestFrmNeededGoods : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<NeededGoodsWindow> m_window;

    NeededGoodsWindow &window() { return *m_window; }
    TDataModule1 &db() { return m_ui->db(); }
    QTableView *grid(const QString &name) { return child<QTableView>(window(), name); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    QDateEdit *picker(const QString &name) { return child<QDateEdit>(window(), name); }
    // Every message the window showed through the prompter, in order. Tests clear it between
    // steps.
    QStringList &messages() { return m_ui->prompter.messages; }

    // The window of `kind` by its own class, shown as the menu shows it.
    void show(NeededGoods::Kind kind)
    {
        // Each kind has its own window class, so the tests also check the objectName and the class
        // name from the meta-object.
        if (kind == NeededGoods::Kind::Flowers)
            m_window = std::make_unique<TFrmSearchorderhuacai>(m_ui->context);
        else
            m_window = std::make_unique<TFrmSearchordergoods>(m_ui->context);
        m_window->show();
        // Waits until the window is really on screen. A failure here returns from show() only.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Sets both pickers and clicks 查询. The range is not put in order here; the window does that.
    void query(const QDate &from, const QDate &to)
    {
        picker(u"dtpgzrqbegin"_s)->setDate(from);
        picker(u"dtpgzrqend"_s)->setDate(to);
        button(u"btn4"_s)->click();
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        m_ui->clock.set(QDateTime(Today, QTime(10, 0)));
    }
    void cleanup()
    {
        // The window is built from m_ui->context, so it is destroyed first. The prompter's script
        // problems are read before the context that holds them is destroyed, and checked
        // afterwards.
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    // Shared by the three _data functions below. Each test fetches only the columns it needs.
    void kinds_data()
    {
        QTest::addColumn<NeededGoods::Kind>("kind");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("totalsCaption");
        QTest::newRow("consumables") << NeededGoods::Kind::Consumables << u"TFrmSearchordergoods"_s << u"定单所需耗材"_s
                                     << u" 耗材信息"_s << u"所需耗材统计："_s;
        QTest::newRow("flowers") << NeededGoods::Kind::Flowers << u"TFrmSearchorderhuacai"_s << u"定单所需花材"_s
                                 << u" 花材信息"_s << u"所需花材统计："_s;
    }

    void showingSetsTodayAndTheControls_data() { kinds_data(); }
    void showingSetsTodayAndTheControls()
    {
        QFETCH(NeededGoods::Kind, kind);
        QFETCH(QString, className);
        QFETCH(QString, caption);
        show(kind);
        QCOMPARE(window().objectName(), className);
        QCOMPARE(QString::fromLatin1(window().metaObject()->className()), className);
        QCOMPARE(window().windowTitle(), caption);
        QVERIFY(window().isModal());
        QCOMPARE(picker(u"dtpgzrqbegin"_s)->date(), Today);
        QCOMPARE(picker(u"dtpgzrqend"_s)->date(), Today);
        QCOMPARE(button(u"btn4"_s)->text(), u"查询"_s);
        QCOMPARE(button(u"btn3"_s)->text(), u"另存为"_s);
        QCOMPARE(button(u"btn2"_s)->text(), u"关闭"_s);
        QStringList labels;
        for (const QLabel *label : window().findChildren<QLabel *>())
            labels << label->text();
        QVERIFY(labels.contains(u"婚礼日期"_s));
        QVERIFY(labels.contains(u"->"_s));
        for (const QString &name : {u"dbgrd1"_s, u"dbgrd2"_s})
            QCOMPARE(grid(name)->editTriggers(), QAbstractItemView::NoEditTriggers);
        auto *lines = qobject_cast<RowPainter *>(grid(u"dbgrd1"_s)->itemDelegate());
        auto *totals = qobject_cast<RowPainter *>(grid(u"dbgrd2"_s)->itemDelegate());
        QVERIFY(lines && totals);
        // Lines are coloured by the season of their wedding date, and totals alternate their
        // colours.
        QCOMPARE(lines->style(), RowPainter::Style::Season);
        QCOMPARE(totals->style(), RowPainter::Style::Alternating);
        // Shown again after the user picked other days: today again.
        picker(u"dtpgzrqbegin"_s)->setDate(QDate(2026, 1, 1));
        window().hide();
        window().show();
        QCOMPARE(picker(u"dtpgzrqbegin"_s)->date(), Today);
        button(u"btn2"_s)->click();
        QVERIFY(!window().isVisible());
        QVERIFY(messages().isEmpty());
    }

    // The lines of the range, painted by the quarter of their wedding date, and one total per goods
    // name; a range picked backwards is listed from its earlier day and the pickers say so.
    void queryListsLinesAndTotals_data() { kinds_data(); }
    void queryListsLinesAndTotals()
    {
        QFETCH(NeededGoods::Kind, kind);
        // addMayAllocations fills May for the kind. One more line for order 5 on 31 March lets the
        // range reach back into another quarter.
        addMayAllocations(db(), kind);
        addNeeded(db(), kind, 5, QDate(2026, 3, 31), u"气球"_s, u"1"_s, u"0.5"_s, u"0.5"_s);
        show(kind);
        // The range is picked backwards, from 31 May to 31 March. The pickers are expected
        // swapped, with one connection check for the one query.
        query(QDate(2026, 5, 31), QDate(2026, 3, 31));
        QCOMPARE(m_ui->plumbing.connectionChecks, 1);
        QCOMPARE(picker(u"dtpgzrqbegin"_s)->date(), QDate(2026, 3, 31));
        QCOMPARE(picker(u"dtpgzrqend"_s)->date(), QDate(2026, 5, 31));
        // Lines run by wedding date: 5 in March, 6 in April, then 7, 9 and 8 of May. Totals keep
        // one row per goods name.
        QCOMPARE(column(grid(u"dbgrd1"_s), u"定单号"_s), (QStringList{u"5"_s, u"6"_s, u"7"_s, u"9"_s, u"8"_s}));
        QCOMPARE(column(grid(u"dbgrd2"_s), u"物品名称"_s), (QStringList{u"气球"_s, u"玫瑰"_s, u"花泥"_s}));
        QCOMPARE(column(grid(u"dbgrd2"_s), u"总计数量"_s), (QStringList{u"1"_s, u"11"_s, u"2"_s}));
        QCOMPARE(column(grid(u"dbgrd2"_s), u"总计费用"_s), (QStringList{u"0.5"_s, u"1.3"_s, u"13"_s}));

        // The March row and the April row differ in colour.
        const QAbstractItemModel *model = grid(u"dbgrd1"_s)->model();
        // Rows 0 and 1 are the March and April lines. coloursFor is static, so their colours are
        // read without painting.
        const RowPainter::Colours march = RowPainter::coloursFor(RowPainter::Style::Season, model->index(0, 0), false);
        const RowPainter::Colours april = RowPainter::coloursFor(RowPainter::Style::Season, model->index(1, 0), false);
        QVERIFY(march.background && april.background);
        QVERIFY(*march.background != *april.background);

        // A range without lines empties both grids and shows no message.
        query(QDate(2026, 7, 1), QDate(2026, 7, 31));
        QCOMPARE(grid(u"dbgrd1"_s)->model()->rowCount(), 0);
        QCOMPARE(grid(u"dbgrd2"_s)->model()->rowCount(), 0);
        QVERIFY(messages().isEmpty());
    }

    // Nothing listed or an empty list: "无数据或数据没有激活！" and no dialog. A cancelled dialog writes
    // nothing. Otherwise the workbook of the listed range, confirmed and opened.
    void saveWritesTheWorkbook_data() { kinds_data(); }
    void saveWritesTheWorkbook()
    {
        QFETCH(NeededGoods::Kind, kind);
        QFETCH(QString, suffix);
        QFETCH(QString, totalsCaption);
        addMayAllocations(db(), kind);
        show(kind);
        // Before any query nothing is listed, and an empty July list gets the same message.
        // Neither opens a file dialog, so proposed stays empty.
        button(u"btn3"_s)->click();
        QCOMPARE(messages(), QStringList{u"无数据或数据没有激活！"_s});
        query(QDate(2026, 7, 1), QDate(2026, 7, 31));
        button(u"btn3"_s)->click();
        QCOMPARE(messages(), (QStringList{u"无数据或数据没有激活！"_s, u"无数据或数据没有激活！"_s}));
        QVERIFY(m_ui->prompter.proposed.isEmpty());
        messages().clear();

        query(QDate(2026, 5, 31), QDate(2026, 5, 1));
        // An empty name answers the first dialog as cancelled: no message and nothing opened.
        m_ui->prompter.files.enqueue(QString());
        button(u"btn3"_s)->click();
        QVERIFY(messages().isEmpty());
        QVERIFY(m_ui->desktop.opened.isEmpty());

        // Days picked afterwards but not listed do not change what the workbook says.
        picker(u"dtpgzrqend"_s)->setDate(QDate(2026, 12, 31));
        const QString file = m_ui->path(u"needed.xlsx"_s);
        m_ui->prompter.files.enqueue(file);
        button(u"btn3"_s)->click();
        // The proposed name comes from the listed range, 1 to 31 May after it was put in order. It
        // is offered to both dialogs, the cancelled one and this one, which is why it appears
        // twice.
        const QString proposed = u"2026-05-01至2026-05-31"_s + suffix + u".xlsx"_s;
        QCOMPARE(m_ui->prompter.proposed, (QStringList{proposed, proposed}));
        QCOMPARE(messages(), QStringList{u"数据成功导出到EXCEL文件!"_s});
        QCOMPARE(m_ui->desktop.opened, QStringList{file});

        // Cells are read as (row, column), everything from column 2 on. The range sits in row 3
        // and the headers in row 4, with May's three lines in rows 5 to 7. The totals caption is
        // in row 10, its headers in row 11, and one row per goods name follows, ending at row 13.
        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.text(3, 2), u"婚礼日期：2026-05-01->2026-05-31"_s);
        QCOMPARE(book.text(4, 2), u"定单号"_s);
        QCOMPARE((QStringList{book.text(5, 2), book.text(6, 2), book.text(7, 2)}),
                 (QStringList{u"7"_s, u"9"_s, u"8"_s}));
        QCOMPARE(book.text(10, 2), totalsCaption);
        QCOMPARE(book.rowTexts(11, 2, 3), (QStringList{u"物品名称"_s, u"总计数量"_s, u"总计费用"_s}));
        QCOMPARE(book.rowTexts(12, 2, 3), (QStringList{u"玫瑰"_s, u"10"_s, u"0.3"_s}));
        QCOMPARE(book.rowTexts(13, 2, 3), (QStringList{u"花泥"_s, u"2"_s, u"13"_s}));
        QCOMPARE(book.lastRow(), 13);
    }
};

QTEST_MAIN(TestFrmNeededGoods)
#include "tst_frmneededgoods.moc"
