/*
 * Converts between doubles and the decimal text shown in edit boxes: formatNumber rounds to at
 * most 15 significant digits and trims trailing zeros, while parseNumber accepts only a plain
 * signed decimal with a finite value.
 */
#include "Number.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

QString formatNumber(double value)
{
    if (value == 0.0 || std::isnan(value))
        return QStringLiteral("0");
    if (std::isinf(value)) // no digits to count; shown as it is, and refused when read back
        return QString::number(value);
    // This is the count of digits before the point, or 0 below magnitude 1. For 9600, floor(3.98)
    // + 1 = 4, which leaves 11 decimals: 15 significant digits in all.
    const int integerDigits = std::max(0, int(std::floor(std::log10(std::fabs(value)))) + 1);
    QString text = QString::number(value, 'f', std::clamp(15 - integerDigits, 0, 15));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    return text;
}

std::optional<double> parseNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
