/*
 * Tests Money, an amount held as whole cents. The tests cover parsing text with rounding half away
 * from zero at the third decimal, formatting without trailing zeros, and converting QVariant
 * numbers. They also cover exact arithmetic and comparison, percent and times with cent rounding,
 * and writing amounts to and reading them from numeric database columns. Parsing and formatting
 * are checked against parseNumber and formatNumber so amounts read and show as other numbers do.
 * The toString overload above lets QCOMPARE print amounts in failure messages.
 */
#include "DbRows.h"
#include "TestDatabase.h"

#include "data/Money.h"
#include "data/Number.h"
#include "data/Query.h"
#include "data/RowEditor.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// QCOMPARE shows amounts as the windows do.
char *toString(const Money &money) { return qstrdup(qPrintable(money.toString())); }

class TestMoney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // Cents are the amount times 100, so "12.5" gives 1250.
        QTest::addColumn<qint64>("cents");
        QTest::newRow("whole") << u"9600"_s << true << qint64(960000);
        QTest::newRow("one decimal") << u"12.5"_s << true << qint64(1250);
        QTest::newRow("blanks around") << u" 7 "_s << true << qint64(700);
        QTest::newRow("point first") << u".5"_s << true << qint64(50);
        QTest::newRow("point last") << u"5."_s << true << qint64(500);
        QTest::newRow("negative") << u"-12.25"_s << true << qint64(-1225);
        QTest::newRow("plus sign") << u"+3"_s << true << qint64(300);
        QTest::newRow("leading zeros") << u"0007.10"_s << true << qint64(710);
        // A third decimal decides the rounding: 0.125 gives 13 and -0.125 gives -13. Since the
        // digits are read as text, 1.005 gives 101 with no binary error, and 9.995 carries into
        // 1000.
        QTest::newRow("half a cent rounds up") << u"0.125"_s << true << qint64(13);
        QTest::newRow("negative half a cent rounds away from zero") << u"-0.125"_s << true << qint64(-13);
        QTest::newRow("below half a cent") << u"0.1249"_s << true << qint64(12);
        QTest::newRow("1.005 is 1.01") << u"1.005"_s << true << qint64(101);
        QTest::newRow("carry into yuan") << u"9.995"_s << true << qint64(1000);
        QTest::newRow("negative zero") << u"-0"_s << true << qint64(0);
        // Sixteen whole digits with two decimals are accepted, while the seventeen-digit whole
        // number below is rejected.
        QTest::newRow("sixteen digits") << u"9999999999999999.99"_s << true << qint64(999999999999999999);
        QTest::newRow("empty") << u""_s << false << qint64(0);
        QTest::newRow("blank") << u"  "_s << false << qint64(0);
        QTest::newRow("two points") << u"1.2.3"_s << false << qint64(0);
        QTest::newRow("letters") << u"12a"_s << false << qint64(0);
        QTest::newRow("point alone") << u"."_s << false << qint64(0);
        QTest::newRow("sign alone") << u"-"_s << false << qint64(0);
        QTest::newRow("blank inside") << u"12 34"_s << false << qint64(0);
        QTest::newRow("exponent") << u"1e5"_s << false << qint64(0);
        // Only ASCII digits count, so full-width digits are rejected.
        QTest::newRow("full-width digits") << u"１２"_s << false << qint64(0);
        QTest::newRow("too large to hold") << u"12345678901234567"_s << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, cents);
        const std::optional<Money> parsed = Money::parse(text);
        QCOMPARE(parsed.has_value(), ok);
        if (ok)
            QCOMPARE(parsed->cents(), cents);
        // A text is a money amount exactly when it is a number.
        QCOMPARE(parseNumber(text).has_value(), ok || text == "12345678901234567"_L1);
    }

    void format_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        // The text shows up to two decimals, drops trailing zeros and uses no group separator: 50
        // cents is "0.5" and 1010 cents is "10.1".
        QTest::newRow("whole") << qint64(960000) << u"9600"_s;
        QTest::newRow("no trailing zero") << qint64(50) << u"0.5"_s;
        QTest::newRow("two decimals") << qint64(-1225) << u"-12.25"_s;
        QTest::newRow("zero") << qint64(0) << u"0"_s;
        QTest::newRow("one cent") << qint64(1) << u"0.01"_s;
        QTest::newRow("minus one cent") << qint64(-1) << u"-0.01"_s;
        QTest::newRow("ten cents") << qint64(1010) << u"10.1"_s;
        QTest::newRow("no thousands separator") << qint64(123456789) << u"1234567.89"_s;
    }
    void format()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        const Money money = Money::fromCents(cents);
        QCOMPARE(money.toString(), text);
        // The windows showed the same text for the same value before amounts were exact.
        QCOMPARE(formatNumber(double(cents) / 100.0), text);
        // Each formatted text parses back to the same amount, and sqlValue converts to that same
        // text.
        QCOMPARE(Money::parse(text), std::optional<Money>(money));
        QCOMPARE(money.sqlValue().toString(), text);
    }

    void fromNumber_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("cents");
        // A double is rounded to the nearest cent. 0.1 + 0.2 is slightly above 0.3 and gives 30.
        // 1.005 is held slightly below 1.005 yet gives 101, the same as its text, and 2.675 gives
        // 268.
        QTest::newRow("floating sum") << QVariant(0.1 + 0.2) << qint64(30);
        QTest::newRow("1.005 stored as 1.00499…") << QVariant(1.005) << qint64(101);
        QTest::newRow("2.675") << QVariant(2.675) << qint64(268);
        QTest::newRow("negative") << QVariant(-1.005) << qint64(-101);
        QTest::newRow("a sum of cents in floating point") << QVariant(9.99999999999983) << qint64(1000);
        QTest::newRow("less than half a cent") << QVariant(0.004) << qint64(0);
        // NaN, null and non-numeric text all give 0 cents, while numeric text such as "0.30" is
        // read as a number.
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << qint64(0);
        QTest::newRow("whole number") << QVariant(qlonglong(3600)) << qint64(360000);
        QTest::newRow("int") << QVariant(-5) << qint64(-500);
        QTest::newRow("numeric text") << QVariant(u"0.30"_s) << qint64(30);
        QTest::newRow("null") << QVariant() << qint64(0);
        QTest::newRow("other text") << QVariant(u"abc"_s) << qint64(0);
    }
    void fromNumber()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, cents);
        QCOMPARE(Money::fromNumber(value).cents(), cents);
    }

    void arithmeticIsExact()
    {
        const Money tenth = *Money::parse(u"0.1"_s);
        const Money fifth = *Money::parse(u"0.2"_s);
        // 0.1 + 0.2 equals 0.3 exactly, because both are held as 10 and 20 cents.
        QCOMPARE(tenth + fifth, *Money::parse(u"0.3"_s));

        // A signed amount of 0.3 settled by payments of 0.1 and 0.2 leaves nothing unpaid.
        Money unpaid = *Money::parse(u"0.3"_s);
        unpaid -= tenth;
        unpaid -= fifth;
        QVERIFY(unpaid.isZero());
        QCOMPARE(unpaid.toString(), u"0"_s);

        // A default Money is zero, and a thousand additions of one cent give exactly 10.
        Money sum;
        for (int i = 0; i < 1000; ++i)
            sum += *Money::parse(u"0.01"_s);
        QCOMPARE(sum, *Money::parse(u"10"_s));
        QCOMPARE(sum.toString(), u"10"_s);

        const Money deposit = *Money::parse(u"1500"_s);
        const Money signedAmount = *Money::parse(u"1000"_s);
        // Overpaying by 500 gives -500, and unary minus turns it into 500.
        QCOMPARE((signedAmount - deposit).toString(), u"-500"_s);
        QCOMPARE(-(signedAmount - deposit), *Money::parse(u"500"_s));
        QVERIFY(signedAmount - deposit < Money());
        QVERIFY(deposit > signedAmount);
        // std::max with a zero Money clamps an overpaid balance to nothing left to pay.
        QCOMPARE(std::max(Money(), signedAmount - deposit), Money());
    }

    void percent_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<QString>("share");
        // The share is cents times rate over 100, rounded half away from zero. For 19950 at 5 that
        // is 997.5, which rounds to 998, shown as "9.98". 3 cents at 50 is 1.5, which rounds to 2,
        // and 1 cent at 49 is 0.49, which rounds to 0.
        QTest::newRow("venue at 90 per cent") << qint64(400000) << qint64(90) << u"3600"_s;
        QTest::newRow("the discount of 5 per cent on 199.5") << qint64(19950) << qint64(5) << u"9.98"_s;
        QTest::newRow("negative amount rounds away from zero") << qint64(-19950) << qint64(5) << u"-9.98"_s;
        QTest::newRow("half a cent up") << qint64(1) << qint64(50) << u"0.01"_s;
        QTest::newRow("below half a cent down") << qint64(1) << qint64(49) << u"0"_s;
        QTest::newRow("one and a half cents") << qint64(3) << qint64(50) << u"0.02"_s;
        QTest::newRow("minus one and a half cents") << qint64(-3) << qint64(50) << u"-0.02"_s;
        QTest::newRow("whole rate") << qint64(12345) << qint64(100) << u"123.45"_s;
        QTest::newRow("no rate") << qint64(12345) << qint64(0) << u"0"_s;
        // 99999999999 × 15 / 100 is 14999999999.85 cents, which rounds to 15000000000 cents, shown
        // as "150000000".
        QTest::newRow("large amount") << qint64(99999999999) << qint64(15) << u"150000000"_s;
    }
    void percent()
    {
        QFETCH(qint64, cents);
        QFETCH(qint64, rate);
        QFETCH(QString, share);
        QCOMPARE(Money::fromCents(cents).percent(rate).toString(), share);
    }

    void times_data()
    {
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("total");
        // The totals are rounded to the cent half away from zero: 0.99 × 2.5 = 2.475 becomes 2.48,
        // and 0.01 × -3 is -0.03.
        QTest::newRow("three at 199.5") << u"199.5"_s << 3.0 << u"598.5"_s;
        QTest::newRow("none") << u"800"_s << 0.0 << u"0"_s;
        QTest::newRow("half a cent up") << u"0.99"_s << 2.5 << u"2.48"_s;
        QTest::newRow("negative quantity") << u"0.01"_s << -3.0 << u"-0.03"_s;
    }
    void times()
    {
        QFETCH(QString, unitPrice);
        QFETCH(double, quantity);
        QFETCH(QString, total);
        QCOMPARE(Money::parse(unitPrice)->times(quantity).toString(), total);
    }

    // A numeric column receives the amount digit for digit: PostgreSQL's numeric holds 0.3, not
    // the binary fraction next to it, and both backends add stored cents up exactly.
    void numericColumnsReceiveTheExactAmount()
    {
        TestDatabase fixture;
        ZUVA_REQUIRE_DB(fixture);
        TDataModule1 &db = fixture.db();
        const QStringList amounts = {u"0.1"_s, u"0.2"_s, u"1234567.89"_s, u"-12.25"_s, u"9600"_s};
        // Each amount gets its own order number, 1 to 5, so reading back by order number returns
        // them in list order.
        int orderNo = 0;
        for (const QString &text : amounts) {
            const Status posted = RowEditor::append(db, u"huankuanbiao"_s)
                                      .set(u"定单号"_s, ++orderNo)
                                      .set(u"交款金额"_s, Money::parse(text)->sqlValue())
                                      .post();
            // A failed post shows its error detail.
            QVERIFY2(posted, qPrintable(posted.error().detail));
        }
        const QList<Row> stored = rows(db, u"select 交款金额 from huankuanbiao order by 定单号"_s);
        QCOMPARE(stored.size(), amounts.size());
        for (int i = 0; i < amounts.size(); ++i)
            QCOMPARE(stored.at(i).value(u"交款金额"_s).toString(), amounts.at(i));

        Query exact(db, u"select count(*) as n from huankuanbiao where 交款金额 = :amount"_s);
        // 0.1 + 0.2 - 0.2 is exactly 0.1, so the equality query finds order 1's row and no other.
        exact.bind(u"amount"_s,
                   (*Money::parse(u"0.1"_s) + *Money::parse(u"0.2"_s) - *Money::parse(u"0.2"_s)).sqlValue());
        QVERIFY(exact.exec() && exact.first());
        QCOMPARE(exact.integer(u"n"_s), 1);

        Query sum(db, u"select sum(交款金额) as total from huankuanbiao where 定单号 <= 2"_s);
        QVERIFY(sum.exec() && sum.first());
        // Orders 1 and 2 hold 0.1 and 0.2, and their sum read back through fromNumber equals 0.3
        // exactly.
        QCOMPARE(Money::fromNumber(sum.value(u"total"_s)), *Money::parse(u"0.3"_s));
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
