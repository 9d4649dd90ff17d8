/*
 * Exercises the staff tab of the TFrmDingDanMingxi processing window through its widgets, as a
 * user would. Each test gets a fresh UiContext from init, seeded with orders 7 and 8 on the same
 * wedding day, five staff members and one existing assignment of 张三 to order 8. show opens the
 * window for an order and waits for it to load. The helpers then find controls by object name,
 * pick combo entries and press buttons. Prompts go to the context's prompter, so tests read them
 * from messages(). cleanup drops the window, the form and the context in that order.
 */
#include "../StaffRows.h"
#include "DbRows.h"
#include "GridDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"
#include "Workbook.h"

#include "app/ui/TMainForm.h"
#include "data/Failure.h"
#include "orders/EffectiveOrderService.h"
#include "orders/StaffAssignment.h"
#include "orders/ui/TFrmDingDanMingxi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The shop logged on to. The seeded orders belong to shop 02, and expense rows take the order's
// shop 02, not this one.
const QString Shop = u"01"_s;
// Both orders and the existing assignment fall on this day. The grid and the export show it as
// 2026-10-01.
const QDate Wedding(2026, 10, 1);
// Position names must match the staff rows exactly. In these tests only Photographer takes people
// already booked out of the name list.
const QString Host = u"主持人"_s;
const QString MakeUp = u"化妆师"_s;
const QString Photographer = u"照相师"_s;

} // namespace

class TestStaffTab : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Owns the windows it opens. m_window only points into them, which is why cleanup clears the
    // pointer before resetting the form.
    std::unique_ptr<TMainForm> m_form;
    TFrmDingDanMingxi *m_window = nullptr;

    TFrmDingDanMingxi &window() { return *m_window; }
    // Looks controls up by object name inside the shown window, so show must have run first.
    template <typename T> T *control(const QString &name) { return child<T>(window(), name); }
    QPushButton *button(const QString &name) { return control<QPushButton>(name); }
    QComboBox *positions() { return control<QComboBox>(u"cbbzw"_s); }
    QComboBox *names() { return control<QComboBox>(u"cbbxm"_s); }
    QLineEdit *edit(const QString &name) { return control<QLineEdit>(name); }
    QPlainTextEdit *remark() { return control<QPlainTextEdit>(u"Memo1"_s); }
    QTableView *grid() { return control<QTableView>(u"dbgrd4"_s); }
    // Every prompt the window raises lands here. Tests take the last one to check it, and check
    // isEmpty to confirm nothing else was shown.
    QStringList &messages() { return m_ui->prompter.messages; }
    TDataModule1 &db() { return m_ui->db(); }

    // Shows the processing window for the order, as the lists do, and waits for its load.
    void show(const QString &orderNo = u"7"_s)
    {
        // The window reads the order number from the shared state when it opens, so it must be set
        // before the call below.
        m_ui->state.selectedOrderNo = orderNo;
        m_ui->context.showEffectiveOrder(nullptr, WindowPlumbing::Showing::Modeless);
        m_window = m_form->windows().window<TFrmDingDanMingxi>(u"TFrmDingDanMingxi"_s);
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Polls until the order-number box shows the requested order. Only then do the tests treat
        // the tab's combos and grid as loaded.
        QTRY_COMPARE(edit(u"edtbeizhuorder"_s)->text(), orderNo);
    }
    static QStringList items(const QComboBox *combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    void choose(QComboBox *combo, const QString &text)
    {
        // A failed QVERIFY2 returns from choose only, so the calling test goes on and fails at its
        // next check.
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
    }
    // Chooses the position and the person, as the user does, and assigns them.
    void assign(const QString &position, const QString &name, const QString &fee = QString(),
                const QString &note = QString())
    {
        choose(positions(), position);
        choose(names(), name);
        // A null fee leaves whatever the chosen person put in the box, such as 200 for 赵六. An
        // empty but non-null string clears it instead.
        if (!fee.isNull())
            edit(u"edtyj"_s)->setText(fee);
        // The note is always written, so leaving it out clears a remark kept from an earlier
        // failed attempt.
        remark()->setPlainText(note);
        button(u"Button1"_s)->click();
    }

private Q_SLOTS:
    void init()
    {
        // A new context per test, so data, the clock and the prompter never carry over between
        // tests.
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        QVERIFY(m_ui->setShop(Shop));
        m_ui->logOn(u"1"_s);
        // The fixed clock is the date that expense rows record, checked later as 2026-05-04.
        m_ui->clock.set(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
        // Both orders share the day but not the time. Order 7 is at 12:30, order 8 at 11:00.
        for (qint64 orderNo : {7, 8})
            addOrder(db(), {.orderNo = orderNo,
                            .shop = u"02"_s,
                            .state = u"修改"_s,
                            .groom = u"张三"_s,
                            .bride = u"李四"_s,
                            .groomPhone = u"013800001111"_s,
                            .bridePhone = u"13900002222"_s,
                            .wedding = Wedding,
                            .time = orderNo == 7 ? u"12:30:00"_s : u"11:00:00"_s,
                            .signedAmount = 2400});
        // Only order 7 gets a hotel and a place, which the export joins as "金陵饭店 一楼大厅".
        QVERIFY(execute(db(), u"update dingdanbiao set 预定酒店='金陵饭店', 典礼位置='一楼大厅' where 定单号=7"_s));
        addPlaceholder(db(), 7);
        addPlaceholder(db(), 8);
        // 孙八 gets no fee and shows 0 when chosen. 张三 and 李四 share their names with the groom and
        // the bride.
        addStaff(db(), {.name = u"钱七"_s, .position = Host, .fee = 800});
        addStaff(db(), {.name = u"赵六"_s,
                        .position = MakeUp,
                        .contact = u"13700003333"_s,
                        .fee = u"200"_s,
                        .appraisal = u"手巧"_s,
                        .address = u"西路9号"_s});
        addStaff(db(), {.name = u"孙八"_s, .position = MakeUp, .contact = u"13600004444"_s});
        addStaff(db(), {.name = u"张三"_s, .position = Photographer, .fee = 500});
        addStaff(db(), {.name = u"李四"_s, .position = Photographer, .fee = 450});
        // 张三 photographs order 8 at 11:00 the same day, 90 minutes before order 7's ceremony.
        addAssignment(
            db(), {.orderNo = 8, .position = Photographer, .name = u"张三"_s, .day = Wedding, .time = u"11:00:00"_s},
            Earlier);
        // The form is built only after all seeding, so the windows it opens read the finished
        // data.
        m_form = std::make_unique<TMainForm>(m_ui->context);
    }
    void cleanup()
    {
        m_window = nullptr;
        // The form was built from the context's parts, so it goes before the context does.
        m_form.reset();
        // The prompter's script problems are read while the context still exists, then checked
        // after it is gone.
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void theTabShowsPositionsPeopleAndTheOrdersAssignments()
    {
        // Order 8 is shown first because it already holds 张三's assignment.
        show(u"8"_s);
        QWidget *page = window().staffPage();
        for (const QString &name :
             {u"cbbzw"_s, u"cbbxm"_s, u"edtyj"_s, u"edtlxfs"_s, u"edtdz"_s, u"edttzpj"_s, u"Memo1"_s, u"dbgrd4"_s})
            QVERIFY2(page->findChild<QWidget *>(name), qPrintable(name));
        const QList<std::pair<QString, QString>> captions{{u"Button1"_s, u"选择人员"_s},
                                                          {u"btn7"_s, u"删除"_s},
                                                          {u"Button7"_s, u"显示全部"_s},
                                                          {u"btn20"_s, u"另存为"_s}};
        for (const auto &[name, caption] : captions)
            QCOMPARE(page->findChild<QPushButton *>(name)->text(), caption);
        QVERIFY(!edit(u"edttzpj"_s)->isVisible());
        QCOMPARE(column(grid(), u"姓名"_s), QStringList{u"张三"_s});

        // The second position is chosen, its first person fills the boxes.
        QCOMPARE(items(positions()), (QStringList{Host, MakeUp, Photographer}));
        QCOMPARE(positions()->currentText(), MakeUp);
        QCOMPARE(items(names()), (QStringList{u"孙八"_s, u"赵六"_s}));
        QCOMPARE(names()->currentText(), u"孙八"_s);
        QCOMPARE(edit(u"edtlxfs"_s)->text(), u"13600004444"_s);
        // 孙八 has no stored fee, so the box shows 0.
        QCOMPARE(edit(u"edtyj"_s)->text(), u"0"_s);
        choose(names(), u"赵六"_s);
        QCOMPARE(edit(u"edtlxfs"_s)->text(), u"13700003333"_s);
        QCOMPARE(edit(u"edtdz"_s)->text(), u"西路9号"_s);
        QCOMPARE(edit(u"edttzpj"_s)->text(), u"手巧"_s);
        QCOMPARE(edit(u"edtyj"_s)->text(), u"200"_s);
        // On order 8 张三 works at its own ceremony: he is not offered again.
        choose(positions(), Photographer);
        // 李四 is the only photographer offered, and 450 is his fee, not 张三's 500.
        QCOMPARE(items(names()), QStringList{u"李四"_s});
        QCOMPARE(edit(u"edtyj"_s)->text(), u"450"_s);

        // Showing order 7 lists its assignments (none) and chooses the second position again;
        // 张三 is still busy 90 minutes before its ceremony.
        window().close();
        show();
        // Order 7 has no assignments yet, so the grid starts empty.
        QCOMPARE(grid()->model()->rowCount(), 0);
        QCOMPARE(positions()->currentText(), MakeUp);
        choose(positions(), Photographer);
        QCOMPARE(items(names()), QStringList{u"李四"_s});
        QVERIFY(messages().isEmpty());
    }

    void withASinglePositionNothingIsChosen()
    {
        // Deletes every staff member except the make-up artists, so only one position remains.
        QVERIFY(execute(db(), u"delete from renyuanbiao where 职务<>:p"_s, {{u"p"_s, MakeUp}}));
        show();
        QCOMPARE(items(positions()), QStringList{MakeUp});
        // With one position, index -1 means none is chosen and the name list stays empty.
        // Assigning then fails with NoName and writes nothing.
        QCOMPARE(positions()->currentIndex(), -1);
        QCOMPARE(names()->count(), 0);
        button(u"Button1"_s)->click();
        QCOMPARE(messages().takeLast(), StaffAssignment::NoName);
        QCOMPARE(rowsOf(db(), u"renyuanfenpeibiao"_s, 7), 0);
        // Picking the position by hand is what fills the names.
        positions()->setCurrentIndex(0);
        QCOMPARE(items(names()), (QStringList{u"孙八"_s, u"赵六"_s}));
    }

    void assigningAddsTheRowAndLocksForAdministrators_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("stored");
        // The role logged on to decides the stored remark. Roles 2 and 3 get "Lock!" put before
        // the note, role 1 keeps it as typed.
        QTest::newRow("data operator") << u"1"_s << u"早到"_s;
        QTest::newRow("system administrator") << u"2"_s << u"Lock!早到"_s;
        QTest::newRow("administrator") << u"3"_s << u"Lock!早到"_s;
    }
    void assigningAddsTheRowAndLocksForAdministrators()
    {
        QFETCH(QString, role);
        QFETCH(QString, stored);
        m_ui->logOn(role);
        show();
        // No fee is passed, so 赵六's stored 200 is used. It reappears as the expense amount below.
        assign(MakeUp, u"赵六"_s, QString(), u"早到"_s);
        QVERIFY(messages().isEmpty());
        QCOMPARE(column(grid(), u"姓名"_s), QStringList{u"赵六"_s});
        QCOMPARE(column(grid(), u"备注"_s), QStringList{stored});
        QCOMPARE(column(grid(), u"工作日期"_s), QStringList{u"2026-10-01"_s});
        QCOMPARE(column(grid(), u"工作时间"_s), QStringList{u"12:30:00"_s});
        QCOMPARE(column(grid(), u"联系方式"_s), QStringList{u"13700003333"_s});
        QCOMPARE(column(grid(), u"特征评价"_s), QStringList{u"手巧"_s});
        // A successful assignment empties the remark box.
        QVERIFY(remark()->toPlainText().isEmpty());
        // Assigning moves the order from 修改 to 生效.
        QCOMPARE(stateOf(db(), 7), u"生效"_s);
        QCOMPARE(rows(db(), u"select 支出类别, 分类, 名称, 金额, 日期, 门店编号 from dingdanzhichufeiyongbiao"_s),
                 (QList<Row>{{{u"支出类别"_s, u"人员支出"_s},
                              {u"分类"_s, MakeUp},
                              {u"名称"_s, u"赵六"_s},
                              {u"金额"_s, u"200"_s},
                              {u"日期"_s, u"2026-05-04"_s},
                              {u"门店编号"_s, u"02"_s}}}));

        // A photographer assigned now drops out of the names at once; the box is empty then.
        assign(Photographer, u"李四"_s);
        QVERIFY(messages().isEmpty());
        QCOMPARE(positions()->currentText(), Photographer);
        // 李四 was the last free photographer, so after his assignment the name list is empty while
        // Photographer stays selected.
        QCOMPARE(names()->count(), 0);
        QCOMPARE(column(grid(), u"姓名"_s), (QStringList{u"赵六"_s, u"李四"_s}));
    }

    void badInputIsRefusedAndNothingWritten()
    {
        show();
        // 李四 is assigned first so that the typed-in attempt below is a second photographer with
        // the same name.
        assign(Photographer, u"李四"_s);
        QVERIFY(messages().isEmpty());
        const QString before = staffSnapshot(db());

        // The fee.
        for (const QString &bad : {u"1.2.3"_s, u"abc"_s, u"-5"_s}) {
            assign(MakeUp, u"赵六"_s, bad, u"留着"_s);
            QCOMPARE(messages().takeLast(), StaffAssignment::FeeInvalid);
            QCOMPARE(remark()->toPlainText(), u"留着"_s);
        }
        // The same photographer again, typed into the name box.
        choose(positions(), Photographer);
        // Typing the name bypasses the list, which no longer offers 李四 after his assignment.
        names()->setEditText(u"李四"_s);
        button(u"Button1"_s)->click();
        QCOMPARE(messages().takeLast(), StaffAssignment::PhotographerTwice);
        // No name.
        choose(positions(), MakeUp);
        names()->setEditText(QString());
        button(u"Button1"_s)->click();
        QCOMPARE(messages().takeLast(), StaffAssignment::NoName);
        QCOMPARE(staffSnapshot(db()), before);

        // The order was deleted on another workstation meanwhile.
        QVERIFY(execute(db(), u"delete from dingdanbiao where 定单号=7"_s));
        const QString gone = staffSnapshot(db());
        assign(MakeUp, u"赵六"_s);
        QCOMPARE(messages().takeLast(), EffectiveOrderService::OrderGone);
        QCOMPARE(staffSnapshot(db()), gone);
        // Each failed attempt raised exactly one prompt.
        QVERIFY(messages().isEmpty());
    }

    void anEmptyFeeIsStoredAsZero()
    {
        show();
        choose(positions(), MakeUp);
        choose(names(), u"赵六"_s);
        // A cleared fee box is stored as 0 in both the assignment and the expense table.
        edit(u"edtyj"_s)->clear();
        button(u"Button1"_s)->click();
        QVERIFY(messages().isEmpty());
        QCOMPARE(value(db(), u"select 费用 from renyuanfenpeibiao where 定单号=7"_s), u"0"_s);
        QCOMPARE(value(db(), u"select 金额 from dingdanzhichufeiyongbiao where 定单号=7"_s), u"0"_s);
    }

    void aDatabaseErrorRollsBackAndEmptiesTheRemark()
    {
        show();
        const QString before = staffSnapshot(db());
        // Renaming the expense table makes that write fail, while the assignment insert has no
        // such obstacle.
        QVERIFY(execute(db(), u"alter table dingdanzhichufeiyongbiao rename to gone_table"_s));
        assign(MakeUp, u"赵六"_s, u"200"_s, u"早到"_s);
        QCOMPARE(messages().takeLast(), DataProcessingError);
        QVERIFY(remark()->toPlainText().isEmpty());
        // The table is renamed back before the snapshot, so before and after are read from the
        // same tables. Equality then shows the assignment row was rolled back too.
        QVERIFY(execute(db(), u"alter table gone_table rename to dingdanzhichufeiyongbiao"_s));
        QCOMPARE(staffSnapshot(db()), before);
        QCOMPARE(grid()->model()->rowCount(), 0);
    }

    // A locked assignment stays for a data operator, also when it is not the first of the rows
    // that would go; an administrator removes it.
    void deletingKeepsLockedRowsFromNonAdministrators()
    {
        // Order 7 gets two 赵六 rows, a plain one and a "Lock!" one, plus a host row and two make-up
        // expenses.
        for (const QString &remark : {u"早到"_s, u"Lock!总店"_s})
            addAssignment(db(), {.orderNo = 7,
                                 .position = MakeUp,
                                 .name = u"赵六"_s,
                                 .fee = u"200"_s,
                                 .day = Wedding,
                                 .time = u"12:30:00"_s,
                                 .remark = remark});
        addAssignment(db(), {.orderNo = 7,
                             .position = Host,
                             .name = u"钱七"_s,
                             .fee = u"800"_s,
                             .day = Wedding,
                             .time = u"12:30:00"_s});
        for (int i = 0; i < 2; ++i)
            addExpense(db(), {.orderNo = 7, .kind = u"人员支出"_s, .category = MakeUp, .name = u"赵六"_s});
        show();
        QCOMPARE(column(grid(), u"姓名"_s), (QStringList{u"赵六"_s, u"赵六"_s, u"钱七"_s}));
        // Nothing is clicked in the grid yet, so deleting reports NoRow.
        button(u"btn7"_s)->click();
        QCOMPARE(messages().takeLast(), StaffAssignment::NoRow);

        const QString before = staffSnapshot(db());
        clickRow(grid(), u"备注"_s, u"早到"_s);
        button(u"btn7"_s)->click();
        QCOMPARE(messages().takeLast(), StaffAssignment::Locked);
        QCOMPARE(staffSnapshot(db()), before);

        // Logging on as role 3 without reopening the window changes the next delete's outcome.
        m_ui->logOn(u"3"_s);
        clickRow(grid(), u"备注"_s, u"早到"_s);
        button(u"btn7"_s)->click();
        QVERIFY(messages().isEmpty());
        QCOMPARE(column(grid(), u"姓名"_s), QStringList{u"钱七"_s});
        // Clicking the plain 赵六 row removed both 赵六 rows and both of his expenses, while 钱七
        // stayed.
        QCOMPARE(rowsOf(db(), u"dingdanzhichufeiyongbiao"_s, 7), 0);
        // The removed row is no longer the current one.
        button(u"btn7"_s)->click();
        QCOMPARE(messages().takeLast(), StaffAssignment::NoRow);
        QCOMPARE(column(grid(), u"姓名"_s), QStringList{u"钱七"_s});
    }

    void theExportWritesTheCustomerTheListAndTheStaffTotal()
    {
        show();
        // An empty grid refuses the export before any file name is asked for.
        button(u"btn20"_s)->click();
        QCOMPARE(messages().takeLast(), u"无数据或数据没有激活！"_s);
        QVERIFY(m_ui->prompter.proposed.isEmpty());

        // Fractional fees (0.1, 200 and 0.2 with 钱七's) add up to the total checked at the end.
        assign(MakeUp, u"孙八"_s, u"0.1"_s);
        assign(MakeUp, u"赵六"_s, u"200"_s, u"早到"_s);
        // One made on another workstation: the list is read again before saving.
        addAssignment(db(), {.orderNo = 7,
                             .position = Host,
                             .name = u"钱七"_s,
                             .fee = u"0.2"_s,
                             .day = Wedding,
                             .time = u"12:30:00"_s});
        const QString file = m_ui->path(u"staff.xlsx"_s);
        // The queued path answers the save dialog. The name the window proposed is recorded
        // separately.
        m_ui->prompter.files.enqueue(file);
        button(u"btn20"_s)->click();
        QCOMPARE(m_ui->prompter.proposed, QStringList{u"定单号7-所需人员.xlsx"_s});
        QCOMPARE(messages().takeLast(), u"数据成功导出到EXCEL文件!"_s);
        QCOMPARE(m_ui->desktop.opened, QStringList{file});
        // The grid was reloaded, so 钱七's outside assignment now shows as the third row.
        QCOMPARE(grid()->model()->rowCount(), 3);

        // Cells are addressed by row and column. The sheet starts at column 2, and the list header
        // is on row 9.
        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"定单号7-所需人员"_s);
        QCOMPARE(book.text(1, 2), u"定单号7-所需人员"_s);
        QVERIFY(book.isBold(1, 2));
        QCOMPARE(book.text(3, 2), u"新郎：张三"_s);
        QCOMPARE(book.text(3, 6), u"电话：013800001111"_s);
        QCOMPARE(book.text(4, 2), u"新娘：李四"_s);
        QCOMPARE(book.text(4, 6), u"电话：13900002222"_s);
        QCOMPARE(book.text(5, 2), u"婚礼日期：2026-10-01"_s);
        QCOMPARE(book.text(6, 2), u"典礼时间：12:30:00"_s);
        QCOMPARE(book.text(7, 2), u"典礼位置：金陵饭店 一楼大厅"_s);
        QCOMPARE(book.rowTexts(9, 2, 10),
                 (QStringList{u"定单号"_s, u"职务"_s, u"姓名"_s, u"联系方式"_s, u"地址"_s, u"特征评价"_s, u"费用"_s,
                              u"工作日期"_s, u"工作时间"_s, u"备注"_s}));
        QVERIFY(book.isBold(9, 2));
        QCOMPARE(book.rowTexts(10, 2, 10),
                 (QStringList{u"7"_s, MakeUp, u"孙八"_s, u"13600004444"_s, QString(), QString(), u"0.1"_s,
                              u"2026-10-01"_s, u"12:30:00"_s, QString()}));
        // The contact column is written as text, not as a number.
        QVERIFY(book.isText(10, 5));
        QCOMPARE(book.rowTexts(11, 3, 2), (QStringList{MakeUp, u"赵六"_s}));
        // Column 11 holds the remark. 赵六's has no "Lock!" because the default logon is role 1.
        QCOMPARE(book.text(11, 11), u"早到"_s);
        QCOMPARE(book.rowTexts(12, 4, 1), QStringList{u"钱七"_s});
        // 0.1 + 200 + 0.2 gives 200.3. It sits on row 14, after a blank row 13 below the three
        // list rows, and nothing follows it.
        QCOMPARE(book.text(14, 2), u"费用总计：200.3 元"_s);
        QCOMPARE(book.lastRow(), 14);
    }
};

QTEST_MAIN(TestStaffTab)
#include "tst_stafftab.moc"
