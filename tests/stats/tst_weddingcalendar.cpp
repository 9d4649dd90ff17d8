/*
 * Checks WeddingCalendar's month list, its day staff list and its load words against a test
 * database that init fills with ten orders around a leap February, from two shops and in the
 * states effective, modified, reserved and lost. Each test builds a calendar through calendar(),
 * so the shop and the administrator flag are fixed for each call. monthOf and staffOf reduce the
 * results to order numbers or one-line texts, so that whole expected lists can be compared at
 * once. init builds a new fixture before every test function, and cleanup destroys it again.
 */
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "stats/WeddingCalendar.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every test date lies in 2028, a leap year, so February has a 29th and day(2, 29) is a valid
// date.
QDate day(int month, int dayOfMonth) { return QDate(2028, month, dayOfMonth); }

// Changes the 预定酒店 column of an existing order row, found by its 定单号. A failing post() fails the
// test through QVERIFY, which returns only from this helper, so the caller goes on running.
void setHotel(TDataModule1 &db, qint64 orderNo, const QString &hotel)
{
    RowEditor row = RowEditor::edit(db, u"dingdanbiao"_s, {{u"定单号"_s, orderNo}});
    row.set(u"预定酒店"_s, hotel);
    QVERIFY(row.post().ok());
}

} // namespace

class TestWeddingCalendar : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

    TDataModule1 &db() { return m_fixture->db(); }
    // A new calendar for each call. Without the administrator flag only the given shop's weddings
    // are listed; with it, every shop's are, as the expected lists below show.
    WeddingCalendar calendar(const QString &shop, bool isAdmin) { return WeddingCalendar(db(), shop, isAdmin); }

    // Gives the order numbers of the month holding anyDay, in the order the calendar returns them.
    // A failed query ends the whole run through qFatal, so an error is never mistaken for an empty
    // month.
    QList<qint64> monthOf(const QString &shop, bool isAdmin, const QDate &anyDay)
    {
        Result<QList<WeddingCalendar::Wedding>> weddings = calendar(shop, isAdmin).weddingsOfMonth(anyDay);
        if (!weddings)
            qFatal("the month failed: %s", qPrintable(weddings.error().detail));
        QList<qint64> numbers;
        for (const WeddingCalendar::Wedding &wedding : *weddings)
            numbers << wedding.orderNo;
        return numbers;
    }

    // The people of a day as "定单号 职务 姓名 时间 档期" (档期 for hosts only).
    QStringList staffOf(const QString &shop, bool isAdmin, const QDate &date)
    {
        Result<QList<WeddingCalendar::Booked>> staff = calendar(shop, isAdmin).staffOfDay(date);
        if (!staff)
            qFatal("the staff failed: %s", qPrintable(staff.error().detail));
        QStringList rows;
        // Non-hosts have an empty loadText, and trimmed() drops the trailing space that join()
        // leaves before it, so a photographer's row ends with the time.
        for (const WeddingCalendar::Booked &person : *staff)
            rows << QStringList{QString::number(person.orderNo), person.position, person.name,
                                person.time.toString(u"HH:mm"_s), person.loadText()}
                        .join(u' ')
                        .trimmed();
        return rows;
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        // Supplies the fields the first argument of each addOrder leaves out: shop 01, effective,
        // ceremony at 10:00, as order 2's time and state in readsWhatTheCellsShow show. The
        // listing tests rely on order 8 being lost, 3 and 10 being reservations, 5 being modified,
        // and 7 and 11 belonging to shop 02.
        const OrderRow shop1{.shop = u"01"_s, .state = OrderState::Effective, .time = QTime(10, 0)};
        // Around February of a leap year and March, which has a 31st; written out of order.
        addOrder(db(), {.orderNo = 5, .state = OrderState::Modified, .wedding = day(3, 31)}, shop1);
        addOrder(db(), {.orderNo = 1, .wedding = day(1, 31)}, shop1);
        addOrder(db(), {.orderNo = 2, .groom = u"张伟"_s, .bride = u"刘思琪"_s, .wedding = day(2, 1)}, shop1);
        addOrder(db(), {.orderNo = 3, .state = OrderState::Reserved, .wedding = day(2, 29)}, shop1);
        addOrder(db(), {.orderNo = 4, .wedding = day(3, 1)}, shop1);
        addOrder(db(), {.orderNo = 6, .wedding = day(4, 1)}, shop1);
        // Orders 7, 10 and 11 share 1 February with order 2, at 9:00, 14:00 and 16:00, so that day
        // tests the ordering by time across both shops.
        addOrder(db(), {.orderNo = 7, .shop = u"02"_s, .wedding = day(2, 1), .time = QTime(9, 0)}, shop1);
        addOrder(db(), {.orderNo = 8, .state = OrderState::Lost, .wedding = day(2, 15)}, shop1);
        addOrder(db(), {.orderNo = 10, .state = OrderState::Reserved, .wedding = day(2, 1), .time = QTime(14, 0)},
                 shop1);
        addOrder(db(), {.orderNo = 11, .shop = u"02"_s, .wedding = day(2, 1), .time = QTime(16, 0)}, shop1);
    }
    void cleanup() { m_fixture.reset(); }

    void firstShownDayIsTheMondayOnOrBefore_data()
    {
        QTest::addColumn<QDate>("anyDay");
        QTest::addColumn<QDate>("first");
        // 2028-02-01 is a Tuesday, so the grid starts on Monday 31 January, in the month before. A
        // month that begins on a Monday starts its grid on its own 1st.
        QTest::newRow("a month beginning on a Tuesday") << day(2, 29) << day(1, 31);
        QTest::newRow("a month beginning on a Wednesday") << day(3, 15) << day(2, 28);
        QTest::newRow("a month beginning on a Monday") << QDate(2027, 11, 30) << QDate(2027, 11, 1);
        // A Sunday start goes back six days: 2026-11-01 gives 26 October, and from there to 30
        // November is 35 days, which the test expects to be fewer than ShownDays.
        QTest::newRow("a month beginning on a Sunday") << QDate(2026, 11, 1) << QDate(2026, 10, 26);
    }
    void firstShownDayIsTheMondayOnOrBefore()
    {
        QFETCH(QDate, anyDay);
        QFETCH(QDate, first);
        QCOMPARE(WeddingCalendar::firstShownDay(anyDay), first);
        QCOMPARE(first.dayOfWeek(), 1);
        // Six weeks always hold the month's last day.
        const QDate last(anyDay.year(), anyDay.month(), anyDay.daysInMonth());
        QVERIFY(first.daysTo(last) < WeddingCalendar::ShownDays);
    }

    void listsTheWeddingsOfTheMonth_data()
    {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<QDate>("anyDay");
        QTest::addColumn<QList<qint64>>("orders");
        // Expected lists run by day and then by ceremony time. On 1 February that is 7 (9:00), 2
        // (10:00), 10 (14:00) and 11 (16:00), followed by 3 on the 29th. Lost order 8 on the 15th
        // never appears, while reservations 3 and 10 do.
        QTest::newRow("leap February, administrator: 1st by time, 29th, lost order left out")
            << u"01"_s << true << day(2, 10) << QList<qint64>{7, 2, 10, 11, 3};
        // Without the administrator flag only shop 01's rows remain, so 7 and 11 drop out. Passing
        // the 29th instead of another day still gives the whole month.
        QTest::newRow("leap February, shop 01 sees its own")
            << u"01"_s << false << day(2, 29) << QList<qint64>{2, 10, 3};
        QTest::newRow("leap February, shop 02 sees its own") << u"02"_s << false << day(2, 1) << QList<qint64>{7, 11};
        // Order 5 on the 31st is modified and is still listed. It comes after order 4 on the 1st,
        // although it was added first.
        QTest::newRow("March from the 1st to the 31st") << u"01"_s << false << day(3, 31) << QList<qint64>{4, 5};
        QTest::newRow("January ends on the 31st") << u"01"_s << true << day(1, 1) << QList<qint64>{1};
        QTest::newRow("a month without weddings") << u"01"_s << true << day(5, 20) << QList<qint64>{};
    }
    void listsTheWeddingsOfTheMonth()
    {
        QFETCH(QString, shop);
        QFETCH(bool, isAdmin);
        QFETCH(QDate, anyDay);
        QFETCH(QList<qint64>, orders);
        QCOMPARE(monthOf(shop, isAdmin, anyDay), orders);
    }

    void readsWhatTheCellsShow()
    {
        // The hotel's quotes, apostrophe, % and _ must come back unchanged, and so must the quoted
        // groom and bride of order 12.
        const QString hotel = u"O'Neil \"金色\" 50%_厅"_s;
        setHotel(db(), 2, hotel);
        // Without a ceremony time: after the day's timed weddings.
        addOrder(db(), {.orderNo = 12,
                        .shop = u"01"_s,
                        .state = OrderState::Effective,
                        .groom = u"D'Arcy"_s,
                        .bride = u"\"小雪\""_s,
                        .wedding = day(2, 2)});
        addOrder(db(), {.orderNo = 13,
                        .shop = u"01"_s,
                        .state = OrderState::Effective,
                        .wedding = day(2, 2),
                        .time = QTime(18, 0)});
        // Shop 01's February is now 2, 10, 13, 12, 3. The two orders of 2 February follow those of
        // the 1st, with 13 at 18:00 before the untimed 12.
        const Result<QList<WeddingCalendar::Wedding>> weddings = calendar(u"01"_s, false).weddingsOfMonth(day(2, 2));
        QVERIFY(weddings.ok());
        QCOMPARE(weddings->size(), 5);
        const WeddingCalendar::Wedding &first = weddings->at(0);
        QCOMPARE(first.orderNo, qint64(2));
        QCOMPARE(first.day, day(2, 1));
        QCOMPARE(first.time, QTime(10, 0));
        QCOMPARE(first.groom, u"张伟"_s);
        QCOMPARE(first.bride, u"刘思琪"_s);
        QCOMPARE(first.hotel, hotel);
        QCOMPARE(first.shop, u"01"_s);
        QCOMPARE(first.state, OrderState::Effective);
        QVERIFY(!first.isReservation());
        QVERIFY(weddings->at(1).isReservation()); // order 10, 14:00 the same day
        QCOMPARE(weddings->at(2).orderNo, qint64(13));
        const WeddingCalendar::Wedding &quoted = weddings->at(3);
        QCOMPARE(quoted.orderNo, qint64(12));
        QCOMPARE(quoted.groom, u"D'Arcy"_s);
        QCOMPARE(quoted.bride, u"\"小雪\""_s);
        // Order 12 was added without .time, and its time comes back invalid rather than as
        // midnight.
        QVERIFY(!quoted.time.isValid());
    }

    void listsTheStaffOfADayWithTheHostsLoad_data()
    {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("staff");
        // Expected rows run by ceremony time. On order 2 the host comes before the photographer at
        // the same 10:00, and only hosts carry a load text.
        QTest::newRow("administrator: every shop's weddings")
            << u"01"_s << true << day(2, 1)
            << QStringList{u"7 主持人 李婷 09:00 一个时段空（下午）"_s, u"2 主持人 张明 10:00 全天已满"_s,
                           u"2 照相师 O'Neil \"Jr\" 10:00"_s, u"10 主持人 王浩 14:00 空闲"_s,
                           u"11 主持人 张明 16:00 全天已满"_s};
        // 张明's afternoon is taken by a wedding of shop 02, which shop 01 does not see.
        QTest::newRow("shop 01: its own weddings, the hosts' whole day")
            << u"01"_s << false << day(2, 1)
            << QStringList{u"2 主持人 张明 10:00 全天已满"_s, u"2 照相师 O'Neil \"Jr\" 10:00"_s,
                           u"10 主持人 王浩 14:00 空闲"_s};
        QTest::newRow("a lost order's staff are left out") << u"01"_s << true << day(2, 15) << QStringList{};
        QTest::newRow("a day without weddings") << u"01"_s << true << day(2, 2) << QStringList{};
    }
    void listsTheStaffOfADayWithTheHostsLoad()
    {
        QFETCH(QString, shop);
        QFETCH(bool, isAdmin);
        QFETCH(QDate, date);
        QFETCH(QStringList, staff);
        // Supplies the defaults for the bookings below: 1 February, effective, morning booked and
        // afternoon free. Each addBooking names only what differs.
        const BookingRow effective{
            .wedding = day(2, 1), .state = BookingState::Effective, .morning = 1, .afternoon = 0};
        // 张明: booked in the catalogue and assigned as staff on order 2 (listed once), and
        // booked for the afternoon by order 11: his day is full.
        addBooking(db(), {.orderNo = 2, .host = u"张明"_s, .time = QTime(10, 0)}, effective);
        addAssignment(
            db(), {.orderNo = 2, .position = u"主持人"_s, .name = u"张明"_s, .day = day(2, 1), .time = QTime(10, 0)});
        addAssignment(db(), {.orderNo = 2,
                             .position = u"照相师"_s,
                             .name = u"O'Neil \"Jr\""_s,
                             .day = day(2, 1),
                             .time = QTime(10, 0)});
        addBooking(db(), {.orderNo = 11, .host = u"张明"_s, .time = QTime(16, 0), .morning = 0, .afternoon = 1},
                   effective);
        // Another day's booking does not count.
        addBooking(db(), {.orderNo = 4, .host = u"张明"_s, .wedding = day(3, 1), .time = QTime(10, 0)}, effective);
        // 李婷: the morning of order 7; a tentative afternoon booking does not count.
        addBooking(db(), {.orderNo = 7, .host = u"李婷"_s, .time = QTime(9, 0)}, effective);
        // Order 99 is not among init's orders. Its tentative afternoon would fill 李婷's day if it
        // counted, but the expected text says her afternoon is free.
        addBooking(db(),
                   {.orderNo = 99,
                    .host = u"李婷"_s,
                    .time = QTime(15, 0),
                    .state = BookingState::Tentative,
                    .morning = 0,
                    .afternoon = 1},
                   effective);
        // 王浩: only a reservation's tentative booking.
        addBooking(
            db(),
            {.orderNo = 10, .host = u"王浩"_s, .time = QTime(14, 0), .state = BookingState::Tentative, .morning = 0},
            effective);
        // Order 8 is lost, so this assignment on the 15th must not show. The row for 15 February
        // expects an empty list.
        addAssignment(db(), {.orderNo = 8, .position = u"督导"_s, .name = u"陈静"_s, .day = day(2, 15)});
        QCOMPARE(staffOf(shop, isAdmin, date), staff);
    }

    void halfDayLoadWords_data()
    {
        // The load is kept in the data table as an int and cast back to HalfDayLoad. morningFree
        // chooses which half the OneLeft words name.
        QTest::addColumn<int>("load");
        QTest::addColumn<bool>("morningFree");
        QTest::addColumn<QString>("text");
        using Load = WeddingCalendar::HalfDayLoad;
        QTest::newRow("both halves booked") << int(Load::Full) << false << u"全天已满"_s;
        QTest::newRow("morning left") << int(Load::OneLeft) << true << u"一个时段空（上午）"_s;
        QTest::newRow("afternoon left") << int(Load::OneLeft) << false << u"一个时段空（下午）"_s;
        QTest::newRow("nothing booked") << int(Load::Free) << true << u"空闲"_s;
    }
    void halfDayLoadWords()
    {
        QFETCH(int, load);
        QFETCH(bool, morningFree);
        QFETCH(QString, text);
        QCOMPARE(WeddingCalendar::loadText(WeddingCalendar::HalfDayLoad(load), morningFree), text);
    }

    void failedStatementsAreReported_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("orders") << u"dingdanbiao"_s;
        QTest::newRow("host bookings") << u"zhuchibiao"_s;
    }
    void failedStatementsAreReported()
    {
        QFETCH(QString, table);
        // Dropping one table makes the statements that read it fail. staffOfDay is expected to
        // fail for either table, while weddingsOfMonth is checked only with the orders table gone.
        QVERIFY(Query(db(), u"drop table "_s + table).exec());
        WeddingCalendar list = calendar(u"01"_s, true);
        const Result<QList<WeddingCalendar::Booked>> staff = list.staffOfDay(day(2, 1));
        QVERIFY(!staff.ok());
        // The error carries a kind for the code and a fixed sentence for the user, and the month
        // query gives the same sentence.
        QCOMPARE(staff.error().kind, ErrorKind::Database);
        QCOMPARE(staff.message(), u"数据处理错误，请重试"_s);
        if (table == u"dingdanbiao"_s) {
            const Result<QList<WeddingCalendar::Wedding>> month = list.weddingsOfMonth(day(2, 1));
            QVERIFY(!month.ok());
            QCOMPARE(month.message(), u"数据处理错误，请重试"_s);
        }
    }
};

QTEST_GUILESS_MAIN(TestWeddingCalendar)
#include "tst_weddingcalendar.moc"
