/*
 * Drives the stock-count window through its controls against four stock rows: one exactly at its
 * limits, one above its upper limit and two below their lower one. init writes the shop id and
 * those rows before each test. Each test then opens a fresh window through show(), selects rows
 * with query() or the tree, and reads the grid back through listed(). Filtering, row colours and
 * the spreadsheet export are all checked against the same rows, and cleanup verifies the
 * prompter's script only after the window is gone.
 */
#include "../StockRows.h"
#include "GridDriver.h"
#include "UiContext.h"
#include "Workbook.h"

#include "app/TIniFile32.h"
#include "data/ui/RowPainter.h"
#include "data/ui/SystemColours.h"
#include "goods/ui/TFrmKucunPandian.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

class TestFrmKucunPandian : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Set only through m_ui->show in show(); every helper below dereferences it, so each test
    // calls show() before touching a control.
    std::unique_ptr<TFrmKucunPandian> m_window;

    TFrmKucunPandian &window() { return *m_window; }
    QTableView *grid() { return child<QTableView>(window(), u"dbgrd2"_s); }
    QTreeWidget *tree() { return child<QTreeWidget>(window(), u"tv1"_s); }
    QRadioButton *radio(const QString &name) { return child<QRadioButton>(window(), name); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    // Item names of every grid row, sorted so that comparisons ignore the grid's row order.
    QStringList listed()
    {
        QStringList names = column(grid(), u"物品名称"_s);
        names.sort();
        return names;
    }
    // Picks a criterion and runs it. The name box is always overwritten, with empty text by
    // default, so text typed for an earlier query never carries into the next.
    void query(const QString &radioName, const QString &typed = {})
    {
        radio(radioName)->setChecked(true);
        child<QLineEdit>(window(), u"edtwpmc"_s)->setText(typed);
        button(u"btn1"_s)->click();
    }

    void show() { m_ui->show(m_window); }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        // The shop id is written before any row. The rows then cover each stock state: 喜糖盒 at 10
        // with both limits 10, 红丝带 at 60 over its upper 50, and 花泥 at -2 and 100%玫瑰 at 4, both
        // under their lower 5.
        QVERIFY(TIniFile32(m_ui->state.path(u"flag.ini"_s)).WriteString(u"Shop"_s, u"id"_s, u"01"_s));
        TDataModule1 &db = m_ui->db();
        QVERIFY(
            addStock(db, {.name = u"喜糖盒"_s, .quantity = 10, .lower = 10, .upper = 10, .unitPrice = 2, .total = 20}));
        QVERIFY(addStock(
            db, {.name = u"红丝带"_s, .quantity = 60, .lower = 5, .upper = 50, .unitPrice = 1.5, .total = 90}));
        QVERIFY(addStock(db, {.name = u"花泥"_s, .quantity = -2, .lower = 5, .upper = 50, .unitPrice = 3, .total = 0}));
        QVERIFY(
            addStock(db, {.name = u"100%玫瑰"_s, .quantity = 4, .lower = 5, .upper = 50, .unitPrice = 8, .total = 32}));
    }
    void cleanup()
    {
        // The window goes first so that anything it asks while closing lands in the script. The
        // script is read before m_ui is reset because the prompter lives inside it.
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showingFillsTheTree()
    {
        show();
        QCOMPARE(window().windowTitle(), u"库存盘点"_s);
        QCOMPARE(child<QGroupBox>(window(), u"grpkcqbwp"_s)->title(), u"库存全部物品"_s);
        QCOMPARE(child<QGroupBox>(window(), u"grpcxtj"_s)->title(), u"选择查询条件"_s);
        QCOMPARE(child<QGroupBox>(window(), u"grpcxxx"_s)->title(), u"查询信息"_s);
        for (const auto &[name, caption] : QList<std::pair<QString, QString>>{
                 {u"rbwpmc"_s, u"物品名称"_s}, {u"rbcc"_s, u"超储"_s}, {u"rbqh"_s, u"缺货"_s}, {u"rbqb"_s, u"全部"_s}})
            QCOMPARE(radio(name)->text(), caption);
        QVERIFY(radio(u"rbqb"_s)->isChecked());
        for (const auto &[name, caption] : QList<std::pair<QString, QString>>{
                 {u"btn1"_s, u"查询"_s}, {u"btn2"_s, u"导出数据"_s}, {u"btn3"_s, u"关闭"_s}})
            QCOMPARE(button(name)->text(), caption);
        // One node per stock row plus the leading all-items node: 4 + 1 = 5.
        QCOMPARE(tree()->topLevelItemCount(), 5);
        QCOMPARE(tree()->topLevelItem(0)->text(0), u"库存所有物品"_s);

        // Selecting one item's node narrows the grid to that item; selecting the top node lists
        // all four again.
        tree()->setCurrentItem(tree()->findItems(u"花泥"_s, Qt::MatchExactly).first());
        QCOMPARE(column(grid(), u"物品名称"_s), QStringList{u"花泥"_s});
        QCOMPARE(titles(grid()), (QStringList{u"物品名称"_s, u"单价"_s, u"数量"_s, u"上限数量"_s, u"下限数量"_s,
                                              u"状态"_s, u"总计费用"_s}));
        tree()->setCurrentItem(tree()->topLevelItem(0));
        QCOMPARE(listed().size(), 4);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void queriesInARowEachListOnItsOwn()
    {
        show();
        // Each query replaces the list rather than narrowing the last one: 超储 gives only 红丝带, 缺货
        // gives the two under their lower limit, and 全部 gives all four again.
        query(u"rbcc"_s);
        QCOMPARE(listed(), QStringList{u"红丝带"_s});
        query(u"rbqb"_s);
        QCOMPARE(listed().size(), 4);
        query(u"rbqh"_s);
        QCOMPARE(listed(), (QStringList{u"100%玫瑰"_s, u"花泥"_s}));
        // The percent sign is matched as a plain character, so only 100%玫瑰 is found. Quote-laden
        // text matches no name, and an empty name lists every row.
        query(u"rbwpmc"_s, u"%"_s);
        QCOMPARE(listed(), QStringList{u"100%玫瑰"_s});
        query(u"rbwpmc"_s, u"' or ''='"_s);
        QVERIFY(listed().isEmpty());
        query(u"rbwpmc"_s, u""_s);
        QCOMPARE(listed().size(), 4);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    // Over-stocked rows have blue text, short ones red; an item at its limits paints as usual.
    void rowsOutOfTheirLimitsStandOut()
    {
        show();
        query(u"rbqb"_s);
        // The colours come from the grid's delegate, so it must be a RowPainter. Each row is
        // looked up by name because the grid's order is not fixed.
        auto *painter = qobject_cast<RowPainter *>(grid()->itemDelegate());
        QVERIFY(painter);
        const QStringList names = column(grid(), u"物品名称"_s);
        const QHash<QString, std::optional<QColor>> expected{{u"红丝带"_s, SystemColours::blue},
                                                             {u"花泥"_s, SystemColours::red},
                                                             {u"100%玫瑰"_s, SystemColours::red},
                                                             {u"喜糖盒"_s, std::nullopt}};
        for (const auto &[name, colour] : expected.asKeyValueRange()) {
            const int row = int(names.indexOf(name));
            const QModelIndex cell = grid()->model()->index(row, 1);
            const RowPainter::Colours colours = RowPainter::coloursFor(painter->style(), cell, false);
            QCOMPARE(colours.text, colour);
            // The background only alternates by row index, threeDLight on even rows and
            // infoBackground on odd ones, whatever the stock state.
            QCOMPARE(colours.background,
                     std::optional(row % 2 == 0 ? SystemColours::threeDLight : SystemColours::infoBackground));
        }
    }

    void exportsTheListAndReadsBack()
    {
        show();
        query(u"rbqh"_s);
        const QString file = m_ui->state.path(u"stock.xlsx"_s);
        // The queued path answers the save prompt, and proposed records the file name the window
        // suggested.
        m_ui->prompter.files.enqueue(file);
        button(u"btn2"_s)->click();
        QCOMPARE(m_ui->prompter.proposed, QStringList{u"库存信息.xlsx"_s});
        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"库存信息"_s);
        // The title sits in row 1, the column titles in row 3 and the data from row 4. A lastRow
        // of 5 shows nothing follows the two short items, whose rows are compared as a set since
        // their order is not asserted.
        QCOMPARE(book.text(1, 3), u"库存信息"_s);
        QCOMPARE(book.rowTexts(3, 2, 7), (QStringList{u"物品名称"_s, u"单价"_s, u"数量"_s, u"上限数量"_s, u"下限数量"_s,
                                                      u"状态"_s, u"总计费用"_s}));
        const QStringList rows{book.rowTexts(4, 2, 7).join(u'|'), book.rowTexts(5, 2, 7).join(u'|')};
        QCOMPARE(QSet<QString>(rows.begin(), rows.end()),
                 (QSet<QString>{u"100%玫瑰|8|4|50|5|正常|32"_s, u"花泥|3|-2|50|5|正常|0"_s}));
        QCOMPARE(book.lastRow(), 5);
        QCOMPARE(m_ui->prompter.messages, QStringList{u"数据成功导出到EXCEL文件!"_s});
    }

    void anEmptyListIsNotExported()
    {
        show();
        // A name matching nothing leaves the grid empty, so export only warns and never asks for a
        // file.
        query(u"rbwpmc"_s, u"没有这个"_s);
        button(u"btn2"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"无数据或数据没有激活！"_s});
        QVERIFY(m_ui->prompter.proposed.isEmpty());
    }
};

QTEST_MAIN(TestFrmKucunPandian)
#include "tst_frmkucunpandian.moc"
