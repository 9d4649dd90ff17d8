/*
 * Data-driven checks of formatNumber and parseNumber: each _data slot fills a table of named rows,
 * and the matching slot fetches one row at a time and compares the call's result with the expected
 * column.
 */
#include "data/Number.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

class TestNumber : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Formatting keeps at most 15 significant digits, drops trailing zeros and uses no group
    // separators. Negative zero and NaN both come out as "0", and the infinities keep their sign.
    void format_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 9600.0 << u"9600"_s;
        QTest::newRow("no trailing zeros") << 12.50 << u"12.5"_s;
        QTest::newRow("negative") << -12.25 << u"-12.25"_s;
        QTest::newRow("zero") << 0.0 << u"0"_s;
        QTest::newRow("negative zero") << -0.0 << u"0"_s;
        // In double arithmetic 0.1 + 0.2 is just above 0.3, by a difference beyond the 15th
        // significant digit, so cutting at 15 digits leaves "0.3". The 1/3 row shows the cut
        // itself: exactly fifteen 3s.
        QTest::newRow("float noise cut at 15 digits") << 0.1 + 0.2 << u"0.3"_s;
        QTest::newRow("venue discount") << 4000.0 * 90 / 100 << u"3600"_s;
        QTest::newRow("no thousands separator") << 1234567.0 << u"1234567"_s;
        QTest::newRow("third") << 1.0 / 3 << u"0.333333333333333"_s;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"inf"_s;
        QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << u"-inf"_s;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"0"_s;
    }
    void format()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatNumber(value), text);
    }

    // Only plain ASCII decimals are accepted: an optional minus sign, at most one point with a
    // digit on either side of it, and blanks around the number. Exponents, letters, full-width
    // digits, a lone point and empty text are refused. The value column matters only for accepted
    // rows.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << u"9600"_s << true << 9600.0;
        QTest::newRow("decimal") << u"12.5"_s << true << 12.5;
        QTest::newRow("blanks around") << u" 7 "_s << true << 7.0;
        QTest::newRow("point first") << u".5"_s << true << 0.5;
        QTest::newRow("point last") << u"5."_s << true << 5.0;
        QTest::newRow("negative") << u"-5"_s << true << -5.0;
        QTest::newRow("empty") << u""_s << false << 0.0;
        QTest::newRow("two points") << u"1.2.3"_s << false << 0.0;
        QTest::newRow("letters") << u"12a"_s << false << 0.0;
        QTest::newRow("point alone") << u"."_s << false << 0.0;
        QTest::newRow("exponent") << u"1e5"_s << false << 0.0;
        QTest::newRow("full-width digits") << u"１２"_s << false << 0.0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto parsed = parseNumber(text);
        QCOMPARE(parsed.has_value(), ok);
        // A refused text yields an empty optional, so the value is read only when the row expects
        // success.
        if (ok)
            QCOMPARE(*parsed, value);
    }
};

QTEST_GUILESS_MAIN(TestNumber)
#include "tst_number.moc"
