/*
 * Exercises the order statistics window through its widgets: the condition radios, the wedding
 * date range, the state combo, the 查询 button, the order grid, the month chart and the two save
 * buttons for a workbook and a PNG. init fills the database with six orders from two shops, spread
 * over 2026. Each test reads the grid through column(), the chart through drawn(), and the user's
 * side through UiContext's prompter, desktop and fake clock. File dialogs are answered from
 * prompter.files, where an empty name counts as cancelling.
 */
#include "DbRows.h"
#include "GridDriver.h"
#include "RowBuilders.h"
#include "UiContext.h"
#include "Workbook.h"

#include "data/OrderVocabulary.h"
#include "data/SharedDataset.h"
#include "data/ui/RowPainter.h"
#include "stats/ui/OrderMonthChart.h"
#include "stats/ui/TFrmSearchOrder.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Unless a date is written out in full, test dates lie in May 2026.
QDate may(int day) { return QDate(2026, 5, day); }

// What a chart draws: its months as the time axis labels them, the bars and the line.
struct Drawn {
    QStringList labels;
    // Gives each label's place on the time axis as the axis's end value for it. Places count
    // months from 0 at the first month drawn, as chartOfManyYearsLabelsFewMonths shows.
    QList<qreal> labelPlaces;
    // Holds one value per month from the first bar set; amounts are the y values of the line
    // points.
    QList<qreal> orders;
    QList<qreal> amounts;
};

// Collects the bars from the first set of every bar series and the points of every line series. It
// also reads the labels of the first horizontal axis, but only when that axis is a category axis.
// Without such an axis, labels and places stay empty.
Drawn drawn(QChartView *view)
{
    Drawn drawn;
    const QChart *chart = view->chart();
    for (QAbstractSeries *series : chart->series()) {
        if (auto *bars = qobject_cast<QBarSeries *>(series)) {
            const QBarSet *set = bars->barSets().constFirst();
            for (int i = 0; i < set->count(); ++i)
                drawn.orders << set->at(i);
        } else if (auto *line = qobject_cast<QLineSeries *>(series)) {
            for (const QPointF &point : line->points())
                drawn.amounts << point.y();
        }
    }
    const auto axes = chart->axes(Qt::Horizontal);
    if (auto *time = axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis *>(axes.constFirst())) {
        drawn.labels = time->categoriesLabels();
        for (const QString &label : drawn.labels)
            drawn.labelPlaces << time->endValue(label);
    }
    return drawn;
}

} // namespace

class TestFrmSearchOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    std::unique_ptr<TFrmSearchOrder> m_window;

    TFrmSearchOrder &window() { return *m_window; }
    QTableView *grid() { return child<QTableView>(window(), u"dbgrd1"_s); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    QRadioButton *radio(const QString &name) { return child<QRadioButton>(window(), name); }
    QDateEdit *date(const QString &name) { return child<QDateEdit>(window(), name); }
    QComboBox *states() { return child<QComboBox>(window(), u"cbbddzt"_s); }
    // The grid's 定单号 column as text, in the grid's order.
    QStringList listed() { return column(grid(), u"定单号"_s); }
    QChartView *chart() { return child<QChartView>(window(), u"chartOrdersByMonth"_s); }

    void show() { m_ui->show(m_window); }
    void setRange(const QDate &from, const QDate &to)
    {
        date(u"dtpqdrqbegin"_s)->setDate(from);
        date(u"dtpqdrqend"_s)->setDate(to);
    }
    // With these items, findText of an empty text finds nothing and gives -1. So chooseState with
    // an empty string leaves no state chosen, and every state is then listed.
    void chooseState(const QString &state) { states()->setCurrentIndex(states()->findText(state)); }
    // Saves the list under a file of the test's folder and reads it back.
    QString saveList()
    {
        // The file is queued before the click, so the save dialog answered by the prompter gets
        // this name.
        const QString file = m_ui->path(u"orders.xlsx"_s);
        m_ui->prompter.files.enqueue(file);
        button(u"btn1"_s)->click();
        return file;
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        TDataModule1 &db = m_ui->db();
        // Today (the fake clock) is 2026-05-01; the orders come from two shops.
        addOrder(db, {.orderNo = 6, .shop = u"02"_s, .state = OrderState::Effective, .wedding = QDate(2026, 2, 2)});
        // Only order 1 has a groom phone and a signed amount, which the chart's amount line and
        // the workbook's cells check.
        addOrder(db, {.orderNo = 1,
                      .shop = u"01"_s,
                      .state = OrderState::Effective,
                      .groom = u"张三"_s,
                      .groomPhone = u"04111234567"_s,
                      .wedding = may(1),
                      .signedAmount = u"8800.5"_s});
        addOrder(db, {.orderNo = 2, .shop = u"02"_s, .state = OrderState::Reserved, .wedding = may(1)});
        addOrder(db, {.orderNo = 3, .shop = u"01"_s, .state = OrderState::Modified, .wedding = may(20)});
        addOrder(db, {.orderNo = 4, .shop = u"01"_s, .state = OrderState::Lost, .wedding = QDate(2026, 8, 10)});
        addOrder(db, {.orderNo = 5, .shop = u"02"_s, .state = OrderState::Effective, .wedding = QDate(2026, 11, 11)});
    }
    void cleanup()
    {
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showsItsControls()
    {
        show();
        QCOMPARE(window().windowTitle(), u"定单统计"_s);
        QCOMPARE(radio(u"rbdefine"_s)->text(), u"按条件查询定单"_s);
        QCOMPARE(radio(u"rball"_s)->text(), u"查询全部定单"_s);
        QVERIFY(radio(u"rbdefine"_s)->isChecked());
        QCOMPARE(button(u"btnsearch"_s)->text(), u"查询"_s);
        QCOMPARE(button(u"btn1"_s)->text(), u"另存为"_s);
        QCOMPARE(button(u"btn2"_s)->text(), u"关闭"_s);
        QCOMPARE(button(u"btnSaveChart"_s)->text(), u"保存图表"_s);
        QVERIFY(chart()->isVisible());
        QStringList items;
        for (int i = 0; i < states()->count(); ++i)
            items << states()->itemText(i);
        QCOMPARE(items, (QStringList{u"生效"_s, u"预定"_s, u"修改"_s, u"失效"_s}));
        QVERIFY(!states()->isEditable());
        // -1 means no state is chosen when the window opens.
        QCOMPARE(states()->currentIndex(), -1);
        QStringList labels;
        for (const QLabel *label : window().findChildren<QLabel *>())
            labels << label->text();
        for (const QString &label : {u"婚礼日期"_s, u"->"_s, u"定单状态"_s})
            QVERIFY2(labels.contains(label), qPrintable(label));
        // Both dates start at today, which is 2026-05-01 on the fake clock.
        QCOMPARE(date(u"dtpqdrqbegin"_s)->date(), may(1));
        QCOMPARE(date(u"dtpqdrqend"_s)->date(), may(1));
        QCOMPARE(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The grid shows a shared dataset, checked by its name.
        QCOMPARE(qobject_cast<SharedDataset *>(grid()->model())->name(), u"qryddborderqrp"_s);
        auto *painter = qobject_cast<RowPainter *>(grid()->itemDelegate());
        QVERIFY(painter);
        QCOMPARE(painter->style(), RowPainter::Style::Season);
    }

    // "查询全部定单" disables the dates and the state; "按条件查询定单" enables them again.
    void allOrdersDisablesTheConditions()
    {
        show();
        const QList<QWidget *> fields{date(u"dtpqdrqbegin"_s), date(u"dtpqdrqend"_s), states()};
        radio(u"rball"_s)->click();
        for (QWidget *field : fields)
            QVERIFY(!field->isEnabled());
        radio(u"rbdefine"_s)->click();
        for (QWidget *field : fields)
            QVERIFY(field->isEnabled());
    }

    // A window shown again starts from today, whatever range was chosen before.
    void showingAgainSetsToday()
    {
        show();
        setRange(may(3), may(9));
        window().hide();
        m_ui->clock.set(QDateTime(may(20), QTime(8, 0)));
        window().show();
        QCOMPARE(date(u"dtpqdrqbegin"_s)->date(), may(20));
        QCOMPARE(date(u"dtpqdrqend"_s)->date(), may(20));
    }

    void searchListsTheOrders_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("orders");
        // States are matched by their combo text, and an empty text chooses none. On 1 May order 1
        // is effective and order 2 is reserved, and both shops' orders are listed.
        QTest::newRow("today, any state") << false << may(1) << may(1) << u""_s << QStringList{u"1"_s, u"2"_s};
        QTest::newRow("today, reserved") << false << may(1) << may(1) << u"预定"_s << QStringList{u"2"_s};
        QTest::newRow("the month") << false << may(1) << may(31) << u""_s << QStringList{u"1"_s, u"2"_s, u"3"_s};
        QTest::newRow("modified in the month") << false << may(1) << may(31) << u"修改"_s << QStringList{u"3"_s};
        // Lost order 4 in August is found only by choosing 失效.
        QTest::newRow("失效 in the year")
            << false << QDate(2026, 1, 1) << QDate(2026, 12, 31) << u"失效"_s << QStringList{u"4"_s};
        QTest::newRow("nothing in the range") << false << may(2) << may(19) << u""_s << QStringList{};
        // With 查询全部定单 the backwards range and the state 生效 are ignored. All six orders are listed
        // by wedding date, from February's order 6 to November's order 5.
        QTest::newRow("all orders, whatever the dates")
            << true << may(31) << may(2) << u"生效"_s << QStringList{u"6"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    }
    void searchListsTheOrders()
    {
        QFETCH(bool, all);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, state);
        QFETCH(QStringList, orders);
        show();
        if (all)
            radio(u"rball"_s)->setChecked(true);
        setRange(from, to);
        chooseState(state);
        // Each search is expected to check the connection exactly once.
        const int checks = m_ui->plumbing.connectionChecks;
        button(u"btnsearch"_s)->click();
        QCOMPARE(listed(), orders);
        QCOMPARE(m_ui->plumbing.connectionChecks, checks + 1);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    // Beside the list, its orders month by month of the wedding: every month from the first to
    // the last, the number of orders as bars and the signed amount as a line.
    void chartDrawsTheListedMonths_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("months");
        QTest::addColumn<QList<qreal>>("orders");
        QTest::addColumn<QList<qreal>>("amounts");
        // Only order 1 has a signed amount, so May's line point is 8800.5, while its bar counts
        // orders 1, 2 and 3.
        QTest::newRow("the month") << false << may(1) << may(31) << u""_s << QStringList{u"2026-05"_s}
                                   << QList<qreal>{3} << QList<qreal>{8800.5};
        QTest::newRow("reserved today") << false << may(1) << may(1) << u"预定"_s << QStringList{u"2026-05"_s}
                                        << QList<qreal>{1} << QList<qreal>{0};
        QTest::newRow("the year, lost only") << false << QDate(2026, 1, 1) << QDate(2026, 12, 31) << u"失效"_s
                                             << QStringList{u"2026-08"_s} << QList<qreal>{1} << QList<qreal>{0};
        // Every month from February to November is drawn, with months without weddings as zero.
        // Order 6 falls in February, 1, 2 and 3 in May, 4 in August and 5 in November.
        QTest::newRow("all orders, empty months between")
            << true << may(31) << may(2) << u""_s
            << QStringList{u"2026-02"_s, u"2026-03"_s, u"2026-04"_s, u"2026-05"_s, u"2026-06"_s,
                           u"2026-07"_s, u"2026-08"_s, u"2026-09"_s, u"2026-10"_s, u"2026-11"_s}
            << QList<qreal>{1, 0, 0, 3, 0, 0, 1, 0, 0, 1} << QList<qreal>{0, 0, 0, 8800.5, 0, 0, 0, 0, 0, 0};
    }
    void chartDrawsTheListedMonths()
    {
        QFETCH(bool, all);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, state);
        QFETCH(QStringList, months);
        QFETCH(QList<qreal>, orders);
        QFETCH(QList<qreal>, amounts);
        show();
        if (all)
            radio(u"rball"_s)->setChecked(true);
        setRange(from, to);
        chooseState(state);
        button(u"btnsearch"_s)->click();
        const Drawn chart = drawn(this->chart());
        QCOMPARE(chart.labels, months);
        QList<qreal> places;
        // With few months, labels are expected at places 0, 1, 2 and so on, one per month.
        for (int i = 0; i < months.size(); ++i)
            places << i;
        QCOMPARE(chart.labelPlaces, places);
        QCOMPARE(chart.orders, orders);
        QCOMPARE(chart.amounts, amounts);
        QCOMPARE(this->chart()->chart()->title(), u""_s);
        // The bars must add up to the orders in the grid, so the chart and the list come from the
        // same search.
        qreal counted = 0;
        for (qreal count : chart.orders)
            counted += count;
        QCOMPARE(int(counted), listed().size());
    }

    // Thirty years of weddings: a bar for every month, but only every fifth year's January
    // labelled, so the labels never crowd.
    void chartOfManyYearsLabelsFewMonths()
    {
        // Order 7 in March 1996 stretches the listed span to thirty years and nine months.
        addOrder(m_ui->db(),
                 {.orderNo = 7, .shop = u"01"_s, .state = OrderState::Effective, .wedding = QDate(1996, 3, 8)});
        show();
        radio(u"rball"_s)->setChecked(true);
        button(u"btnsearch"_s)->click();
        const Drawn chart = drawn(this->chart());
        // 1996-03 to 2026-02 makes 360 months, and March to November 2026 adds 9, giving 369 bars
        // and as many line points.
        QCOMPARE(chart.orders.size(), 30 * 12 + 9); // 1996-03 to 2026-11
        QCOMPARE(chart.amounts.size(), chart.orders.size());
        QVERIFY2(chart.labels.size() > 1 && chart.labels.size() <= OrderMonthChart::MaxLabels,
                 qPrintable(chart.labels.join(u' ')));
        for (const QString &label : chart.labels)
            QVERIFY2(label.endsWith(u"-01"_s) && label.left(4).toInt() % 5 == 0, qPrintable(label));
        // 1996-03 is place 0, 1999-03 is place 36, and 2000-01 comes ten months later at place 46.
        QCOMPARE(chart.labels.constFirst(), u"2000-01"_s);
        QCOMPARE(chart.labelPlaces.constFirst(), qreal(3 * 12 + 10)); // months after 1996-03
    }

    // Before a search nothing is drawn; a search that finds nothing clears what the one before
    // drew and says so. Neither can be saved.
    void chartWithoutOrders_data()
    {
        QTest::addColumn<bool>("searched");
        QTest::addColumn<QString>("note");
        QTest::newRow("never searched") << false << u""_s;
        QTest::newRow("empty result") << true << u"没有符合条件的定单"_s;
    }
    void chartWithoutOrders()
    {
        QFETCH(bool, searched);
        QFETCH(QString, note);
        show();
        if (searched) {
            // A May search first draws one month, so the later empty search has something to
            // clear.
            setRange(may(1), may(31));
            button(u"btnsearch"_s)->click();
            QCOMPARE(drawn(chart()).orders.size(), 1);
            setRange(may(2), may(19));
            button(u"btnsearch"_s)->click();
        }
        const Drawn empty = drawn(chart());
        QVERIFY(empty.orders.isEmpty());
        QVERIFY(empty.amounts.isEmpty());
        QVERIFY(empty.labels.isEmpty());
        // Without a search the title stays empty; after the empty search it carries the note.
        QCOMPARE(chart()->chart()->title(), note);
        // With no bars drawn, the save is refused with a message before any dialog opens.
        button(u"btnSaveChart"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"图表中没有定单，请先查询出定单"_s});
        QVERIFY(m_ui->prompter.dialogs.isEmpty());
    }

    // The chart as shown, as a PNG under the chosen name (".png" added when left out).
    void savesTheChartAsPng_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("with suffix") << u"chart.png"_s << u"chart.png"_s;
        QTest::newRow("suffix added") << u"月度图表"_s << u"月度图表.png"_s;
    }
    void savesTheChartAsPng()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        show();
        setRange(may(1), may(31));
        button(u"btnsearch"_s)->click();
        // typed is the name given in the dialog. written is the file expected on disk, with .png
        // added when typed lacks it.
        m_ui->prompter.files.enqueue(m_ui->path(typed));
        button(u"btnSaveChart"_s)->click();
        QCOMPARE(m_ui->prompter.dialogs, QStringList{u"保存图表"_s});
        // The proposed name carries today's date, 20260501 on the fake clock.
        QCOMPARE(m_ui->prompter.proposed, QStringList{u"定单统计图表-20260501.png"_s});
        QCOMPARE(m_ui->prompter.messages, QStringList{u"图表已保存"_s});
        const QImage image(m_ui->path(written), "PNG");
        QVERIFY(!image.isNull());
        // The image is the chart widget in device pixels, so its size is the widget's size times
        // the device pixel ratio.
        QCOMPARE(image.size(), chart()->size() * chart()->devicePixelRatio());
        QVERIFY(image.width() >= 320 && image.height() >= 240);
    }

    void chartSaveFailureIsTold()
    {
        show();
        // No range is set, so today's orders 1 and 2 fill the chart and the save reaches the file
        // dialog.
        button(u"btnsearch"_s)->click();
        const QString file = m_ui->path(u"no such folder/chart.png"_s);
        m_ui->prompter.files.enqueue(file);
        button(u"btnSaveChart"_s)->click();
        // The message gives the path in native separators after a line break.
        QCOMPARE(m_ui->prompter.messages,
                 QStringList{u"图表保存失败，请确认文件夹存在并且可以写入：\n"_s + QDir::toNativeSeparators(file)});
        QVERIFY(!QFile::exists(file));
    }

    void cancelledChartSaveWritesNothing()
    {
        show();
        button(u"btnsearch"_s)->click();
        // The empty name cancels the dialog: no message, and no PNG in the test folder.
        m_ui->prompter.files.enqueue(u""_s);
        button(u"btnSaveChart"_s)->click();
        QVERIFY(m_ui->prompter.messages.isEmpty());
        QCOMPARE(QDir(m_ui->path(u""_s)).entryList({u"*.png"_s}), QStringList{});
    }

    // Enter in a date picker runs the search as the button does.
    void enterInTheDatesSearches()
    {
        show();
        setRange(may(1), may(31));
        QTest::keyClick(date(u"dtpqdrqend"_s), Qt::Key_Return);
        QCOMPARE(listed(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    }

    // A range picked backwards is put in order: the pickers show the days listed, no question.
    void backwardsRangeIsPutInOrder()
    {
        show();
        setRange(may(1), may(31));
        button(u"btnsearch"_s)->click();
        const QStringList forwards = listed();
        QVERIFY(!forwards.isEmpty());
        // The same range picked backwards must list what the forward search did.
        setRange(may(31), may(1));
        button(u"btnsearch"_s)->click();
        QCOMPARE(date(u"dtpqdrqbegin"_s)->date(), may(1));
        QCOMPARE(date(u"dtpqdrqend"_s)->date(), may(31));
        QCOMPARE(listed(), forwards);
        QVERIFY(m_ui->prompter.messages.isEmpty());
    }

    void failedSearchIsTold()
    {
        show();
        // Without the orders table the search fails, and the user gets the database error
        // sentence.
        QVERIFY(Query(m_ui->db(), u"drop table dingdanbiao"_s).exec());
        button(u"btnsearch"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"数据处理错误，请重试"_s});
    }

    // The reminder of today's weddings shows the window and lists them, whatever range it held.
    void searchTodayListsTodaysWeddings()
    {
        show();
        setRange(QDate(2026, 1, 1), QDate(2026, 12, 31));
        m_ui->clock.set(QDateTime(may(20), QTime(9, 0)));
        // searchToday is called directly. It moves both pickers to the fake clock's new day, 20
        // May, where only order 3 falls.
        window().searchToday();
        QCOMPARE(date(u"dtpqdrqbegin"_s)->date(), may(20));
        QCOMPARE(date(u"dtpqdrqend"_s)->date(), may(20));
        QCOMPARE(listed(), QStringList{u"3"_s});
    }

    // Three orders: title in B1, the searched range in B3, titles in row 4, orders in rows 5 to 7.
    void savesTheSearchedOrders()
    {
        show();
        setRange(may(1), may(31));
        button(u"btnsearch"_s)->click();
        setRange(may(2), may(3)); // changed after the search: the workbook describes the list
        const QString file = saveList();
        // The proposed name and the range line come from the search's 1 to 31 May, not from the
        // pickers' later 2 and 3 May.
        QCOMPARE(m_ui->prompter.proposed, QStringList{u"2026-05-01至2026-05-31 定单表.xlsx"_s});
        QCOMPARE(m_ui->prompter.messages, QStringList{u"数据成功导出到EXCEL文件!"_s});
        QCOMPARE(m_ui->desktop.opened, QStringList{file});

        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.sheetName(), u"定单表"_s);
        QCOMPARE(book.text(1, 2), u"定单表"_s);
        QCOMPARE(book.text(3, 2), u"婚礼日期：2026-05-01->2026-05-31"_s);
        // Cells are (row, column), starting at column 2, which is B: four titles of row 4 from B
        // on, and 门店编号 in column 21.
        QCOMPARE(book.rowTexts(4, 2, 4), (QStringList{u"婚礼日期"_s, u"典礼时间"_s, u"定单号"_s, u"新郎"_s}));
        QCOMPARE(book.rowTexts(4, 21, 1), QStringList{u"门店编号"_s});
        // In order 1's row the ceremony time is empty, and so is column 6.
        QCOMPARE(book.rowTexts(5, 2, 5), (QStringList{u"2026-05-01"_s, u""_s, u"1"_s, u"张三"_s, u""_s}));
        QCOMPARE(book.text(5, 7), u"04111234567"_s);
        // The phone is stored as text, so its leading 0 stays.
        QVERIFY(book.isText(5, 7));
        QCOMPARE(book.text(5, 19), u"8800.5"_s);
        QCOMPARE(book.text(6, 4), u"2"_s);
        QCOMPARE(book.text(7, 4), u"3"_s);
        QCOMPARE(book.lastRow(), 7);
        // The title, the range and the column titles are bold; order rows are not.
        for (int row : {1, 3, 4})
            QVERIFY2(book.isBold(row, 2), qPrintable(QString::number(row)));
        QVERIFY(!book.isBold(5, 2));
        // cells() gives points with x as column and y as row. No cell may lie in column A.
        for (const QPoint &cell : book.cells())
            QVERIFY2(cell.x() >= 2, qPrintable(Workbook::cellName(cell.y(), cell.x())));
    }

    // Every order: no date line; the six orders in rows 5 to 10.
    void savesAllOrdersWithoutDateLine()
    {
        show();
        radio(u"rball"_s)->setChecked(true);
        button(u"btnsearch"_s)->click();
        const QString file = saveList();
        // The proposed name still uses the pickers' range, today to today, although all orders are
        // listed. This workbook has no range line in row 3.
        QCOMPARE(m_ui->prompter.proposed, QStringList{u"2026-05-01至2026-05-01 定单表.xlsx"_s});
        const Workbook book(file);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.text(1, 2), u"定单表"_s);
        QVERIFY(!book.hasCell(3, 2));
        QCOMPARE(book.text(4, 2), u"婚礼日期"_s);
        QCOMPARE(book.text(5, 4), u"6"_s);
        QCOMPARE(book.text(10, 4), u"5"_s);
        QCOMPARE(book.lastRow(), 10);
    }

    void nothingToSave_data()
    {
        QTest::addColumn<bool>("searched");
        // A window never searched and an empty search of 2 to 3 May both leave nothing to save:
        // only the message, with no dialog and nothing opened.
        QTest::newRow("never searched") << false;
        QTest::newRow("empty result") << true;
    }
    void nothingToSave()
    {
        QFETCH(bool, searched);
        show();
        if (searched) {
            setRange(may(2), may(3));
            button(u"btnsearch"_s)->click();
        }
        button(u"btn1"_s)->click();
        QCOMPARE(m_ui->prompter.messages, QStringList{u"无数据或数据没有激活！"_s});
        QVERIFY(m_ui->prompter.dialogs.isEmpty());
        QVERIFY(m_ui->desktop.opened.isEmpty());
    }

    void cancelledSaveWritesNothing()
    {
        show();
        // The default search of today lists orders 1 and 2, so the save reaches the dialog, which
        // is then cancelled.
        button(u"btnsearch"_s)->click();
        m_ui->prompter.files.enqueue(u""_s);
        button(u"btn1"_s)->click();
        QVERIFY(m_ui->prompter.messages.isEmpty());
        QVERIFY(m_ui->desktop.opened.isEmpty());
    }
};

QTEST_MAIN(TestFrmSearchOrder)
#include "tst_frmsearchorder.moc"
