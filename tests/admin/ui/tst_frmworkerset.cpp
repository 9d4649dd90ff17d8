/*
 * Drives the staff entry window through a fresh UiContext per test, seeded with two staff rows,
 * and compares three things after each action: the prompter's messages, the stored staff rows and
 * the grid. Rows are written as six fields joined by '|' in the order of Boxes, so fill, boxes,
 * the Zhang and Li constants and stored() all line up field for field. cleanup destroys the window
 * before it reads the prompter's script problems, and checks them only after the context is gone.
 * plumbing.connectionChecks counts how often the window asked whether the database answers, so
 * tests can tell which actions reach the database.
 */
#include "../StaffRows.h"
#include "GridDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"

#include "admin/ui/TFrmWorkerset.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Prompter texts the window shows after a successful add, after a successful change, and when a
// write to the database fails.
const QString Added = u"该用户信息已经录入"_s;
const QString Changed = u"该用户信息修改成功"_s;
const QString DataError = u"数据处理错误，请重试"_s;
// Expected form of the first seeded row in Boxes order; its fee was stored from the text 12.35 and
// reads back unchanged.
const QString Zhang = u"张伟|摄影师|13800000001|12.35|细心|东城区"_s;
// The second seeded row has no appraisal or address, so its last two fields are empty; its fee was
// given as the integer 200 and reads back as 200.
const QString Li = u"李娜|化妆师|13900000002|200||"_s;
// Object names of the six visible input boxes, in the order that fill and boxes use and that Enter
// moves through; the hidden boxes edtxm and edtdh are deliberately left out.
const QStringList Boxes{u"edtname"_s, u"edtzhiwu"_s, u"edtdianhua"_s, u"edtyongjin"_s, u"edtyouxiang"_s, u"edtdizhi"_s};

} // namespace

class TestFrmWorkerset : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TFrmWorkerset> m_window;

    TFrmWorkerset &window() { return *m_window; }
    QTableView *grid() { return child<QTableView>(window(), u"dbgrd1"_s); }
    QLineEdit *edit(const QString &name) { return child<QLineEdit>(window(), name); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    // Joins the six box texts with '|', so six empty boxes give five bars: "|||||".
    QString boxes()
    {
        QStringList texts;
        for (const QString &name : Boxes)
            texts << edit(name)->text();
        return texts.join(u'|');
    }
    // The two hidden boxes hold the name and telephone of the last clicked row; "|" alone means
    // both are empty.
    QString remembered() { return edit(u"edtxm"_s)->text() + u'|' + edit(u"edtdh"_s)->text(); }
    void fill(const QString &row)
    {
        // texts.value(i) returns an empty string past the end, so a row with fewer than six fields
        // clears the boxes that follow.
        const QStringList texts = row.split(u'|');
        for (int i = 0; i < Boxes.size(); ++i)
            edit(Boxes[i])->setText(texts.value(i));
    }
    QStringList stored() { return staffRows(m_ui->db()); }
    void show() { m_ui->show(m_window); }

private Q_SLOTS:
    // Both rows are seeded before any window exists, so every test starts with exactly these two
    // in the grid; setShop must succeed first.
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(u"01"_s));
        addStaff(m_ui->db(), {.name = u"张伟"_s,
                              .position = u"摄影师"_s,
                              .contact = u"13800000001"_s,
                              .fee = u"12.35"_s,
                              .appraisal = u"细心"_s,
                              .address = u"东城区"_s});
        addStaff(m_ui->db(), {.name = u"李娜"_s, .position = u"化妆师"_s, .contact = u"13900000002"_s, .fee = 200});
    }
    void cleanup()
    {
        // The window goes first, so it cannot run while the context and its prompter are torn
        // down.
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        // Checked last, so that a failed verification, which returns from the slot, cannot skip
        // the resets above.
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showingListsTheStaff()
    {
        show();
        QCOMPARE(window().windowTitle(), u"工作人员录入"_s);
        QCOMPARE(window().findChild<QGroupBox *>()->title(), u"工作人员信息录入"_s);
        QCOMPARE(button(u"btn1"_s)->text(), u"添加人员"_s);
        QCOMPARE(button(u"btn4"_s)->text(), u"修改信息"_s);
        QCOMPARE(button(u"btn5"_s)->text(), u"删除人员"_s);
        // Only the six Boxes are visible; the two boxes that remember the clicked row stay hidden.
        QVERIFY(edit(u"edtname"_s)->isVisible());
        QVERIFY(!edit(u"edtxm"_s)->isVisible());
        QVERIFY(!edit(u"edtdh"_s)->isVisible());
        QCOMPARE(titles(grid()),
                 (QStringList{u"姓名"_s, u"职务"_s, u"联系方式"_s, u"佣金"_s, u"特征评价"_s, u"地址"_s}));
        // The grid lists the second seeded row first, and shows its fee 200 next to 12.35.
        QCOMPARE(column(grid(), u"姓名"_s), (QStringList{u"李娜"_s, u"张伟"_s}));
        QCOMPARE(column(grid(), u"佣金"_s), (QStringList{u"200"_s, u"12.35"_s}));
        QCOMPARE(grid()->selectionMode(), QAbstractItemView::ExtendedSelection);
        // Merely showing the window and loading the grid must not ask about the connection.
        QCOMPARE(m_ui->plumbing.connectionChecks, 0);
    }

    // A click fills the boxes and remembers name and telephone; a row without a telephone leaves
    // the telephone boxes as they were, its empty columns clear theirs.
    void rowClickFillsTheBoxes()
    {
        // A third member with only name and position, used to show which boxes a sparse row leaves
        // alone.
        addStaff(m_ui->db(), {.name = u"王强"_s, .position = u"司仪"_s});
        show();
        clickRow(grid(), u"姓名"_s, u"张伟"_s);
        QCOMPARE(boxes(), Zhang);
        QCOMPARE(remembered(), u"张伟|13800000001"_s);
        clickRow(grid(), u"姓名"_s, u"王强"_s);
        // Name and position are replaced and the empty columns clear their boxes, but the
        // telephone from the earlier click stays: 13800000001.
        QCOMPARE(boxes(), u"王强|司仪|13800000001|||"_s);
        QCOMPARE(remembered(), u"王强|13800000001"_s);
    }

    // Enter goes 姓名 → 职务 → 电话 → 佣金 → 特征评价 → 地址 and, in 地址, adds the member; the
    // fee box takes digits and points only.
    void enterMovesOnAndAddsTheMember()
    {
        show();
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        fill(u"王强|司仪|13700000003||幽默|西城区"_s);
        // fill left the fee box empty; typing 5a0-0.5 drops the letter and the minus and leaves
        // 500.5.
        QTest::keyClicks(edit(u"edtyongjin"_s), u"5a0-0.5"_s);
        QCOMPARE(edit(u"edtyongjin"_s)->text(), u"500.5"_s);
        edit(u"edtname"_s)->setFocus();
        // Five presses move focus from the name box to the address box, one box per press, with no
        // message on the way.
        for (qsizetype i = 1; i < Boxes.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), edit(Boxes[i]));
        }
        QVERIFY(m_ui->prompter.messages.isEmpty());
        // The sixth press, in the address box, adds the member after exactly one connection check,
        // then clears all six boxes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_ui->prompter.messages, QStringList{Added});
        QCOMPARE(stored(), (QStringList{Li, u"王强|司仪|13700000003|500.5|幽默|西城区"_s, Zhang}));
        QCOMPARE(boxes(), u"|||||"_s);
        QCOMPARE(column(grid(), u"姓名"_s), (QStringList{u"李娜"_s, u"王强"_s, u"张伟"_s}));
        QCOMPARE(m_ui->plumbing.connectionChecks, 1);
    }

    // Refused input is told, writes nothing and keeps the boxes for mending, on both buttons.
    void badInputIsToldAndWritesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // A lone space counts as no name, and a blank telephone as no telephone; the fee 1.2.3 has
        // two points and is refused.
        QTest::newRow("no name") << u" |司仪|137|1||"_s << u"请填写工作人员姓名"_s << u"edtname"_s;
        QTest::newRow("no phone") << u"王强|司仪| |1||"_s << u"请填写工作人员的联系电话"_s << u"edtdianhua"_s;
        QTest::newRow("fee 1.2.3") << u"王强|司仪|137|1.2.3||"_s << u"佣金请填写正确的金额！"_s << u"edtyongjin"_s;
    }
    void badInputIsToldAndWritesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        show();
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        clickRow(grid(), u"姓名"_s, u"张伟"_s);
        // Add and change get the same refused input; each must show one message, keep the typed
        // text and move focus to the box at fault.
        for (const QString &pressed : {u"btn1"_s, u"btn4"_s}) {
            fill(typed);
            button(pressed)->click();
            // takeFirst removes the message, so the second pass sees only its own.
            QCOMPARE(m_ui->prompter.messages.takeFirst(), message);
            QCOMPARE(boxes(), typed);
            QCOMPARE(QApplication::focusWidget(), edit(focus));
        }
        QCOMPARE(stored(), (QStringList{Li, Zhang}));
        // A refused change keeps the clicked member remembered, so it can still be mended and
        // retried.
        QCOMPARE(remembered(), u"张伟|13800000001"_s);
    }

    // 修改信息 replaces the clicked member: a new telephone leaves one row. The boxes and what they
    // remembered are cleared, so a second press cannot add the member again.
    void changeReplacesTheClickedMember()
    {
        show();
        fill(u"王强|司仪|137|1||"_s);
        // Change with no row clicked yet is refused before the database is touched.
        button(u"btn4"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"请先在列表中点击要修改的工作人员。"_s});
        QCOMPARE(stored(), (QStringList{Li, Zhang}));
        // Cleared so the next comparison sees only the message of the real change.
        m_ui->prompter.messages.clear();

        clickRow(grid(), u"姓名"_s, u"张伟"_s);
        edit(u"edtdianhua"_s)->setText(u"13800000099"_s);
        edit(u"edtyongjin"_s)->setText(u"350"_s);
        button(u"btn4"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{Changed});
        // The row keeps its name, position, appraisal and address; only telephone and fee change,
        // and no second row appears under the new telephone.
        QCOMPARE(stored(), (QStringList{Li, u"张伟|摄影师|13800000099|350|细心|东城区"_s}));
        QCOMPARE(column(grid(), u"联系方式"_s), (QStringList{u"13900000002"_s, u"13800000099"_s}));
        QCOMPARE(boxes(), u"|||||"_s);
        QCOMPARE(remembered(), u"|"_s);

        // Refilling the boxes by hand does not restore what was remembered, so the second change
        // is refused and the row count stays at 2.
        fill(u"张伟|摄影师|13800000099|350|细心|东城区"_s);
        button(u"btn4"_s)->click();
        QCOMPARE(m_ui->prompter.messages.last(), u"请先在列表中点击要修改的工作人员。"_s);
        QCOMPARE(stored().size(), 2);
    }

    // 删除人员 deletes every selected row at once, without a question.
    void deleteRemovesTheSelectedRows()
    {
        addStaff(m_ui->db(), {.name = u"王强"_s, .position = u"司仪"_s, .contact = u"137"_s});
        show();
        clickRow(grid(), u"姓名"_s, u"张伟"_s);
        // Finds the second seeded member's row in the grid's current order through the name
        // column, then ctrl-clicks it to add it to the selection.
        const QModelIndex li = grid()->model()->index(int(column(grid(), u"姓名"_s).indexOf(u"李娜"_s)), 0);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ControlModifier, grid()->visualRect(li).center());
        QCOMPARE(grid()->selectionModel()->selectedRows().size(), 2);
        // Both selected rows are deleted at once, with no confirmation message.
        button(u"btn5"_s)->click();
        QVERIFY(m_ui->prompter.messages.isEmpty());
        QCOMPARE(stored(), QStringList{u"王强|司仪|137|||"_s});
        QCOMPARE(column(grid(), u"姓名"_s), QStringList{u"王强"_s});
        QCOMPARE(remembered(), u"|"_s); // the clicked member is gone

        // With nothing selected, delete is refused with a message and the remaining row stays.
        grid()->clearSelection();
        button(u"btn5"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"请先在列表中选择要删除的工作人员。"_s});
        QCOMPARE(stored().size(), 1);
    }

    // A refused append undoes the delete of the change: the member is kept as he was.
    void aFailedChangeKeepsTheMember()
    {
        // Inserts into renyuanbiao fail from here on, so a change can delete the old row but not
        // add the new one.
        QVERIFY(refuse(m_ui->database, u"insert"_s, u"renyuanbiao"_s));
        show();
        clickRow(grid(), u"姓名"_s, u"张伟"_s);
        edit(u"edtdianhua"_s)->setText(u"13800000099"_s);
        button(u"btn4"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{DataError});
        // Both rows remain as seeded, the member stays remembered and the typed telephone stays in
        // its box for another try.
        QCOMPARE(stored(), (QStringList{Li, Zhang}));
        QCOMPARE(remembered(), u"张伟|13800000001"_s);
        QCOMPARE(edit(u"edtdianhua"_s)->text(), u"13800000099"_s);
    }

    // Without a connection nothing is written (the connection check has told the user).
    void noConnectionWritesNothing()
    {
        // The plumbing answers "no connection" to every check from here on.
        m_ui->plumbing.connectionAnswer = false;
        show();
        clickRow(grid(), u"姓名"_s, u"张伟"_s);
        edit(u"edtdianhua"_s)->setText(u"13800000099"_s);
        for (const QString &pressed : {u"btn1"_s, u"btn4"_s, u"btn5"_s})
            button(pressed)->click();
        // Each of the three buttons asks once and stops; the window itself adds no message.
        QCOMPARE(m_ui->plumbing.connectionChecks, 3);
        QVERIFY(m_ui->prompter.messages.isEmpty());
        QCOMPARE(stored(), (QStringList{Li, Zhang}));
    }
};

QTEST_MAIN(TestFrmWorkerset)
#include "tst_frmworkerset.moc"
