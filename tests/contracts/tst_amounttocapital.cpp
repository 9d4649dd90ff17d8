#include "contracts/AmountToCapital.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The capital form restated from the rules on its own, for the sweeps: whole digits and their
// units place by place, then the 角 and 分 digits of the fraction rounded half to even in
// hundredths. Only for amounts of zero or more below 10^13.
QString restated(double amount)
{
    const std::u16string digitChars = u"零壹贰叁肆伍陆柒捌玖";
    std::u16string out;
    const auto last = [&] { return out.empty() ? u'\0' : out.back(); };
    const auto putDigit = [&](int d) {
        if (d > 0)
            out.push_back(digitChars[std::size_t(d)]);
        else if (last() != u'零')
            out.push_back(u'零');
    };

    auto whole = static_cast<long long>(std::trunc(amount));
    std::vector<int> digits; // most significant first
    do {
        digits.insert(digits.begin(), int(whole % 10));
        whole /= 10;
    } while (whole > 0);

    int place = int(digits.size());
    for (int d : digits) {
        putDigit(d);
        if (place == 1) {
            if (last() == u'零')
                out.pop_back();
            out.push_back(u'元');
        } else if (place == 5) {
            if (d > 0) {
                out.push_back(u'万');
            } else {
                out.pop_back();
                out.push_back(last() == u'亿' ? u'零' : u'万');
            }
        } else if (place == 6) {
            if (d > 0) {
                if (last() == u'壹')
                    out.pop_back();
                out.push_back(u'十');
            }
        } else if (place == 9) {
            if (d == 0 && last() == u'零')
                out.pop_back();
            out.push_back(u'亿');
        } else if (d > 0 && place <= 13) {
            const std::u16string units = u"  十佰千  佰千 十佰千万"; // indexed by place
            out.push_back(units[std::size_t(place)]);
        }
        --place;
    }

    // Half to even on the fraction in hundredths, then the digits "0.35" or "0.5" would show.
    const double scaled = (amount - std::trunc(amount)) / 0.01;
    double hundredths = std::floor(scaled);
    const double rest = scaled - hundredths;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(hundredths, 2.0) != 0.0))
        hundredths += 1;
    const int cents = int(hundredths);
    std::vector<int> fractionDigits;
    if (cents > 0 && cents < 100) {
        fractionDigits.push_back(cents / 10);
        if (cents % 10 != 0)
            fractionDigits.push_back(cents % 10);
    }
    for (std::size_t j = 0; j < fractionDigits.size(); ++j) {
        putDigit(fractionDigits[j]);
        if (fractionDigits[j] > 0)
            out.push_back(j == 0 ? u'角' : u'分');
    }
    return QString::fromStdU16String(out);
}

// Empty when the function and the restatement agree, else what differs.
QString mismatch(double amount)
{
    const QString actual = AmountToCapital(amount);
    const QString expected = restated(amount);
    if (actual == expected)
        return {};
    return u"%1: %2, expected %3"_s.arg(QString::number(amount, 'f', 6), actual, expected);
}

} // namespace

class TestAmountToCapital : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesAmount_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");

        // The reference table.
        QTest::newRow("0") << 0.0 << u"元"_s;
        QTest::newRow("0.5") << 0.5 << u"元伍角"_s;
        QTest::newRow("10") << 10.0 << u"壹十元"_s;
        QTest::newRow("12.34") << 12.34 << u"壹十贰元叁角肆分"_s;
        QTest::newRow("12.05") << 12.05 << u"壹十贰元零伍分"_s;
        QTest::newRow("12.5") << 12.5 << u"壹十贰元伍角"_s;
        QTest::newRow("1005") << 1005.0 << u"壹千零伍元"_s;
        QTest::newRow("3600") << 3600.0 << u"叁千陆佰元"_s;
        QTest::newRow("10010") << 10010.0 << u"壹万零壹十元"_s;
        QTest::newRow("10000") << 10000.0 << u"壹万元"_s;
        QTest::newRow("100000") << 100000.0 << u"十万元"_s;
        QTest::newRow("120000") << 120000.0 << u"十贰万元"_s;
        QTest::newRow("200500") << 200500.0 << u"贰十万零伍佰元"_s;
        QTest::newRow("101000") << 101000.0 << u"十万壹千元"_s;
        QTest::newRow("2110000") << 2110000.0 << u"贰佰十壹万元"_s;
        QTest::newRow("1000000") << 1000000.0 << u"壹佰万元"_s;
        QTest::newRow("25800.8") << 25800.8 << u"贰万伍千捌佰元捌角"_s;
        QTest::newRow("100000000") << 100000000.0 << u"壹亿元"_s;
        QTest::newRow("1000000000") << 1000000000.0 << u"壹十亿元"_s;

        // Fractions: no carry into the yuan, half to even in hundredths, below one yuan.
        QTest::newRow("12.999 drops the fraction") << 12.999 << u"壹十贰元"_s;
        QTest::newRow("12.125 rounds to even") << 12.125 << u"壹十贰元壹角贰分"_s;
        QTest::newRow("0.015 rounds to even") << 0.015 << u"元零贰分"_s;
        QTest::newRow("0.01") << 0.01 << u"元零壹分"_s;
        QTest::newRow("0.99") << 0.99 << u"元玖角玖分"_s;
        QTest::newRow("0.004") << 0.004 << u"元"_s;
        QTest::newRow("0.995 rounds to a yuan") << 0.995 << u"元"_s;
        QTest::newRow("100.07") << 100.07 << u"壹佰元零柒分"_s;
        QTest::newRow("5000.5") << 5000.5 << u"伍千元伍角"_s;

        // Zeros between places and the hundred-million and ten-thousand-hundred-million places.
        QTest::newRow("20") << 20.0 << u"贰十元"_s;
        QTest::newRow("101") << 101.0 << u"壹佰零壹元"_s;
        QTest::newRow("110000") << 110000.0 << u"十壹万元"_s;
        QTest::newRow("1100000") << 1100000.0 << u"壹佰十万元"_s;
        QTest::newRow("100000001") << 100000001.0 << u"壹亿零壹元"_s;
        QTest::newRow("100010000") << 100010000.0 << u"壹亿零壹万元"_s;
        QTest::newRow("1001000000") << 1001000000.0 << u"壹十亿零壹佰万元"_s;
        QTest::newRow("10^12") << 1e12 << u"壹万亿元"_s;
        QTest::newRow("1.2 * 10^12") << 1.2e12 << u"壹万贰千亿元"_s;
        QTest::newRow("10^13 - 1") << 9999999999999.0 << u"玖万玖千玖佰玖十玖亿玖千玖佰玖十玖万玖千玖佰玖十玖元"_s;

        // Negative amounts carry 负; one that rounds to nothing carries no sign.
        QTest::newRow("-12.05") << -12.05 << u"负壹十贰元零伍分"_s;
        QTest::newRow("-100000") << -100000.0 << u"负十万元"_s;
        QTest::newRow("-0.5") << -0.5 << u"负元伍角"_s;
        QTest::newRow("-0") << -0.0 << u"元"_s;
        QTest::newRow("-0.004") << -0.004 << u"元"_s;

        // Past the last unit, or not a number: an empty text, never a wrong amount.
        QTest::newRow("10^13") << 1e13 << QString();
        QTest::newRow("10^14") << 1e14 << QString();
        QTest::newRow("10^13 + 0.5") << 1e13 + 0.5 << QString();
        QTest::newRow("-10^13") << -1e13 << QString();
        QTest::newRow("past 64 bits") << 1e19 << QString();
        QTest::newRow("largest double") << std::numeric_limits<double>::max() << QString();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QString();
        QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << QString();
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QString();
    }

    void writesAmount()
    {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(AmountToCapital(amount), expected);
    }

    void sweepMatchesRestatement()
    {
        // Every whole yuan up to 100,000 and every seventh cent up to 100,000.00.
        for (int yuan = 0; yuan <= 100000; ++yuan)
            if (const QString difference = mismatch(yuan); !difference.isEmpty())
                QFAIL(qPrintable(difference));
        for (qint64 cents = 0; cents <= 10000000; cents += 7)
            if (const QString difference = mismatch(double(cents) / 100.0); !difference.isEmpty())
                QFAIL(qPrintable(difference));
    }

    void randomAmountsMatchRestatement()
    {
        QRandomGenerator random(20240611);
        for (int i = 0; i < 100000; ++i) {
            // Whole parts of every length up to thirteen digits, sparse in nonzero digits half
            // of the time, so runs of zeros across 万 and 亿 come up often.
            const int length = random.bounded(1, 14);
            qint64 whole = 0;
            const bool sparse = random.bounded(2) == 0;
            for (int p = 0; p < length; ++p) {
                int digit = random.bounded(10);
                if (sparse && random.bounded(4) != 0)
                    digit = 0;
                whole = whole * 10 + digit;
            }
            const double amount = double(whole) + double(random.bounded(1000)) / 1000.0;
            if (const QString difference = mismatch(amount); !difference.isEmpty())
                QFAIL(qPrintable(difference));
            const QString capital = AmountToCapital(amount);
            const QString negative = AmountToCapital(-amount);
            if (capital != u"元"_s && negative != u"负"_s + capital)
                QFAIL(qPrintable(u"-%1 gives %2"_s.arg(QString::number(amount, 'f', 3), negative)));
        }
    }

    void capitalFormIsComplete()
    {
        // Every form of a covered amount ends with its yuan or fraction unit.
        QRandomGenerator random(7);
        for (int i = 0; i < 10000; ++i) {
            const double amount = random.bounded(1e13);
            const QString capital = AmountToCapital(amount);
            QVERIFY2(capital.endsWith(u'元') || capital.endsWith(u'角') || capital.endsWith(u'分'),
                     qPrintable(capital));
            QVERIFY(capital.contains(u'元'));
        }
    }
};

QTEST_GUILESS_MAIN(TestAmountToCapital)
#include "tst_amounttocapital.moc"
