/*
 * Drives the staff-fee window TFrmYongjin through its widgets as a user would, against staff and
 * order assignments seeded in init(). Each test shows the window, picks a position with the arrow
 * keys, runs a query by name, and then checks three things: the grid over the qryyongjin dataset,
 * the read-only detail fields and the pay button. Payments go through the window's own button.
 * Their effect is read back from the database with assignmentStates and assignmentSnapshot, and
 * the UI context's prompter collects every message shown. cleanup() destroys the window before the
 * context and only then checks the prompter's script.
 */
#include "../AssignmentRows.h"
#include "GridDriver.h"
#include "UiContext.h"

#include "data/Failure.h"
#include "data/ui/RowPainter.h"
#include "data/ui/SystemColours.h"
#include "finance/StaffFees.h"
#include "finance/ui/TFrmYongjin.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Three staff hold this position, so its name combo has several entries and a blank-name query on
// it lists orders 9, 8 and 7.
const QString Host = u"主持人"_s;

} // namespace

class TestFrmYongjin : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Created by m_ui->show and released before m_ui in cleanup, since the window works on the
    // context's database.
    std::unique_ptr<TFrmYongjin> m_window;

    TFrmYongjin &window() { return *m_window; }
    TDataModule1 &db() { return m_ui->db(); }
    QTableView *grid() { return child<QTableView>(window(), u"dbgrd1"_s); }
    QComboBox *combo(const QString &name) { return child<QComboBox>(window(), name); }
    QLineEdit *edit(const QString &name) { return child<QLineEdit>(window(), name); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    // Returns every entry of the named combo in display order. An empty combo gives an empty list,
    // which is how the tests see that no names are loaded.
    QStringList items(const QString &comboName)
    {
        QStringList out;
        for (int i = 0; i < combo(comboName)->count(); ++i)
            out << combo(comboName)->itemText(i);
        return out;
    }
    // The detail fields, in the order of the group: 职务, 姓名, 费用, 定单号, 工作日期.
    QStringList details()
    {
        // The date's text is trimmed so that padding around the displayed date cannot affect the
        // comparison.
        return {edit(u"edtzw"_s)->text(), edit(u"edtxm"_s)->text(), edit(u"edtyj"_s)->text(),
                edit(u"edtorderid"_s)->text(), child<QDateEdit>(window(), u"dtphlrq"_s)->text().trimmed()};
    }

    void show() { m_ui->show(m_window); }
    // Chooses a position with the arrow keys, as the user does.
    void choosePosition(const QString &position)
    {
        QComboBox *box = combo(u"cbbzhiwu"_s);
        // The arrow keys are used instead of setCurrentIndex so that the change arrives as
        // keyboard events, as a user's would. For example, moving from the default position at
        // index 1 to the fourth entry at index 3 takes two Down presses.
        const int target = box->findText(position);
        QVERIFY(target >= 0);
        box->setFocus();
        // The cap of ten steps stops the loop if the index never moves; the QCOMPARE below then
        // fails instead of the test hanging.
        for (int step = 0; step < 10 && box->currentIndex() != target; ++step)
            QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(box->currentIndex(), target);
    }
    // Types a name and presses Enter, which runs the query.
    void query(const QString &position, const QString &name)
    {
        // The position is chosen first because choosing it refills the name combo and sets its
        // text to the first name, which would overwrite a name typed earlier.
        choosePosition(position);
        combo(u"cbbxingming"_s)->setEditText(name);
        QTest::keyClick(combo(u"cbbxingming"_s)->lineEdit(), Qt::Key_Return);
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        for (const QString &name : {u"张三"_s, u"李四"_s, u"100%张"_s})
            addStaff(db(), {.name = name, .position = Host});
        addStaff(db(), {.name = u"王五"_s, .position = u"摄像"_s});
        addStaff(db(), {.name = u"赵六"_s, .position = u"化妆"_s});
        // A staff row with a null name gives this position an entry in the position combo but no
        // names, the "nobody holds it" case.
        addStaff(db(), {.name = NullValue, .position = u"灯光"_s}); // nobody holds it any more

        // Order 7: three staff, none paid yet.
        addAssignment(
            db(), {.orderNo = 7, .position = Host, .name = u"张三"_s, .fee = u"1234.5"_s, .day = QDate(2026, 10, 1)},
            Assigned);
        // An empty state and the 未结款 state below both count as unpaid: both rows are marked paid
        // when order 7 is settled.
        addAssignment(
            db(), {.orderNo = 7, .position = u"摄像"_s, .name = u"王五"_s, .day = QDate(2026, 10, 1), .state = u""_s},
            Assigned);
        addAssignment(
            db(),
            {.orderNo = 7, .position = u"化妆"_s, .name = u"赵六"_s, .day = QDate(2026, 10, 1), .state = u"未结款"_s},
            Assigned);
        // The state carries blanks around 已结款 and still counts as paid: the pay button stays
        // disabled for order 8, and settling order 7 leaves this text untouched. No fee is given,
        // yet the details show 300, so that figure comes from addAssignment's defaults.
        addAssignment(
            db(),
            {.orderNo = 8, .position = Host, .name = u"张三"_s, .day = QDate(2026, 9, 30), .state = u" 已结款 "_s},
            Assigned);
        // A name containing % lets typedNamesAreTakenLiterally check that the sign matches only
        // itself.
        addAssignment(
            db(), {.orderNo = 9, .position = Host, .name = u"100%张"_s, .day = QDate(2026, 5, 1), .state = u"未结款"_s},
            Assigned);
        // This name has no staff row, so the assignment appears only when the whole position is
        // queried.
        addAssignment(db(), {.orderNo = 15, .position = u"灯光"_s, .name = u"小明"_s, .day = QDate(2026, 6, 1)},
                      Assigned);
    }
    void cleanup()
    {
        // The script problems are read before m_ui is destroyed, because the prompter lives inside
        // m_ui. They are verified last, so a failed check, which returns early, cannot skip either
        // reset.
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    // The second position is chosen; its names wait for the user's choice, so the query lists
    // the whole position.
    void showingOffersThePositions()
    {
        show();
        QCOMPARE(window().windowTitle(), u"工作人员费用管理"_s);
        QCOMPARE(button(u"Button2"_s)->text(), u"查询"_s);
        QCOMPARE(button(u"btnok"_s)->text(), u"确认支付费用"_s);
        QCOMPARE(child<QGroupBox>(window(), u"grpryxx"_s)->title(), u"人员信息"_s);
        for (const QString &name : {u"edtzw"_s, u"edtxm"_s, u"edtyj"_s, u"edtorderid"_s})
            QVERIFY(!edit(name)->isEnabled());
        QVERIFY(!child<QDateEdit>(window(), u"dtphlrq"_s)->isEnabled());
        QVERIFY(!button(u"btnok"_s)->isEnabled());
        QCOMPARE(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(qobject_cast<SharedDataset *>(grid()->model())->name(), u"qryyongjin"_s);

        // The default selection is the second entry, and its name combo stays empty until a
        // position is chosen.
        QCOMPARE(items(u"cbbzhiwu"_s), (QStringList{Host, u"化妆"_s, u"摄像"_s, u"灯光"_s}));
        QCOMPARE(combo(u"cbbzhiwu"_s)->currentText(), u"化妆"_s);
        QVERIFY(items(u"cbbxingming"_s).isEmpty());
        button(u"Button2"_s)->click();
        // With no name given, the query lists the whole position, which here has one assignment.
        QCOMPARE(column(grid(), u"姓名"_s), QStringList{u"赵六"_s});
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void choosingAPositionListsItsStaff_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("listed"); // 定单号 of the query's rows with the first name
        // The first name in the list holds only order 9, so the click after choosing lists that
        // single order.
        QTest::newRow("hosts") << Host << QStringList{u"100%张"_s, u"张三"_s, u"李四"_s} << QStringList{u"9"_s};
        QTest::newRow("nobody holds it") << u"灯光"_s << QStringList{} << QStringList{u"15"_s};
    }
    void choosingAPositionListsItsStaff()
    {
        QFETCH(QString, position);
        QFETCH(QStringList, names);
        QFETCH(QStringList, listed);
        show();
        choosePosition(position);
        QCOMPARE(items(u"cbbxingming"_s), names);
        // names.value(0) yields an empty string for an empty list, so the position without staff
        // expects blank combo text.
        QCOMPARE(combo(u"cbbxingming"_s)->currentText(), names.value(0));
        button(u"Button2"_s)->click();
        QCOMPARE(column(grid(), u"定单号"_s), listed);
    }

    // The name is taken literally: a % or a quote finds only names that hold one.
    void typedNamesAreTakenLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        // Surrounding blanks are ignored: the name still matches both of its orders, 8 and 7.
        QTest::newRow("name with blanks") << u" 张三  "_s << QStringList{u"张三"_s, u"张三"_s};
        QTest::newRow("percent sign") << u"%"_s << QStringList{u"100%张"_s};
        // Quote characters match no name and raise no message.
        QTest::newRow("SQL in the name") << u"' or ''='"_s << QStringList{};
    }
    void typedNamesAreTakenLiterally()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        show();
        query(Host, typed);
        QCOMPARE(column(grid(), u"姓名"_s), listed);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    // A click shows the assignment; only an unpaid one can be paid.
    void clickingARowShowsTheAssignment()
    {
        show();
        query(Host, u"张三"_s);
        // Rows come in ascending work date: order 8 falls before order 7.
        QCOMPARE(column(grid(), u"定单号"_s), (QStringList{u"8"_s, u"7"_s}));
        clickRow(grid(), u"定单号"_s, u"7"_s);
        QCOMPARE(details(), (QStringList{Host, u"张三"_s, u"1234.5"_s, u"7"_s, u"2026-10-01"_s}));
        // The pay button is enabled only while the clicked row is unpaid. Order 8's padded paid
        // state disables it again below.
        QVERIFY(button(u"btnok"_s)->isEnabled());
        clickRow(grid(), u"定单号"_s, u"8"_s);
        QCOMPARE(details(), (QStringList{Host, u"张三"_s, u"300"_s, u"8"_s, u"2026-09-30"_s}));
        QVERIFY(!button(u"btnok"_s)->isEnabled());
    }

    // Paying one of the three staff of an order pays all three; the list shows it at once.
    void payingSettlesTheWholeOrder()
    {
        show();
        query(Host, u"张三"_s);
        clickRow(grid(), u"定单号"_s, u"7"_s);
        button(u"btnok"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"结款信息提交成功"_s});
        // Paying order 7 marks all three of its rows as paid, whatever their position or former
        // state. Order 8's padded text and the other orders keep their state.
        QCOMPARE(assignmentStates(db()), (QStringList{u"7|张三|已结款"_s, u"7|王五|已结款"_s, u"7|赵六|已结款"_s,
                                                      u"8|张三| 已结款 "_s, u"9|100%张|未结款"_s, u"15|小明|"_s}));
        // The grid is queried again at once, and order 7's row now shows the paid state. The
        // button goes off because the chosen row is paid.
        QCOMPARE(column(grid(), u"状态"_s), (QStringList{u" 已结款 "_s, u"已结款"_s}));
        QVERIFY(!button(u"btnok"_s)->isEnabled());
    }

    // The order's staff were removed on another workstation after the list was read.
    void payingAnOrderDeletedMeanwhileSaysSo()
    {
        show();
        query(Host, u"张三"_s);
        clickRow(grid(), u"定单号"_s, u"7"_s);
        // Deleting the rows directly after the click stands in for a change made on another
        // workstation.
        QVERIFY(execute(db(), u"delete from renyuanfenpeibiao where 定单号 = 7"_s));
        const QString before = assignmentSnapshot(db());
        button(u"btnok"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{StaffFees::OrderGone});
        QCOMPARE(assignmentSnapshot(db()), before);
        // After the refusal the grid is queried again, so only order 8 is left and nothing stays
        // chosen.
        QCOMPARE(column(grid(), u"定单号"_s), QStringList{u"8"_s});
        QVERIFY(!button(u"btnok"_s)->isEnabled());
    }

    // A failed payment writes nothing and can be tried again.
    void failedPaymentCanBeTriedAgain()
    {
        show();
        query(Host, u"张三"_s);
        clickRow(grid(), u"定单号"_s, u"7"_s);
        const QString before = assignmentSnapshot(db());
        // Renaming the table makes the payment's write fail. The table is renamed back right after
        // the click, so that the snapshot and the retry can read it again.
        QVERIFY(execute(db(), u"alter table renyuanfenpeibiao rename to renyuanfenpeibiao_away"_s));
        button(u"btnok"_s)->click();
        QVERIFY(execute(db(), u"alter table renyuanfenpeibiao_away rename to renyuanfenpeibiao"_s));
        QCOMPARE(m_ui->prompter.messages, QStringList{DataProcessingError});
        QCOMPARE(assignmentSnapshot(db()), before);
        QVERIFY(button(u"btnok"_s)->isEnabled());
        button(u"btnok"_s)->click();
        QCOMPARE(m_ui->prompter.messages.last(), u"结款信息提交成功"_s);
        // The count is 3, order 7's rows; order 8's padded state does not equal 已结款 exactly.
        QCOMPARE(value(db(), u"select count(*) from renyuanfenpeibiao where 状态 = '已结款'"_s), u"3"_s);
    }

    // Unpaid rows (no state, or any state but "已结款" with or without blanks) are sky blue with
    // black text; the painted background shows what the grid's painter makes of each row.
    void unpaidRowsAreSkyBlue()
    {
        show();
        // A blank name lists the host position's three orders in date order: 9, 8 and 7.
        query(Host, u""_s);
        auto *painter = qobject_cast<RowPainter *>(grid()->itemDelegate());
        QVERIFY(painter);
        QCOMPARE(painter->style(), RowPainter::Style::OpenState);
        const QStringList orders = column(grid(), u"定单号"_s);
        QCOMPARE(orders, (QStringList{u"9"_s, u"8"_s, u"7"_s}));
        const QHash<QString, bool> unpaid{{u"9"_s, true}, {u"8"_s, false}, {u"7"_s, true}};
        const RowPainter::Colours skyBlue{SystemColours::skyBlue, SystemColours::black};
        for (int row = 0; row < orders.size(); ++row) {
            // Orders 9 and 7 are unpaid; order 8 is paid.
            const bool open = unpaid.value(orders.at(row));
            for (int col = 0; col < grid()->model()->columnCount(); ++col) {
                const QModelIndex cell = grid()->model()->index(row, col);
                // Every cell of an unpaid row gets sky blue with black text; a paid row gets the
                // empty Colours, meaning no override.
                QCOMPARE(RowPainter::coloursFor(painter->style(), cell, false, true),
                         open ? skyBlue : RowPainter::Colours{});
            }
            // Painting the row's first cell onto a white 40 by 20 image shows whether the
            // delegate's paint uses those colours: pixel (1,1) is sky blue exactly when the row is
            // unpaid.
            QStyleOptionViewItem option;
            option.initFrom(grid()->viewport());
            option.widget = grid();
            option.rect = QRect(0, 0, 40, 20);
            QImage image(option.rect.size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter canvas(&image);
            painter->paint(&canvas, option, grid()->model()->index(row, 0));
            canvas.end();
            QCOMPARE(image.pixelColor(1, 1) == SystemColours::skyBlue, open);
        }
    }
};

QTEST_MAIN(TestFrmYongjin)
#include "tst_frmyongjin.moc"
