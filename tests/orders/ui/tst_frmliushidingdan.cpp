/*
 * Drives the TFrmLiushidingdan window on a test database whose logged-on shop is "01". Showing the
 * window marks past, unviewed orders as 过期 and lists them with the oldest wedding first. A radio
 * button narrows the list to the shop, rows are coloured by the quarter of the wedding month, and
 * the list can be exported to a workbook. init creates both shops, five past unviewed orders (one
 * of them of the other shop), a wedding on 2026-05-01 and a past order already viewed. cleanup
 * destroys the window before it reads the prompter's script problems.
 */
#include "DbRows.h"
#include "GridDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"
#include "Workbook.h"

#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/ui/RowPainter.h"
#include "data/ui/SystemColours.h"
#include "orders/ui/TFrmLiushidingdan.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Shop = u"01"_s;
const QString OtherShop = u"02"_s;
// Shared defaults for every order row; each call in init overrides the number, the wedding and
// sometimes the shop or the state.
const OrderRow Order{.shop = Shop, .state = u"生效"_s, .groom = u"张三"_s, .bride = u"李四"_s};

// Adds the order on top of the defaults, then marks it 未查看 so the sweep considers it.
void addUnviewed(TDataModule1 &db, const OrderRow &row)
{
    addOrder(db, row, Order);
    setViewed(db, row.orderNo.toLongLong(), u"未查看"_s);
}

} // namespace

class TestFrmLiushidingdan : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TFrmLiushidingdan> m_window;

    TFrmLiushidingdan &window() { return *m_window; }
    QTableView *grid() { return child<QTableView>(window(), u"dbgrd1"_s); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    // The texts of the 定单号 column, in the order the grid shows them.
    QStringList listed() { return column(grid(), u"定单号"_s); }

    void show() { m_ui->show(m_window); }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(Shop));
        m_ui->state.userRole = u"1"_s;
        TDataModule1 &db = m_ui->db();
        // Both shops are entered, so the shop box offers two entries.
        for (const QString &shop : {Shop, OtherShop})
            QVERIFY(RowEditor::append(db, u"fendianbiao"_s).set(u"门店编号"_s, shop).post().ok());
        // Past and unviewed, one in each quarter and one of the other shop.
        addUnviewed(db, {.orderNo = 1, .wedding = QDate(2026, 2, 14)});
        // Order 2 is in 修改 rather than 生效 and is still swept (see showingSweepsAndListsEveryShop).
        addUnviewed(db, {.orderNo = 2, .state = u"修改"_s, .wedding = QDate(2026, 4, 30)});
        addUnviewed(db, {.orderNo = 3, .wedding = QDate(2025, 8, 8)});
        addUnviewed(db, {.orderNo = 4, .wedding = QDate(2025, 12, 31)});
        addUnviewed(db, {.orderNo = 5, .shop = OtherShop, .wedding = QDate(2026, 3, 1)});
        // Today's wedding and a viewed past one stay effective.
        addUnviewed(db, {.orderNo = 6, .wedding = QDate(2026, 5, 1)});
        addOrder(db, {.orderNo = 7, .wedding = QDate(2026, 4, 1)}, Order);
        // Order 7 is past but viewed, so the sweep leaves it 生效 and it is not listed.
        QVERIFY(execute(db, u"update dingdanbiao set 状态='已查看' where 定单号=7"_s));
    }
    void cleanup()
    {
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showingSweepsAndListsEveryShop()
    {
        show();
        QCOMPARE(window().windowTitle(), u"失效定单"_s);
        QCOMPARE(child<QGroupBox>(window(), u"grpsearch"_s)->title(), u"流失订单查询"_s);
        QCOMPARE(grid()->parentWidget()->property("title").toString(), u"流失订单明细"_s);
        QCOMPARE(child<QRadioButton>(window(), u"rbfdbh"_s)->text(), u"门店编号"_s);
        QRadioButton *all = child<QRadioButton>(window(), u"rbqbdd"_s);
        QCOMPARE(all->text(), u"全部定单"_s);
        QVERIFY(all->isChecked());
        for (const auto &[name, caption] : QList<std::pair<QString, QString>>{
                 {u"btn1"_s, u"查询"_s}, {u"btn2"_s, u"导出数据"_s}, {u"btn3"_s, u"关闭"_s}}) {
            QCOMPARE(button(name)->text(), caption);
            QVERIFY2(button(name)->isVisible() && button(name)->isEnabled(), qPrintable(name));
        }
        QComboBox *shop = child<QComboBox>(window(), u"cbbfdbh"_s);
        QVERIFY(shop->isVisible());
        QVERIFY(!shop->isEnabled()); // every user works on the logged-on shop
        QCOMPARE(shop->currentText(), Shop);
        QCOMPARE(shop->count(), 2);

        // Sorted by wedding date: 2025-08-08 (3), 2025-12-31 (4), 2026-02-14 (1), 2026-03-01 (5),
        // 2026-04-30 (2). Order 5 shows because 全部定单 is checked.
        QCOMPARE(listed(), (QStringList{u"3"_s, u"4"_s, u"1"_s, u"5"_s, u"2"_s}));
        QCOMPARE(stateOf(m_ui->db(), 2), u"过期"_s);
        QCOMPARE(stateOf(m_ui->db(), 6), u"生效"_s);
        QCOMPARE(stateOf(m_ui->db(), 7), u"生效"_s);

        // Choosing the shop and querying again drops order 5, which belongs to shop "02".
        child<QRadioButton>(window(), u"rbfdbh"_s)->setChecked(true);
        button(u"btn1"_s)->click();
        QCOMPARE(listed(), (QStringList{u"3"_s, u"4"_s, u"1"_s, u"2"_s}));
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void rowsArePaintedByTheQuarterOfTheWeddingMonth()
    {
        show();
        auto *painter = qobject_cast<RowPainter *>(grid()->itemDelegate());
        QVERIFY(painter);
        QCOMPARE(painter->style(), RowPainter::Style::Season);
        // Months give quarters: February (1) → Q1, April (2) → Q2, August (3) → Q3, December (4) →
        // Q4.
        const QHash<QString, QColor> expected{{u"1"_s, SystemColours::activeBorder},
                                              {u"2"_s, SystemColours::skyBlue},
                                              {u"3"_s, SystemColours::moneyGreen},
                                              {u"4"_s, SystemColours::gradientActiveCaption}};
        const QStringList numbers = listed();
        for (const auto &[orderNo, colour] : expected.asKeyValueRange()) {
            const int row = int(numbers.indexOf(orderNo));
            // A selected row keeps the same season background and black text.
            for (bool selected : {false, true}) {
                const QModelIndex cell = grid()->model()->index(row, 2);
                const RowPainter::Colours colours = RowPainter::coloursFor(painter->style(), cell, selected);
                QCOMPARE(colours.background, std::optional(colour));
                QCOMPARE(colours.text, std::optional(SystemColours::black));
            }
        }
    }

    void aFailedSweepIsToldAndListsNothing()
    {
        show();
        QCOMPARE(listed().size(), 5);
        // The sweep can no longer write: the order stays as it was and the list is not read again.
        addUnviewed(m_ui->db(), {.orderNo = 8, .wedding = QDate(2026, 4, 2)});
        // PostgreSQL needs a trigger function that raises the error, while SQLite raises it with
        // RAISE(ABORT) in the trigger body.
        if (m_ui->database.isPostgres()) {
            QVERIFY(execute(m_ui->db(), u"create function refuse() returns trigger language plpgsql as "
                                        u"$$ begin raise exception 'refused'; end $$"_s));
            QVERIFY(
                execute(m_ui->db(), u"create trigger refuse before update on dingdanbiao execute function refuse()"_s));
        } else {
            QVERIFY(execute(m_ui->db(), u"create trigger refuse before update on dingdanbiao "
                                        u"begin select raise(abort, 'refused'); end"_s));
        }
        button(u"btn1"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"数据处理错误，请重试"_s});
        QCOMPARE(stateOf(m_ui->db(), 8), u"生效"_s);
        // After the refused sweep, order 8 stays 生效 and the grid still holds the five rows it had.
        QCOMPARE(listed().size(), 5);
    }

    void exportsTheList()
    {
        show();
        const QString file = m_ui->state.path(u"lost.xlsx"_s);
        // The queued file answers the save dialog; proposed records the name the window suggested.
        m_ui->prompter.files.enqueue(file);
        button(u"btn2"_s)->click();
        QCOMPARE(m_ui->prompter.proposed, QStringList{u"流失定单.xlsx"_s});
        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"流失定单"_s);
        QCOMPARE(book.lastRow(), 8); // titles in row 3, the five lost orders below
    }
};

QTEST_MAIN(TestFrmLiushidingdan)
#include "tst_frmliushidingdan.moc"
