// Capital numerals. The input is a double's bytes (any double: NaN, infinities, huge, tiny, many
// decimals) followed by a count of cents. Every text is made of the capital characters only, is
// empty exactly when the header says so, and a small reader gives back the amount: the whole yuan,
// and the cents the fraction rounds to. A count of cents below 10^15, passed as cents / 100.0 as
// contracts pass a Money, comes back to the cent.

#include "FuzzCheck.h"

#include "contracts/AmountToCapital.h"

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString DigitChars = u"零壹贰叁肆伍陆柒捌玖"_s;

struct Reading {
    bool negative = false;
    qint64 yuan = 0;
    int cents = 0;
};

// Reads a capital form back: digits stand before their unit (十 alone is one ten), 万 and 亿
// scale what stands before them in their group, 元 ends the whole yuan, 角 and 分 follow it.
std::optional<Reading> readCapital(const QString &text)
{
    Reading reading;
    qsizetype at = 0;
    if (text.startsWith(u'负')) {
        reading.negative = true;
        at = 1;
    }
    qint64 high = 0;  // everything up to the last 亿
    qint64 group = 0; // the current group below it
    int digit = -1;   // a digit still waiting for its unit
    bool yuan = false;
    for (; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (const qsizetype d = DigitChars.indexOf(c); d >= 0) {
            if (digit > 0)
                return std::nullopt; // two digits in a row
            digit = d == 0 ? -1 : int(d);
            continue;
        }
        const int pending = digit < 0 ? 0 : digit;
        if (!yuan && (c == u'十' || c == u'佰' || c == u'千')) {
            const int unit = c == u'十' ? 10 : c == u'佰' ? 100 : 1000;
            group += qint64(digit < 0 ? 1 : digit) * unit;
        } else if (!yuan && c == u'万') {
            group = (group + pending) * 10000;
        } else if (!yuan && c == u'亿') {
            high = (high + group + pending) * 100000000;
            group = 0;
        } else if (!yuan && c == u'元') {
            reading.yuan = high + group + pending;
            yuan = true;
        } else if (yuan && c == u'角' && digit > 0) {
            reading.cents += 10 * digit;
        } else if (yuan && c == u'分' && digit > 0) {
            reading.cents += digit;
        } else {
            return std::nullopt;
        }
        digit = -1;
    }
    if (!yuan || digit > 0)
        return std::nullopt;
    return reading;
}

QString show(double amount) { return QString::number(amount, 'g', 17); }

void checkAmount(double amount)
{
    const QString capital = AmountToCapital(amount);
    const bool covered = std::isfinite(amount) && std::fabs(amount) < 1e13;
    FUZZ_CHECK(capital.isEmpty() == !covered, show(amount) + u" gives "_s + capital);
    if (!covered)
        return;
    const std::optional<Reading> reading = readCapital(capital);
    FUZZ_CHECK(reading, show(amount) + u" gives an unreadable "_s + capital);

    const double magnitude = std::fabs(amount);
    const double whole = std::trunc(magnitude);
    FUZZ_CHECK(reading->yuan == qint64(whole), show(amount) + u" gives "_s + capital);
    // The fraction rounds to the nearest cent; one that rounds to a whole yuan is dropped.
    const double fraction = magnitude - whole;
    const double error = std::fabs(fraction - reading->cents / 100.0);
    FUZZ_CHECK(error <= 0.005 + 1e-9 || (reading->cents == 0 && fraction >= 0.995 - 1e-9),
               show(amount) + u" gives "_s + capital);
    const bool nothing = reading->yuan == 0 && reading->cents == 0;
    FUZZ_CHECK(reading->negative == (amount < 0 && !nothing), show(amount) + u" gives "_s + capital);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const double amount = input.value<double>();
    checkAmount(amount);

    const qint64 cents = input.value<qint64>() % 1000000000000000; // below 10^13 yuan
    const QString capital = AmountToCapital(double(cents) / 100.0);
    const std::optional<Reading> reading = readCapital(capital);
    FUZZ_CHECK(reading, QString::number(cents) + u" cents give an unreadable "_s + capital);
    const qint64 magnitude = cents < 0 ? -cents : cents;
    FUZZ_CHECK(reading->yuan == magnitude / 100 && reading->cents == magnitude % 100
                   && reading->negative == (cents < 0),
               QString::number(cents) + u" cents give "_s + capital);
    return 0;
}
