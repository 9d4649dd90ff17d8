/*
 * Writes a yuan amount in capital numerals: it walks the whole-yuan digits from left to right,
 * appending each digit and then the unit for that digit's place, and then appends the 角 and 分
 * digits. The text built so far is the state the two helpers share. appendDigit merges runs of
 * zeros into a single 零, and appendUnit removes a trailing 零 before 元, 万 and 亿. A negative amount
 * goes through the same path with its absolute value.
 */
#include "AmountToCapital.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<char16_t, 10> Digits{u'零', u'壹', u'贰', u'叁', u'肆', u'伍', u'陆', u'柒', u'捌', u'玖'};
constexpr char16_t Zero = u'零';
constexpr char16_t One = u'壹';
constexpr char16_t Yuan = u'元';
constexpr char16_t Ten = u'十';
constexpr char16_t Hundred = u'佰';
constexpr char16_t Thousand = u'千';
constexpr char16_t TenThousand = u'万';
constexpr char16_t HundredMillion = u'亿';

// The first whole amount whose places run past the last unit (the 万 of the 万亿 place).
constexpr double FirstUncovered = 1e13;

bool endsWith(const QString &text, char16_t c) { return !text.isEmpty() && text.back() == QChar(c); }

void dropFinalZero(QString &text)
{
    if (endsWith(text, Zero))
        text.chop(1);
}

// A zero adds 零 only when the text does not already end in one. For 1005 this gives 壹千, then one 零
// for both zeros, then 伍元: 壹千零伍元.
void appendDigit(QString &text, int digit)
{
    if (digit != 0)
        text += QChar(Digits[digit]);
    else if (!endsWith(text, Zero))
        text += QChar(Zero);
}

// The unit after the digit `digit` standing `place` places from the right (1 = the yuan).
void appendUnit(QString &text, int digit, int place)
{
    switch (place) {
    case 1:
        dropFinalZero(text);
        text += QChar(Yuan);
        break;
    case 2:
    case 10:
        if (digit != 0)
            text += QChar(Ten);
        break;
    case 3:
    case 7:
    case 11:
        if (digit != 0)
            text += QChar(Hundred);
        break;
    case 4:
    case 8:
    case 12:
        if (digit != 0)
            text += QChar(Thousand);
        break;
    // A zero in the 万 place trades the 零 it left for 万, or for 零 right after 亿. For 100000 the
    // text 十零 becomes 十万, and the final 元 step drops a later 零, giving 十万元.
    case 5:
        if (digit != 0) {
            text += QChar(TenThousand);
        } else {
            text.chop(1); // the 零 the digit left
            text += QChar(endsWith(text, HundredMillion) ? Zero : TenThousand);
        }
        break;
    // A 1 in the hundred-thousands place loses its 壹, so only 十 stays.
    case 6:
        if (digit != 0) {
            if (endsWith(text, One))
                text.chop(1);
            text += QChar(Ten);
        }
        break;
    case 9:
        if (digit == 0)
            dropFinalZero(text);
        text += QChar(HundredMillion);
        break;
    case 13:
        if (digit != 0)
            text += QChar(TenThousand);
        break;
    default:
        break;
    }
}

QString capitalOfNonNegative(double amount)
{
    const double whole = std::trunc(amount);
    // Infinity fails this test too and gives an empty text.
    if (!(whole < FirstUncovered))
        return {};

    // Rounded half to even in hundredths, then written as a short number ("0.35", "0.5", "0" or
    // "1"); what follows "0." are the digits for 角 and 分.
    const double fraction = std::nearbyint((amount - whole) / 0.01) * 0.01;
    // 12.05 leaves 0.05, printed as "0.05", so the digits are "05". 0.999 rounds to 1, printed as
    // "1", so the digits are empty and nothing is carried into the yuan.
    const QString fractionDigits = QString::number(fraction, 'g', 15).mid(2);

    const QString wholeDigits = QString::number(static_cast<qint64>(whole));
    QString result;
    for (qsizetype i = 0; i < wholeDigits.size(); ++i) {
        const int digit = wholeDigits[i].digitValue();
        appendDigit(result, digit);
        appendUnit(result, digit, static_cast<int>(wholeDigits.size() - i));
    }
    // Only 角 and 分 are written. A zero 角 adds 零 without a unit, as in 零伍分.
    for (qsizetype j = 0; j < fractionDigits.size() && j < 2; ++j) {
        const int digit = fractionDigits[j].digitValue();
        appendDigit(result, digit);
        if (digit != 0)
            result += j == 0 ? u'角' : u'分';
    }
    return result;
}

} // namespace

QString AmountToCapital(double amount)
{
    if (std::isnan(amount))
        return {};
    // -0.0 also takes this path, because it is not less than 0.
    if (!(amount < 0))
        return capitalOfNonNegative(amount);
    const QString capital = capitalOfNonNegative(-amount);
    // An amount that rounds to nothing (-0.001 gives 元) and one too large to write both stay
    // without 负.
    if (capital.isEmpty() || capital == QChar(Yuan))
        return capital;
    return u"负"_s + capital;
}
