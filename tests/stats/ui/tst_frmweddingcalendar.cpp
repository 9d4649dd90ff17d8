/*
 * Tests the wedding calendar window. Its month grid, backed by WeddingMonthModel, has six rows and
 * starts each week on a Monday. Beside it sit a list of the chosen day's weddings and a staff
 * panel. init seeds five orders across April, May, June and two shops, together with staff
 * assignments and host bookings. show() selects the shop and logs on as an administrator or not
 * before showing, because both decide which weddings appear. The tests move between months by
 * buttons, keys and the picker, choose weddings by clicking, and open them by double-click or
 * Enter. The plumbing's records show which order window or command was run.
 */
#include "GridDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"

#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "stats/ui/TFrmWeddingCalendar.h"
#include "stats/ui/WeddingDayDelegate.h"
#include "stats/ui/WeddingMonthModel.h"

#include <QAbstractItemModelTester>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QDate may(int day) { return QDate(2026, 5, day); }

} // namespace

class TestFrmWeddingCalendar : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TFrmWeddingCalendar> m_window;

    TFrmWeddingCalendar &window() { return *m_window; }
    QTableView *calendar() { return child<QTableView>(window(), u"grdCalendar"_s); }
    QTableView *weddings() { return child<QTableView>(window(), u"grdWeddings"_s); }
    QTableView *staff() { return child<QTableView>(window(), u"grdStaff"_s); }
    QDateEdit *monthPicker() { return child<QDateEdit>(window(), u"dtpMonth"_s); }
    // The month model is reached through the calendar's model. A failing cast would give null, and
    // the helpers below would then crash rather than fail.
    WeddingMonthModel *month() { return qobject_cast<WeddingMonthModel *>(calendar()->model()); }
    // The chosen day is whatever day the calendar's current index maps to, so keyboard moves and
    // button clicks are both seen through it.
    QDate chosenDay() { return month()->dayAt(calendar()->currentIndex()); }
    // Reads the display text through the model's own day-to-index mapping, not through the view's
    // geometry.
    QString cellText(const QDate &day) { return month()->indexOf(day).data().toString(); }

    // Shows the window for a user of `shop`, an administrator or not.
    void show(const QString &shop, bool isAdmin)
    {
        QVERIFY(m_ui->setShop(shop));
        m_ui->logOn(isAdmin ? u"3"_s : u"0"_s);
        m_ui->show(m_window);
    }
    // The centre of the line of the `line`th wedding in the cell of `day`.
    QPoint linePoint(const QDate &day, int line)
    {
        const QRect cell = calendar()->visualRect(month()->indexOf(day));
        return WeddingDayDelegate::lineRect(cell, calendar()->fontMetrics(), line).center();
    }
    QList<bool> boldStaffRows()
    {
        QList<bool> bold;
        for (int row = 0; row < staff()->model()->rowCount(); ++row)
            bold << staff()->model()->index(row, 2).data(Qt::FontRole).value<QFont>().bold();
        return bold;
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        TDataModule1 &db = m_ui->db();
        // Today (the fake clock) is Friday 2026-05-01.
        const OrderRow shop1{.shop = u"01"_s, .state = OrderState::Effective};
        // Shop 01 has order 1 at 10:00 and reserved order 2 at 15:00 on the first. Order 3 at 9:00
        // that day belongs to shop 02.
        addOrder(db, {.orderNo = 1, .groom = u"张伟"_s, .bride = u"刘思琪"_s, .wedding = may(1), .time = QTime(10, 0)},
                 shop1);
        addOrder(db,
                 {.orderNo = 2,
                  .state = OrderState::Reserved,
                  .groom = u"王磊"_s,
                  .bride = u"赵敏"_s,
                  .wedding = may(1),
                  .time = QTime(15, 0)},
                 shop1);
        addOrder(db,
                 {.orderNo = 3,
                  .shop = u"02"_s,
                  .groom = u"李俊杰"_s,
                  .bride = u"王晓雪"_s,
                  .wedding = may(1),
                  .time = QTime(9, 0)},
                 shop1);
        addOrder(db, {.orderNo = 4, .groom = u"周子轩"_s, .bride = u"郑婉清"_s, .wedding = QDate(2026, 6, 20)}, shop1);
        addOrder(db, {.orderNo = 5, .groom = u"徐晨"_s, .bride = u"马丽娜"_s, .wedding = QDate(2026, 4, 30)}, shop1);
        // Only order 1 gets a hotel, so only its line in the day cell names one.
        RowEditor hotel = RowEditor::edit(db, u"dingdanbiao"_s, {{u"定单号"_s, 1}});
        QVERIFY(hotel.set(u"预定酒店"_s, u"西湖国宾馆"_s).post().ok());

        addAssignment(db, {.orderNo = 1,
                           .position = u"照相师"_s,
                           .name = u"摄影甲"_s,
                           .contact = u"13800000001"_s,
                           .day = may(1),
                           .time = QTime(10, 0)});
        // morning 1 with afternoon 0 becomes the text saying one slot, the afternoon, is free.
        // Order 2's booking with both set to 0 becomes the free text.
        addBooking(db, {.orderNo = 1,
                        .host = u"张明"_s,
                        .wedding = may(1),
                        .time = QTime(10, 0),
                        .state = BookingState::Effective,
                        .morning = 1,
                        .afternoon = 0});
        addBooking(db, {.orderNo = 2,
                        .host = u"李婷"_s,
                        .wedding = may(1),
                        .time = QTime(15, 0),
                        .state = BookingState::Tentative,
                        .morning = 0,
                        .afternoon = 0});
        addAssignment(db, {.orderNo = 3, .position = u"督导"_s, .name = u"陈静"_s, .day = may(1)});
    }
    void cleanup()
    {
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showsTodaysMonth()
    {
        show(u"01"_s, false);
        QCOMPARE(window().windowTitle(), u"婚礼日历"_s);
        QCOMPARE(child<QPushButton>(window(), u"btnPrevMonth"_s)->text(), u"◀ 上月"_s);
        QCOMPARE(child<QPushButton>(window(), u"btnNextMonth"_s)->text(), u"下月 ▶"_s);
        QCOMPARE(child<QPushButton>(window(), u"btnToday"_s)->text(), u"今天"_s);
        QCOMPARE(titles(calendar()),
                 (QStringList{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s, u"周六"_s, u"周日"_s}));
        // Always six week rows, or 42 cells. The first is checked to be the Monday four days
        // before Friday the first.
        QCOMPARE(calendar()->model()->rowCount(), 6);
        QCOMPARE(monthPicker()->date(), may(1));
        QCOMPARE(chosenDay(), may(1));
        QCOMPARE(month()->dayAt(month()->index(0, 0)), QDate(2026, 4, 27));
        QVERIFY(month()->isToday(month()->indexOf(may(1))));
        QVERIFY(!month()->inMonth(month()->indexOf(QDate(2026, 4, 30))));
        // A day of another month shows its number only, even when it has a wedding.
        QCOMPARE(cellText(QDate(2026, 4, 30)), u"30"_s);
        // The cell holds the day number, then one line per shop-01 wedding in time order. Each
        // line has a hotel only when one is set, the shop in brackets, and a suffix for the
        // reservation. Order 3 at 9:00 is missing because it belongs to shop 02.
        QCOMPARE(cellText(may(1)), u"1\n10:00 张伟/刘思琪 西湖国宾馆 [01]\n15:00 王磊/赵敏 [01] (预定)"_s);
        QCOMPARE(child<QLabel>(window(), u"lblDay"_s)->text(), u"2026-05-01 星期五：2场婚礼"_s);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void monthModelKeepsTheContract()
    {
        WeddingMonthModel model;
        // The tester checks the model's structural rules on each change signal it emits during
        // setMonth.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMonth(may(9), may(1), {{.orderNo = 1, .day = may(9), .groom = u"甲"_s, .bride = u"乙"_s}});
        QVERIFY(model.weddingsAt(model.indexOf(may(9))).size() == 1);
        model.setMonth(QDate(2028, 2, 29), may(1), {});
        // A day from anywhere in the month selects it: the first of February 2028 is a Tuesday, so
        // the grid starts on Monday 31 January and its last cell, index(5, 6), is 41 days later,
        // 12 March.
        QCOMPARE(model.dayAt(model.index(5, 6)), QDate(2028, 3, 12));
        // 13 March falls past the 42nd cell, so indexOf returns an invalid index.
        QVERIFY(!model.indexOf(QDate(2028, 3, 13)).isValid());
    }

    void eachUserSeesTheirShopsWeddings_data()
    {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<QStringList>("grooms");
        QTest::addColumn<QStringList>("staffNames");
        QTest::newRow("shop 01") << u"01"_s << false << QStringList{u"张伟"_s, u"王磊"_s}
                                 << QStringList{u"摄影甲"_s, u"张明"_s, u"李婷"_s};
        QTest::newRow("shop 02") << u"02"_s << false << QStringList{u"李俊杰"_s} << QStringList{u"陈静"_s};
        // An administrator logged on for shop 02 sees every shop. Weddings and staff follow
        // wedding time, so order 3 at 9:00 comes first.
        QTest::newRow("administrator, every shop") << u"02"_s << true << QStringList{u"李俊杰"_s, u"张伟"_s, u"王磊"_s}
                                                   << QStringList{u"陈静"_s, u"摄影甲"_s, u"张明"_s, u"李婷"_s};
    }
    void eachUserSeesTheirShopsWeddings()
    {
        QFETCH(QString, shop);
        QFETCH(bool, isAdmin);
        QFETCH(QStringList, grooms);
        QFETCH(QStringList, staffNames);
        show(shop, isAdmin);
        QCOMPARE(column(weddings(), u"新郎"_s), grooms);
        QCOMPARE(column(staff(), u"姓名"_s), staffNames);
        QCOMPARE(month()->weddingsAt(month()->indexOf(may(1))).size(), grooms.size());
    }

    void switchesMonths_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QDate>("chosen");
        QTest::addColumn<QString>("couple"); // a wedding the new month shows
        QTest::newRow("next month button") << u"btnNextMonth"_s << QDate(2026, 6, 1) << u"周子轩/郑婉清"_s;
        QTest::newRow("previous month button") << u"btnPrevMonth"_s << QDate(2026, 4, 1) << u"徐晨/马丽娜"_s;
        QTest::newRow("PageDown") << u"PageDown"_s << QDate(2026, 6, 1) << u"周子轩/郑婉清"_s;
        QTest::newRow("PageUp") << u"PageUp"_s << QDate(2026, 4, 1) << u"徐晨/马丽娜"_s;
        QTest::newRow("month picker") << u"dtpMonth"_s << QDate(2026, 6, 20) << u"周子轩/郑婉清"_s;
    }
    void switchesMonths()
    {
        QFETCH(QString, how);
        QFETCH(QDate, chosen);
        QFETCH(QString, couple);
        show(u"01"_s, false);
        // The picker sets a full date. PageUp and PageDown need an active window and a focused
        // calendar before the key reaches it.
        if (how == u"dtpMonth"_s) {
            monthPicker()->setDate(chosen);
        } else if (how.startsWith(u"Page"_s)) {
            window().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window()));
            calendar()->setFocus();
            QTest::keyClick(calendar(), how == u"PageUp"_s ? Qt::Key_PageUp : Qt::Key_PageDown);
        } else {
            child<QPushButton>(window(), how)->click();
        }
        // Buttons and keys choose the first of the new month, while the picker keeps its own day.
        // In every case the picker is reset to the month's first.
        QCOMPARE(chosenDay(), chosen);
        QCOMPARE(monthPicker()->date(), QDate(chosen.year(), chosen.month(), 1));
        const QList<WeddingMonthModel::Wedding> shown =
            month()->weddingsAt(month()->indexOf(chosen.month() == 6 ? QDate(2026, 6, 20) : QDate(2026, 4, 30)));
        QCOMPARE(shown.size(), 1);
        QVERIFY2(WeddingMonthModel::weddingLine(shown.first()).contains(couple), qPrintable(couple));
        // The first of a month without weddings lists none, and its people panel is empty.
        QCOMPARE(weddings()->model()->rowCount(), chosen == QDate(2026, 6, 20) ? 1 : 0);

        // btnToday must return to the fake clock's day and its two shop-01 weddings, whichever way
        // the month was left.
        child<QPushButton>(window(), u"btnToday"_s)->click();
        QCOMPARE(chosenDay(), may(1));
        QCOMPARE(column(weddings(), u"新郎"_s), (QStringList{u"张伟"_s, u"王磊"_s}));
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void choosingAWeddingMarksItsStaff()
    {
        show(u"01"_s, false);
        // The first wedding of the day is chosen: its people in bold, the host with his half days.
        QCOMPARE(window().chosenOrder(), qint64(1));
        QCOMPARE(titles(staff()),
                 (QStringList{u"婚礼"_s, u"职务"_s, u"姓名"_s, u"时间"_s, u"联系方式"_s, u"主持人档期"_s}));
        QCOMPARE(column(staff(), u"婚礼"_s),
                 (QStringList{u"10:00 张伟/刘思琪"_s, u"10:00 张伟/刘思琪"_s, u"15:00 王磊/赵敏"_s}));
        QCOMPARE(column(staff(), u"职务"_s), (QStringList{u"照相师"_s, u"主持人"_s, u"主持人"_s}));
        // The photographer's row comes from an assignment, not a booking, so its host-schedule
        // cell is empty.
        QCOMPARE(column(staff(), u"主持人档期"_s), (QStringList{QString(), u"一个时段空（下午）"_s, u"空闲"_s}));
        QCOMPARE(boldStaffRows(), (QList<bool>{true, true, false}));

        // The reservation, chosen in the day's list.
        clickRow(weddings(), u"新郎"_s, u"王磊"_s);
        QCOMPARE(window().chosenOrder(), qint64(2));
        QCOMPARE(boldStaffRows(), (QList<bool>{false, false, true}));

        // The first wedding again, clicked on its line in the month.
        QTest::mouseClick(calendar()->viewport(), Qt::LeftButton, {}, linePoint(may(1), 0));
        QCOMPARE(window().chosenOrder(), qint64(1));
        QCOMPARE(weddings()->currentIndex().row(), 0);

        // A day without weddings empties the panels.
        calendar()->setFocus();
        // Right moves the calendar to Saturday the 2nd, which has no wedding, so chosenOrder drops
        // to 0 and both panels empty.
        QTest::keyClick(calendar(), Qt::Key_Right);
        QCOMPARE(chosenDay(), may(2));
        QCOMPARE(window().chosenOrder(), qint64(0));
        QCOMPARE(weddings()->model()->rowCount(), 0);
        QCOMPARE(staff()->model()->rowCount(), 0);
        QCOMPARE(child<QLabel>(window(), u"lblDay"_s)->text(), u"2026-05-02 星期六：无婚礼"_s);
    }

    void opensTheChosenWedding_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("shownOrder"); // the processing window's order, or none
        QTest::addColumn<QStringList>("commands");
        // A reservation is opened by running this command, not by showing a modeless order window.
        const QStringList reservations{u"menuyddgl"_s};
        QTest::newRow("double-click on the line in the month") << u"month"_s << 0 << u"1"_s << QStringList{};
        QTest::newRow("double-click on a reservation's line") << u"month"_s << 1 << QString() << reservations;
        QTest::newRow("double-click in the day's list") << u"list"_s << 0 << u"1"_s << QStringList{};
        QTest::newRow("Enter in the day's list, a reservation") << u"listEnter"_s << 1 << QString() << reservations;
        QTest::newRow("Enter in the month") << u"monthEnter"_s << 0 << u"1"_s << QStringList{};
    }
    void opensTheChosenWedding()
    {
        QFETCH(QString, how);
        QFETCH(int, line);
        QFETCH(QString, shownOrder);
        QFETCH(QStringList, commands);
        show(u"01"_s, false);
        const QString groom = line == 0 ? u"张伟"_s : u"王磊"_s;
        if (how == u"month"_s) {
            QTest::mouseDClick(calendar()->viewport(), Qt::LeftButton, {}, linePoint(may(1), line));
        } else if (how == u"list"_s) {
            // The final true argument to clickRow makes this a double-click.
            clickRow(weddings(), u"新郎"_s, groom, true);
        } else if (how == u"listEnter"_s) {
            clickRow(weddings(), u"新郎"_s, groom);
            QTest::keyClick(weddings(), Qt::Key_Return);
        } else {
            calendar()->setFocus();
            QTest::keyClick(calendar(), Qt::Key_Return);
        }
        const QString expectedNo = line == 0 ? u"1"_s : u"2"_s;
        // Whichever way it is opened, the chosen wedding's order number is stored in the shared
        // state.
        QCOMPARE(m_ui->state.selectedOrderNo, expectedNo);
        QList<std::pair<QString, WindowPlumbing::Showing>> expected;
        if (!shownOrder.isEmpty())
            expected.append({shownOrder, WindowPlumbing::Showing::Modeless});
        QCOMPARE(m_ui->plumbing.effectiveOrdersShown, expected);
        QCOMPARE(m_ui->plumbing.commandsRun, commands);
    }

    void doubleClickBesideTheWeddingsOpensNothing()
    {
        show(u"01"_s, false);
        const QRect cell = calendar()->visualRect(month()->indexOf(may(2)));
        // The centre of a cell with no wedding lines hits no line, so a double-click there must
        // run nothing.
        QTest::mouseDClick(calendar()->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(m_ui->plumbing.effectiveOrdersShown.isEmpty());
        QVERIFY(m_ui->plumbing.commandsRun.isEmpty());
    }

    void failedReadIsTold()
    {
        // The table is dropped before showing, so the first load fails. One error message is
        // expected, the calendar still starts on today, and the day's list is empty.
        QVERIFY(Query(m_ui->db(), u"drop table dingdanbiao"_s).exec());
        show(u"01"_s, false);
        QCOMPARE(m_ui->prompter.messages, QStringList{u"数据处理错误，请重试"_s});
        QCOMPARE(chosenDay(), may(1));
        QCOMPARE(weddings()->model()->rowCount(), 0);
    }
};

QTEST_MAIN(TestFrmWeddingCalendar)
#include "tst_frmweddingcalendar.moc"
