#pragma once

#include <QString>

#include <optional>

// Amounts are decimal yuan held as text in edit boxes. These two functions are the only way
// text becomes a number and back, so every window reads and writes amounts alike.

// The general number format: up to 15 significant digits, no thousands separator, no
// trailing zeros ("9600", "0.5", "-12.25"). Not a number gives "0", infinity "inf" or "-inf".
QString formatNumber(double value);

// Strict reading of a typed number: optional sign, digits, at most one point. Blanks around
// it are ignored; "", "1.2.3", "12a" and "." give nothing.
std::optional<double> parseNumber(const QString &text);
