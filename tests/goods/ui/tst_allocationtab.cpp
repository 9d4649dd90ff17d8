/*
 * Drives the consumables and flowers tabs of the order-processing window through the real main
 * form. Clicking a service line fills the tab's item tree, and choosing an item fills the item,
 * quantity and price fields. The select, delete, show-all and export buttons then change
 * allocations, stock, the order state and the expense rows. Both tabs run the same checks, with
 * control names and expected texts taken from the Tab record for each Allocation::Kind. show()
 * must run before any control is looked up, since it sets m_window; prompts gather in the
 * prompter's message list and are taken off as each is checked.
 */
#include "../AllocationRows.h"
#include "DbRows.h"
#include "GridDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"
#include "Workbook.h"

#include "app/ui/TMainForm.h"
#include "goods/Allocation.h"
#include "orders/ui/TFrmDingDanMingxi.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

using Kind = Allocation::Kind;

const QString Shop = u"01"_s;
const QDate Wedding(2026, 10, 1);
// Line fields shared by both service lines of order 7.
const LineRow Line{.orderNo = 7, .wedding = Wedding, .time = u"10:30:00"_s, .shop = Shop};
// The arch line is the consumables line 森林 and the bouquet line is the flowers line 玫瑰; the last
// value matches the lineNo each is added with in init.
const OrderLineKey Arch{u"C场地布置"_s, u"主题"_s, u"森林"_s, 1};
const OrderLineKey Bouquet{u"A鲜花"_s, u"手捧花"_s, u"玫瑰"_s, 2};

// A tab's control names and texts.
struct Tab {
    Kind kind;
    QString tree, item, quantity, unitPrice, select, grid, remove, showAll, save;
    QString line;     // the service line that needs this tab's goods
    QString needed;   // an item its goods record lists, quantity 3, price 12.5
    QString noItem;   // what "选择" says without a chosen item
    QString expense;  // 支出类别
    QString fileName; // proposed export name
};
// Control names follow the field order of Tab: tree, item, quantity, unit price, select, grid,
// delete, show-all and save, then the texts.
const Tab Consumables{Kind::Consumables,
                      u"tv1"_s,
                      u"edtwpmc"_s,
                      u"edtsxsl"_s,
                      u"edtdj"_s,
                      u"btn4"_s,
                      u"dbgrd3"_s,
                      u"btn5"_s,
                      u"btn6"_s,
                      u"btn18"_s,
                      u"森林"_s,
                      u"气球"_s,
                      u"请先选择所需物品"_s,
                      u"耗材支出"_s,
                      u"定单号7-所需耗材"_s};
const Tab Flowers{Kind::Flowers,
                  u"tv2"_s,
                  u"edthcmc"_s,
                  u"edthcsl"_s,
                  u"edthcdj"_s,
                  u"btn12"_s,
                  u"dbgrd5"_s,
                  u"btn13"_s,
                  u"btn14"_s,
                  u"btn19"_s,
                  u"玫瑰"_s,
                  u"红玫瑰"_s,
                  u"请先选择所需要的物品"_s,
                  u"花材支出"_s,
                  u"定单号7-所需花材"_s};
// Every kind other than Flowers maps to the consumables tab.
const Tab &tabOf(Kind kind) { return kind == Kind::Flowers ? Flowers : Consumables; }

} // namespace

// Registers Kind with the meta-type system so it can serve as a QTest data column and be read with
// QFETCH.
Q_DECLARE_METATYPE(Allocation::Kind)

class TestAllocationTab : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TMainForm> m_form;
    // Owned by the main form's window list, not by the test, and set only by show().
    TFrmDingDanMingxi *m_window = nullptr;

    TFrmDingDanMingxi &window() { return *m_window; }
    // Looks up a child by object name inside the processing window, so it is valid only after
    // show().
    template <typename T> T *control(const QString &name) { return child<T>(window(), name); }
    QPushButton *button(const QString &name) { return control<QPushButton>(name); }
    QTableView *grid(const Tab &tab) { return control<QTableView>(tab.grid); }
    QTreeWidget *tree(const Tab &tab) { return control<QTreeWidget>(tab.tree); }
    QStringList &messages() { return m_ui->prompter.messages; }
    TDataModule1 &db() { return m_ui->db(); }

    // Shows the processing window for order 7, as the lists do, and waits for its load.
    void show()
    {
        // This is the order number the lists would have selected; showEffectiveOrder opens the
        // window for it.
        m_ui->state.selectedOrderNo = u"7"_s;
        m_ui->context.showEffectiveOrder(nullptr, WindowPlumbing::Showing::Modeless);
        m_window = m_form->windows().window<TFrmDingDanMingxi>(u"TFrmDingDanMingxi"_s);
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // The remark edit showing the order number marks the end of the load, and QTRY_COMPARE
        // keeps polling until it appears.
        QTRY_COMPARE(control<QLineEdit>(u"edtbeizhuorder"_s)->text(), u"7"_s);
    }
    // Service lines are picked by their 名称 cell in the order-line grid dbgrd1.
    void clickLine(const QString &name) { clickRow(control<QTableView>(u"dbgrd1"_s), u"名称"_s, name); }
    QStringList treeItems(const Tab &tab)
    {
        QStringList items;
        for (int i = 0; i < tree(tab)->topLevelItemCount(); ++i)
            items << tree(tab)->topLevelItem(i)->text(0);
        return items;
    }
    void chooseItem(const Tab &tab, const QString &item)
    {
        // Exact matching must find exactly one node, so a missing or duplicated item fails here
        // instead of clicking the wrong row.
        const QList<QTreeWidgetItem *> found = tree(tab)->findItems(item, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // Clicks the centre of the node inside the viewport, so the selection goes through the
        // tree's own mouse handling.
        QTest::mouseClick(tree(tab)->viewport(), Qt::LeftButton, {}, tree(tab)->visualItemRect(found.first()).center());
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(Shop));
        // The clock's date, 2026-05-04, is the date the expense rows are expected to carry.
        m_ui->clock.set(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
        addOrder(db(), {.orderNo = 7,
                        .shop = Shop,
                        .state = u"修改"_s,
                        .groom = u"张三"_s,
                        .bride = u"李四"_s,
                        .groomPhone = u"013800001111"_s,
                        .bridePhone = u"13900002222"_s,
                        .wedding = Wedding,
                        .time = u"10:30:00"_s,
                        .signedAmount = 2400});
        // Hotel and ceremony place are joined by the export into its location line.
        QVERIFY(execute(db(), u"update dingdanbiao set 预定酒店='金陵饭店', 典礼位置='一楼大厅' where 定单号=7"_s));
        addPlaceholder(db(), 7);
        addLine(db(), {.lineNo = 1, .category = Arch.category, .detail = Arch.detail, .name = Arch.name, .total = 2000},
                Line);
        addLine(
            db(),
            {.lineNo = 2, .category = Bouquet.category, .detail = Bouquet.detail, .name = Bouquet.name, .total = 400},
            Line);
        // The arch records say what 森林 needs: 气球 with quantity 3 at 12.5, and 拱门 with neither,
        // which the tab shows as 0.
        addGoodsRecord(db(), Arch, u"气球"_s, 3, u"12.5"_s);
        addGoodsRecord(db(), Arch, u"拱门"_s, QVariant(), QVariant());
        addGoodsRecord(db(), Bouquet, u"红玫瑰"_s, 3, u"12.5"_s);
        // Ten of each needed item, so allocations of 3 and then 2 leave 5.
        addStock(db(), u"气球"_s, 10);
        addStock(db(), u"红玫瑰"_s, 10);
        // Built last, after the data it loads exists.
        m_form = std::make_unique<TMainForm>(m_ui->context);
    }
    void cleanup()
    {
        // The window belongs to the form, so the pointer is dropped before the form is destroyed.
        m_window = nullptr;
        m_form.reset();
        // The prompter lives inside m_ui, so its report is read before m_ui is destroyed and
        // checked only once everything is torn down.
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void bothTabsShowTheirControlsAndAllAllocations()
    {
        // Allocations made before: the showing lists all of them on each tab.
        QVERIFY(execute(db(), u"insert into dingdanwupinbiao (定单号, 服务名称, 物品名称, 数量) values "
                              "(7, '森林', '拱门', 1), (7, '海洋', '贝壳', 2), (8, '森林', '气球', 5)"_s));
        QVERIFY(execute(db(), u"insert into dingdanhuacaibiao (定单号, 服务名称, 物品名称, 数量) values "
                              "(7, '玫瑰', '百合', 1)"_s));
        show();
        // Each control is looked up on its own tab page, which checks that it sits on the right
        // page and not merely somewhere in the window.
        for (const Tab &tab : {Consumables, Flowers}) {
            QWidget *page = tab.kind == Kind::Flowers ? window().flowersPage() : window().consumablesPage();
            for (const QString &name : {tab.tree, tab.grid})
                QVERIFY2(page->findChild<QWidget *>(name), qPrintable(name));
            const QList<std::pair<QString, QString>> captions{{tab.select, u"选择"_s},
                                                              {tab.remove, u"删除"_s},
                                                              {tab.showAll, u"显示全部"_s},
                                                              {tab.save, u"另存为"_s}};
            for (const auto &[name, caption] : captions)
                QCOMPARE(page->findChild<QPushButton *>(name)->text(), caption);
            auto *quantity = page->findChild<QSpinBox *>(tab.quantity);
            QVERIFY(quantity);
            QCOMPARE(quantity->value(), 1);
            QCOMPARE(quantity->maximum(), 32767);
            QVERIFY(page->findChild<QLineEdit *>(tab.item)->isReadOnly());
            // The unit price field is hidden yet starts at 1.
            QVERIFY(!page->findChild<QLineEdit *>(tab.unitPrice)->isVisible());
            QCOMPARE(page->findChild<QLineEdit *>(tab.unitPrice)->text(), u"1"_s);
        }
        // The order-8 row is left out and the 海洋 row is included, so the grid lists the whole
        // order rather than one line.
        QCOMPARE(column(grid(Consumables), u"物品名称"_s), (QStringList{u"拱门"_s, u"贝壳"_s}));
        QCOMPARE(column(grid(Flowers), u"物品名称"_s), QStringList{u"百合"_s});
        // Compares pointers: the grid's model is the very dataset that an Allocation for the same
        // database and kind hands out.
        QCOMPARE(grid(Consumables)->model(), Allocation(db(), Kind::Consumables).dataset());
    }

    void clickingALineFillsTheTreeOfItsKind()
    {
        show();
        clickLine(u"森林"_s);
        // The tree lists the clicked line's consumables records in this order; the flowers tree
        // stays empty because 森林 needs no flowers.
        QCOMPARE(treeItems(Consumables), (QStringList{u"气球"_s, u"拱门"_s}));
        QVERIFY(treeItems(Flowers).isEmpty());
        chooseItem(Consumables, u"气球"_s);
        QCOMPARE(control<QLineEdit>(u"edtwpmc"_s)->text(), u"气球"_s);
        // Choosing an item fills quantity and price from its goods record.
        QCOMPARE(control<QSpinBox>(u"edtsxsl"_s)->value(), 3);
        QCOMPARE(control<QLineEdit>(u"edtdj"_s)->text(), u"12.5"_s);
        // A record without quantity and price shows 0; "选择" then asks for a quantity.
        chooseItem(Consumables, u"拱门"_s);
        QCOMPARE(control<QSpinBox>(u"edtsxsl"_s)->value(), 0);
        QCOMPARE(control<QLineEdit>(u"edtdj"_s)->text(), u"0"_s);
        const QString before = allocationSnapshot(db());
        button(u"btn4"_s)->click();
        QCOMPARE(messages().takeLast(), Allocation::QuantityInvalid);
        // The snapshot taken before the click is unchanged, so nothing was written.
        QCOMPARE(allocationSnapshot(db()), before);

        // Clicking the flowers line clears the consumables tree and its chosen item.
        clickLine(u"玫瑰"_s);
        QVERIFY(treeItems(Consumables).isEmpty());
        QVERIFY(control<QLineEdit>(u"edtwpmc"_s)->text().isEmpty());
        QCOMPARE(treeItems(Flowers), QStringList{u"红玫瑰"_s});
        // The consumables tab has nothing chosen now.
        button(u"btn4"_s)->click();
        QCOMPARE(messages().takeLast(), Consumables.noItem);
        QCOMPARE(allocationSnapshot(db()), before);
        // No other prompt was raised along the way.
        QVERIFY(messages().isEmpty());
    }

    void selectingAndDeleting_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("consumables") << Kind::Consumables;
        QTest::newRow("flowers") << Kind::Flowers;
    }
    void selectingAndDeleting()
    {
        QFETCH(Kind, kind);
        const Tab &tab = tabOf(kind);
        show();
        const QString before = allocationSnapshot(db());
        // Nothing chosen, nothing clicked.
        button(tab.select)->click();
        QCOMPARE(messages().takeLast(), tab.noItem);
        // With no grid row selected, delete has nothing to act on.
        button(tab.remove)->click();
        QCOMPARE(messages().takeLast(), Allocation::NoRow);
        QCOMPARE(allocationSnapshot(db()), before);

        clickLine(tab.line);
        chooseItem(tab, tab.needed);
        // The first select allocates the record's quantity of 3, and the second allocates the
        // edited 2.
        button(tab.select)->click();
        control<QSpinBox>(tab.quantity)->setValue(2);
        button(tab.select)->click();
        QVERIFY(messages().isEmpty());
        // Stock falls from 10 by 3 and then by 2, to 5.
        QCOMPARE(stockOf(db(), tab.needed), u"5"_s);
        // Allocating moves order 7 from 修改 to 生效.
        QCOMPARE(stateOf(db(), 7), u"生效"_s);
        QCOMPARE(column(grid(tab), u"数量"_s), (QStringList{u"3"_s, u"2"_s}));
        // Totals are quantity times the 12.5 unit price: 3 × 12.5 = 37.5 and 2 × 12.5 = 25.
        QCOMPARE(column(grid(tab), u"总价"_s), (QStringList{u"37.5"_s, u"25"_s}));
        QCOMPARE(column(grid(tab), u"门店编号"_s), (QStringList{Shop, Shop}));
        // Each allocation books one expense row dated by the test clock.
        QCOMPARE(value(db(), u"select count(*) from dingdanzhichufeiyongbiao where 支出类别=:k and 日期='2026-05-04'"_s,
                       {{u"k"_s, tab.expense}}),
                 u"2"_s);

        // The clicked row's quantity comes back; both rows of the item go.
        clickRow(grid(tab), u"数量"_s, u"2"_s);
        button(tab.remove)->click();
        QVERIFY(messages().isEmpty());
        // Only the clicked row's 2 comes back, giving 5 + 2 = 7, even though both rows of the item
        // and their expense rows are deleted.
        QCOMPARE(stockOf(db(), tab.needed), u"7"_s);
        QCOMPARE(grid(tab)->model()->rowCount(), 0);
        QCOMPARE(rowsOf(db(), u"dingdanzhichufeiyongbiao"_s, 7), 0);
        // The row is gone: deleting again returns nothing.
        button(tab.remove)->click();
        // Deleting again finds no row and leaves stock at 7.
        QCOMPARE(messages().takeLast(), Allocation::NoRow);
        QCOMPARE(stockOf(db(), tab.needed), u"7"_s);
    }

    void showAllKeepsTheFullListWhileDeleting()
    {
        // An allocation on another consumables line of the same order, 海洋.
        QVERIFY(execute(db(), u"insert into dingdanwupinbiao (定单号, 服务分类, 服务名称, 物品名称, 数量) values "
                              "(7, 'C场地布置', '海洋', '贝壳', 2)"_s));
        show();
        clickLine(u"森林"_s);
        chooseItem(Consumables, u"气球"_s);
        button(u"btn4"_s)->click();
        // After "选择" the list shows the line only.
        QCOMPARE(column(grid(Consumables), u"物品名称"_s), QStringList{u"气球"_s});
        button(u"btn6"_s)->click();
        // Show-all brings back every consumables allocation of order 7.
        QCOMPARE(column(grid(Consumables), u"物品名称"_s), (QStringList{u"气球"_s, u"贝壳"_s}));
        clickRow(grid(Consumables), u"物品名称"_s, u"气球"_s);
        button(u"btn5"_s)->click();
        // After a delete from the full list, the grid stays on the full list instead of narrowing
        // to one line.
        QCOMPARE(column(grid(Consumables), u"物品名称"_s), QStringList{u"贝壳"_s});
        // The 3 allocated balloons come back: 10 − 3 + 3 = 10.
        QCOMPARE(stockOf(db(), u"气球"_s), u"10"_s);
        QVERIFY(messages().isEmpty());
    }

    void exportsWriteTheHeaderRowsAndTotal_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("consumables") << Kind::Consumables;
        QTest::newRow("flowers") << Kind::Flowers;
    }
    void exportsWriteTheHeaderRowsAndTotal()
    {
        QFETCH(Kind, kind);
        const Tab &tab = tabOf(kind);
        show();
        button(tab.save)->click();
        // With no allocation the export refuses and proposes no file name.
        QCOMPARE(messages().takeLast(), u"无数据或数据没有激活！"_s);
        QVERIFY(m_ui->prompter.proposed.isEmpty());

        clickLine(tab.line);
        chooseItem(tab, tab.needed);
        button(tab.select)->click();
        // A second row whose item name 0012 must stay text in the sheet.
        QVERIFY(execute(
            db(),
            u"insert into "_s + (kind == Kind::Flowers ? u"dingdanhuacaibiao"_s : u"dingdanwupinbiao"_s)
                + u" (定单号, 服务名称, 物品名称, 数量, 单价, 总价) values (7, '另一项', '0012', 1, 0.1, 0.1)"_s));
        const QString file = m_ui->path(u"goods.xlsx"_s);
        // The queued path is how the prompter answers the save dialog.
        m_ui->prompter.files.enqueue(file);
        button(tab.save)->click();
        QCOMPARE(m_ui->prompter.proposed, QStringList{tab.fileName + u".xlsx"_s});
        QCOMPARE(messages().takeLast(), u"数据成功导出到EXCEL文件!"_s);
        QCOMPARE(m_ui->desktop.opened, QStringList{file});
        // The export shows all allocations of the order in the tab.
        QCOMPARE(grid(tab)->model()->rowCount(), 2);

        // Reads the written file back; cells are addressed by row, then column.
        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), tab.fileName);
        QCOMPARE(book.text(1, 2), tab.fileName);
        QVERIFY(book.isBold(1, 2));
        QCOMPARE(book.text(3, 2), u"新郎：张三"_s);
        // The phone keeps its leading zero.
        QCOMPARE(book.text(3, 6), u"电话：013800001111"_s);
        QCOMPARE(book.text(4, 2), u"新娘：李四"_s);
        QCOMPARE(book.text(4, 6), u"电话：13900002222"_s);
        QCOMPARE(book.text(5, 2), u"婚礼日期：2026-10-01"_s);
        QCOMPARE(book.text(6, 2), u"典礼时间：10:30:00"_s);
        // The location joins the hotel and the ceremony place with one space.
        QCOMPARE(book.text(7, 2), u"典礼位置：金陵饭店 一楼大厅"_s);
        QCOMPARE(book.rowTexts(9, 2, 5),
                 (QStringList{u"定单号"_s, u"服务分类"_s, u"详细分类"_s, u"服务名称"_s, u"物品名称"_s}));
        QVERIFY(book.isBold(9, 2));
        // The inserted row, which has no category, detail or date, comes first; its nine cells run
        // from column 2 to column 10.
        QCOMPARE(book.rowTexts(10, 2, 9), (QStringList{u"7"_s, QString(), QString(), u"另一项"_s, u"0012"_s, u"1"_s,
                                                       u"0.1"_s, u"0.1"_s, QString()}));
        // 0012 is stored as text, so it does not become the number 12.
        QVERIFY(book.isText(10, 6));
        QCOMPARE(book.text(11, 5), tab.line);
        QCOMPARE(book.text(11, 6), tab.needed);
        QCOMPARE(book.text(11, 9), u"37.5"_s);
        QCOMPARE(book.text(11, 10), u"2026-10-01"_s);
        // The sum adds both rows: 37.5 + 0.1 = 37.6.
        QCOMPARE(book.text(13, 2), u"费用总计：37.6 元"_s);
        // The total line is the last row written.
        QCOMPARE(book.lastRow(), 13);
    }
};

QTEST_MAIN(TestAllocationTab)
#include "tst_allocationtab.moc"
