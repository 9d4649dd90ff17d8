/*
 * Tests the purchase window, which books bought goods into stock. Showing it fills the item tree,
 * the date and the name suggestions, and choosing a tree node filters the grid. Submitting
 * validates the fields, then adds or updates the stock row and writes purchase-detail and expense
 * rows. init seeds one stock item, 花泥, and three 所需物品 entries for 花车 in fenleibiao, which feed the
 * name completer. Stock is read back with tableRows as pipe-joined rows in StockColumns order, so
 * each expectation reads name|quantity|price|total|upper|lower.
 */
#include "../StockRows.h"
#include "GridDriver.h"
#include "UiContext.h"

#include "data/ui/RowPainter.h"
#include "goods/ui/TFrmAddgoods.h"

#include <QAbstractItemModel>
#include <QCompleter>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Column order for every stock comparison; the upper limit comes before the lower.
const QString StockColumns = u"物品名称,数量,单价,总计费用,上限数量,下限数量"_s;

} // namespace

class TestFrmAddgoods : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TFrmAddgoods> m_window;

    TFrmAddgoods &window() { return *m_window; }
    QTableView *grid() { return child<QTableView>(window(), u"dbgrd1"_s); }
    QTreeWidget *tree() { return child<QTreeWidget>(window(), u"tv1"_s); }
    QLineEdit *edit(const QString &name) { return child<QLineEdit>(window(), name); }
    QSpinBox *spin(const QString &name) { return child<QSpinBox>(window(), name); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    QStringList nodes()
    {
        QStringList out;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            out << tree()->topLevelItem(i)->text(0);
        return out;
    }
    QStringList stock() { return tableRows(m_ui->db(), u"kucunbiao"_s, StockColumns); }

    void show() { m_ui->show(m_window); }
    // The arguments go to name, price, quantity, lower limit, upper limit and total, in that
    // order.
    void fill(const QString &name, const QString &price, int quantity, int lower, int upper, const QString &total)
    {
        edit(u"edtwpmc"_s)->setText(name);
        edit(u"edtdj"_s)->setText(price);
        spin(u"edtsl"_s)->setValue(quantity);
        spin(u"edtxxsl"_s)->setValue(lower);
        spin(u"edtsxxl"_s)->setValue(upper);
        edit(u"edtzjfy"_s)->setText(total);
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(u"01"_s));
        // Expense rows record this user as the handler.
        m_ui->state.userName = u"王芳"_s;
        TDataModule1 &db = m_ui->db();
        QVERIFY(addStock(db, {.name = u"花泥"_s, .quantity = 3, .lower = 2, .upper = 8, .unitPrice = 4, .total = 12}));
        // 红丝带 is listed twice, but the completer must offer it only once.
        for (const QString &goods : {u"红丝带"_s, u"花泥"_s, u"红丝带"_s})
            QVERIFY(RowEditor::append(db, u"fenleibiao"_s).set(u"名称"_s, u"花车"_s).set(u"所需物品"_s, goods).post());
    }
    void cleanup()
    {
        // The window is destroyed before the context it was built on.
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showingFillsTreeDateAndSuggestions()
    {
        show();
        QCOMPARE(window().windowTitle(), u"采购物品"_s);
        QCOMPARE(child<QGroupBox>(window(), u"grpkcgl"_s)->title(), u"库存管理"_s);
        QCOMPARE(child<QGroupBox>(window(), u"grpkcwp"_s)->title(), u"库存物品"_s);
        QCOMPARE(child<QGroupBox>(window(), u"grpwpxx"_s)->title(), u"物品信息"_s);
        auto *pages = child<QTabWidget>(window(), u"pgc1"_s);
        QCOMPARE(pages->count(), 1);
        QCOMPARE(pages->tabText(0), u"采购"_s);
        QCOMPARE(button(u"btn1"_s)->text(), u"提交"_s);
        QCOMPARE(button(u"btn5"_s)->text(), u"关闭"_s);
        for (const QString &name : {u"edtsl"_s, u"edtxxsl"_s, u"edtsxxl"_s}) {
            // Quantity and both limits accept values from 1 to 32767.
            QCOMPARE(spin(name)->minimum(), 1);
            QCOMPARE(spin(name)->maximum(), 32767);
        }
        QCOMPARE(child<QDateEdit>(window(), u"dtp1"_s)->date(), m_ui->clock.today());
        // Only stock items get tree nodes; the fenleibiao entries do not.
        QCOMPARE(nodes(), (QStringList{u"库存所有物品"_s, u"花泥"_s}));
        QCOMPARE(qobject_cast<RowPainter *>(grid()->itemDelegate())->style(), RowPainter::Style::Alternating);

        QCompleter *completer = edit(u"edtwpmc"_s)->completer();
        QVERIFY(completer);
        QStringList offered;
        for (int row = 0; row < completer->model()->rowCount(); ++row)
            offered << completer->model()->index(row, 0).data().toString();
        // Sorted, since only the set of offered names is checked, not their order.
        offered.sort();
        QCOMPARE(offered, (QStringList{u"红丝带"_s, u"花泥"_s}));
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void treeChoosesTheGridsRows()
    {
        QVERIFY(addStock(m_ui->db(), {.name = u"气球"_s, .quantity = 1, .lower = 2, .upper = 8}));
        show();
        // The all-items node plus 花泥 and 气球.
        QCOMPARE(nodes().size(), 3);
        tree()->setCurrentItem(tree()->findItems(u"气球"_s, Qt::MatchExactly).first());
        QCOMPARE(column(grid(), u"物品名称"_s), QStringList{u"气球"_s});
        tree()->setCurrentItem(tree()->topLevelItem(0));
        // The all-items node brings both stock rows back.
        QCOMPARE(column(grid(), u"物品名称"_s).size(), 2);
    }

    // The first purchase of a name creates the item; the next adds quantity and cost only.
    void bookingTheExamplePurchases()
    {
        show();
        tree()->setCurrentItem(tree()->topLevelItem(0));
        fill(u"红丝带"_s, u"2"_s, 10, 5, 50, u"20"_s);
        button(u"btn1"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"物品入库成功"_s});
        // A new name becomes a stock row holding exactly the typed values: quantity 10, price 2,
        // total 20, upper 50, lower 5.
        QCOMPARE(stock(), (QStringList{u"红丝带|10|2|20|50|5"_s, u"花泥|3|4|12|8|2"_s}));
        QCOMPARE(nodes(), (QStringList{u"库存所有物品"_s, u"红丝带"_s, u"花泥"_s}));
        // The name field is cleared after a successful booking.
        QVERIFY(edit(u"edtwpmc"_s)->text().isEmpty());
        QCOMPARE(column(grid(), u"物品名称"_s), (QStringList{u"红丝带"_s, u"花泥"_s}));

        // This is a second purchase of the same name, also typing price 9 and limits 1 and 2.
        fill(u"红丝带"_s, u"9"_s, 5, 1, 2, u"12"_s);
        button(u"btn1"_s)->click();
        QCOMPARE(m_ui->prompter.messages, (QStringList{u"物品入库成功"_s, u"物品入库成功"_s}));
        // Only quantity and total grow, 10 + 5 = 15 and 20 + 12 = 32; price stays 2 and the limits
        // stay 50 and 5.
        QCOMPARE(stock(), (QStringList{u"红丝带|15|2|32|50|5"_s, u"花泥|3|4|12|8|2"_s}));
        QCOMPARE(column(grid(), u"数量"_s), (QStringList{u"15"_s, u"3"_s}));
        // Each booking adds one purchase-detail row.
        QCOMPARE(tableRows(m_ui->db(), u"caigoumingxibiao"_s, u"物品名称,数量"_s).size(), 2);
        // Each booking also adds one expense row, with its own total as the amount and 王芳 as the
        // handler.
        QCOMPARE(tableRows(m_ui->db(), u"zhichudengjibiao"_s, u"支出项目,付款金额,经办人"_s),
                 (QStringList{u"红丝带|12|王芳"_s, u"红丝带|20|王芳"_s}));
    }

    void badInputIsToldAndWritesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("message");
        // A single blank counts as no name.
        QTest::newRow("no name") << u" "_s << u"2"_s << u"20"_s << u"请输入采购的物品名称"_s;
        QTest::newRow("total abc") << u"花泥"_s << u"2"_s << u"abc"_s
                                   << u"总计费用必须是大于0的数字，请重新填写总计费用。"_s;
        QTest::newRow("price 1.2.3") << u"花泥"_s << u"1.2.3"_s << u"20"_s
                                     << u"单价必须是大于0的数字，请重新填写单价。"_s;
    }
    void badInputIsToldAndWritesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, total);
        QFETCH(QString, message);
        show();
        fill(name, price, 10, 5, 50, total);
        button(u"btn1"_s)->click();
        // Exactly one prompt appears, and it is the matching one.
        QCOMPARE(m_ui->prompter.messages, QStringList{message});
        QCOMPARE(stock(), QStringList{u"花泥|3|4|12|8|2"_s});
        // No expense row is written either.
        QVERIFY(tableRows(m_ui->db(), u"zhichudengjibiao"_s, u"支出项目,付款金额"_s).isEmpty());
        QCOMPARE(edit(u"edtwpmc"_s)->text(), name); // kept for mending
    }

    void aFailedBookingIsToldAndChangesNothing()
    {
        show();
        // A trigger that raises on every insert into the expense ledger makes the booking fail.
        // Postgres needs a trigger function, while the other branch uses SQLite's RAISE(ABORT).
        if (m_ui->database.isPostgres()) {
            QVERIFY(execute(m_ui->db(), u"create function refuse() returns trigger language plpgsql as "
                                        u"$$ begin raise exception 'refused'; end $$"_s));
            QVERIFY(execute(m_ui->db(),
                            u"create trigger refuse before insert on zhichudengjibiao execute function refuse()"_s));
        } else {
            QVERIFY(execute(m_ui->db(), u"create trigger refuse before insert on zhichudengjibiao "
                                        u"begin select raise(abort, 'refused'); end"_s));
        }
        fill(u"花泥"_s, u"4"_s, 2, 1, 9, u"8"_s);
        button(u"btn1"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"物品入库错误，请重试"_s});
        // Stock and purchase details are unchanged as well, so the booking's writes are undone
        // together when one of them fails.
        QCOMPARE(stock(), QStringList{u"花泥|3|4|12|8|2"_s});
        QVERIFY(tableRows(m_ui->db(), u"caigoumingxibiao"_s, u"物品名称,数量"_s).isEmpty());
    }
};

QTEST_MAIN(TestFrmAddgoods)
#include "tst_frmaddgoods.moc"
