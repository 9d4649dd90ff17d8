#pragma once

#include "data/Money.h"
#include "data/Number.h"

#include <QString>

#include <cmath>
#include <optional>

// The amounts the catalogue, order entry and reservation windows keep in step, exact to the
// cent. Windows read their boxes with Money::parse and show the results with Money::toString.

// Only the venue lines get the discount; discountRate is in per cent, 100 meaning none. The
// discount is rounded to the cent, half away from zero.
inline Money signedAmount(Money runningTotal, Money venueTotal, qint64 discountRate)
{
    return runningTotal - venueTotal.percent(100 - discountRate);
}

inline Money unpaidAmount(Money signedAmount, Money deposit) { return signedAmount - deposit; }

// A discount rate as its spin box shows it: a whole number of per cent ("90", also "90.0").
inline std::optional<qint64> parseDiscountRate(const QString &text)
{
    const std::optional<double> rate = parseNumber(text);
    if (!rate || *rate != std::trunc(*rate) || std::fabs(*rate) > 1e6)
        return std::nullopt;
    return qint64(*rate);
}
