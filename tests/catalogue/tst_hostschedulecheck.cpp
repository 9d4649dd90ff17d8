/*
 * Checks whether HostScheduleCheck refuses a requested ceremony time for the test host on the test
 * day, given the bookings already stored. Each data row gives its bookings as space-separated
 * specs. addBooking parses each spec into a row of a fresh fixture database. check() then compares
 * the returned refusal text with the expected one, where an empty string means acceptance. The
 * rows cover the half-hour distance rule, full mornings and afternoons against a per-half-day
 * limit, which bookings are ignored, and unreadable times.
 */
#include "RowBuilders.h"
#include "TestDatabase.h"

#include "catalogue/HostScheduleCheck.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Host = u"王刚"_s;
const QDate Day(2026, 6, 6);

// One booking as "host date time state morning afternoon"; "-" for the host or date means the
// test's host and day, a time "null" stores no time.
bool addBooking(TDataModule1 &db, const QString &spec)
{
    // Splitting on single spaces means no field may itself hold a space. A spec with a missing or
    // extra field returns false, and check() then fails the row with the spec as its message.
    const QStringList f = spec.split(u' ');
    if (f.size() != 6)
        return false;
    ::addBooking(db, {.orderNo = 1,
                      .host = f[0] == "-"_L1 ? Host : f[0],
                      .wedding = f[1] == "-"_L1 ? Day : QDate::fromString(f[1], Qt::ISODate),
                      .time = f[2] == "null"_L1 ? NullValue : QVariant(f[2]),
                      .state = f[3],
                      .morning = f[4].toInt(),
                      .afternoon = f[5].toInt()});
    return true;
}

} // namespace

class TestHostScheduleCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

private Q_SLOTS:
    // Each data row gets a new database, so the bookings of one row never reach the next.
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
    }
    // The fixture is released after each row, before the next init builds another one.
    void cleanup() { m_fixture.reset(); }

    void check_data()
    {
        QTest::addColumn<QStringList>("bookings");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("refusal");

        const QString none;
        // Most rows use the catalogue's own limit. The last two rows pass 3 to show that the limit
        // comes from the constructor argument.
        const int two = HostScheduleCheck::CatalogueLimit;
        const QString clash = HostScheduleCheck::HalfHourClash;
        const QString morningFull = HostScheduleCheck::MorningFull;
        const QString afternoonFull = HostScheduleCheck::AfternoonFull;

        QTest::newRow("free day") << QStringList() << u"10:00:00"_s << two << none;
        // With a booking at 10:00, a request 29 minutes away on either side clashes and one 30
        // minutes away does not. Distances under 30 minutes are therefore refused.
        QTest::newRow("29 minutes later") << QStringList{u"- - 10:00:00 生效 1 0"_s} << u"10:29:00"_s << two << clash;
        QTest::newRow("30 minutes later") << QStringList{u"- - 10:00:00 生效 1 0"_s} << u"10:30:00"_s << two << none;
        QTest::newRow("29 minutes earlier") << QStringList{u"- - 10:00:00 生效 1 0"_s} << u"09:31:00"_s << two << clash;
        QTest::newRow("30 minutes earlier") << QStringList{u"- - 10:00:00 生效 1 0"_s} << u"09:30:00"_s << two << none;
        QTest::newRow("same time") << QStringList{u"- - 10:00:00 生效 1 0"_s} << u"10:00:00"_s << two << clash;
        // 13:40 to 14:00 and 13:40 to 14:09 clash while 14:10 does not, so the distance is counted
        // in minutes across the hour boundary.
        QTest::newRow("20 minutes across the hour")
            << QStringList{u"- - 13:40:00 生效 0 1"_s} << u"14:00:00"_s << two << clash;
        QTest::newRow("29 minutes across the hour")
            << QStringList{u"- - 13:40:00 生效 0 1"_s} << u"14:09:00"_s << two << clash;
        QTest::newRow("30 minutes across the hour")
            << QStringList{u"- - 13:40:00 生效 0 1"_s} << u"14:10:00"_s << two << none;
        // 10:29:59 still clashes because the seconds are dropped, which leaves a distance of 29
        // minutes.
        QTest::newRow("fractions of a minute are dropped")
            << QStringList{u"- - 10:00:00 生效 1 0"_s} << u"10:29:59"_s << two << clash;
        QTest::newRow("a clash with the second booking")
            << QStringList{u"- - 08:00:00 生效 1 0"_s, u"- - 15:00:00 生效 0 1"_s} << u"15:20:00"_s << two << clash;

        const QStringList twoMornings{u"- - 09:00:00 生效 1 0"_s, u"- - 10:00:00 生效 1 0"_s};
        const QStringList twoAfternoons{u"- - 14:00:00 生效 0 1"_s, u"- - 15:00:00 生效 0 1"_s};
        // Two morning bookings reach the limit of two. Requests from 11:00 to 12:30 are refused as
        // a full morning, while 13:00 is accepted. Noon is also refused when the afternoon is
        // full, so 12:00 counts for both half-days.
        QTest::newRow("noon with a full morning") << twoMornings << u"12:00:00"_s << two << morningFull;
        QTest::newRow("12:30 with a full morning") << twoMornings << u"12:30:00"_s << two << morningFull;
        QTest::newRow("11:00 with a full morning") << twoMornings << u"11:00:00"_s << two << morningFull;
        QTest::newRow("13:00 with a full morning") << twoMornings << u"13:00:00"_s << two << none;
        QTest::newRow("one morning booking") << QStringList{u"- - 09:00:00 生效 1 0"_s} << u"11:00:00"_s << two << none;
        QTest::newRow("noon with a full afternoon") << twoAfternoons << u"12:00:00"_s << two << afternoonFull;
        QTest::newRow("18:00 with a full afternoon") << twoAfternoons << u"18:00:00"_s << two << afternoonFull;
        QTest::newRow("11:00 with a full afternoon") << twoAfternoons << u"11:00:00"_s << two << none;
        // If the tentative booking at 12:10 counted, it would clash with noon. If the two
        // tentative morning bookings counted, they would fill the morning.
        QTest::newRow("tentative bookings do not count")
            << QStringList{u"- - 09:00:00 预定 1 0"_s, u"- - 10:00:00 预定 1 0"_s, u"- - 12:10:00 预定 0 0"_s}
            << u"12:00:00"_s << two << none;
        QTest::newRow("another day does not count")
            << QStringList{u"- 2026-06-07 09:00:00 生效 1 0"_s, u"- 2026-06-07 10:00:00 生效 1 0"_s}
            << u"10:00:00"_s << two << none;
        QTest::newRow("another host does not count")
            << QStringList{u"李明 - 09:00:00 生效 1 0"_s, u"李明 - 10:00:00 生效 1 0"_s} << u"10:00:00"_s << two
            << none;
        // The null time is stored first. With two effective morning bookings, 11:30 would
        // otherwise be refused as a full morning, so meeting the unreadable time ends the check
        // with acceptance.
        QTest::newRow("an unreadable stored time ends the check with acceptance")
            << QStringList{u"- - null 生效 1 0"_s, u"- - 09:00:00 生效 1 0"_s, u"- - 10:00:00 生效 1 0"_s}
            << u"11:30:00"_s << two << none;
        QTest::newRow("an unreadable requested time is accepted")
            << QStringList{u"- - 10:00:00 生效 1 0"_s} << u"十点"_s << two << none;
        // 9:45 without seconds is still read, as 15 minutes before 10:00, and so it clashes.
        QTest::newRow("a requested time without seconds")
            << QStringList{u"- - 10:00:00 生效 1 0"_s} << u"9:45"_s << two << clash;
        QTest::newRow("a limit of three: two mornings leave room") << twoMornings << u"11:00:00"_s << 3 << none;
        QTest::newRow("a limit of three: three mornings are full")
            << (twoMornings + QStringList{u"- - 11:00:00 生效 1 0"_s}) << u"12:00:00"_s << 3 << morningFull;
    }
    void check()
    {
        QFETCH(QStringList, bookings);
        QFETCH(QString, requested);
        QFETCH(int, limit);
        QFETCH(QString, refusal);
        // All specs are stored before the single check runs.
        for (const QString &booking : std::as_const(bookings))
            QVERIFY2(addBooking(m_fixture->db(), booking), qPrintable(booking));
        QCOMPARE(HostScheduleCheck(m_fixture->db(), limit).check(Host, Day, requested), refusal);
    }
};

QTEST_GUILESS_MAIN(TestHostScheduleCheck)
#include "tst_hostschedulecheck.moc"
