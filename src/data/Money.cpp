#include "Money.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Sixteen whole digits still fit in qint64 as cents; no amount of a wedding comes near.
constexpr qsizetype MaxWholeDigits = 16;

// The rounded quotient of n / 100, half away from zero.
qint64 dividedBy100(qint64 n)
{
    qint64 quotient = n / 100;
    const qint64 remainder = n % 100;
    if (2 * std::abs(remainder) >= 100)
        quotient += n < 0 ? -1 : 1;
    return quotient;
}

} // namespace

std::optional<Money> Money::parse(const QString &text)
{
    // ASCII digits only: full-width digits are no number, as for parseNumber.
    static const QRegularExpression pattern(u"^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"_s);
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.size() > MaxWholeDigits)
        return std::nullopt;

    qint64 cents = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    const QString twoDecimals = QString(fraction + u"00"_s).left(2);
    cents += twoDecimals.toLongLong();
    // Only the third decimal decides: everything from x.xx5 on is at least half a cent.
    if (fraction.size() > 2 && fraction.at(2) >= u'5')
        cents += 1;
    return fromCents(match.captured(1) == "-"_L1 ? -cents : cents);
}

Money Money::fromNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    // The shortest text that reads back as the same double is the decimal the value was meant
    // to be; rounding that text avoids the binary fraction's error (1.005 is 1.00499… in binary).
    const std::optional<Money> money = parse(QString::number(value, 'f', QLocale::FloatingPointShortest));
    if (money)
        return *money;
    return fromCents(std::llround(std::clamp(value * 100.0, -9.0e18, 9.0e18)));
}

Money Money::fromNumber(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return fromCents(value.toLongLong() * 100);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromNumber(value.toDouble());
    default:
        break;
    }
    if (const std::optional<Money> money = parse(value.toString()))
        return *money;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? fromNumber(number) : Money();
}

QString Money::toString() const
{
    const qint64 magnitude = std::abs(m_cents);
    QString text = QString::number(magnitude / 100);
    const qint64 fraction = magnitude % 100;
    if (fraction != 0) {
        text += u'.' + QString::number(fraction).rightJustified(2, u'0');
        if (text.endsWith(u'0'))
            text.chop(1);
    }
    return m_cents < 0 ? u'-' + text : text;
}

Money Money::percent(qint64 rate) const
{
    // Whole yuan times the rate are whole cents; only the cents part needs rounding, and it
    // carries the amount's sign, so rounding it rounds the whole result.
    return fromCents(m_cents / 100 * rate + dividedBy100(m_cents % 100 * rate));
}

Money Money::times(double quantity) const
{
    if (quantity == std::trunc(quantity) && std::fabs(quantity) < 1e9)
        return fromCents(m_cents * qint64(quantity));
    return fromCents(std::llround(double(m_cents) * quantity));
}
