// Typed numbers. The input is a text (or, from its first byte, a double's bytes to format).
// parseNumber accepts exactly what its grammar allows (blanks around, an optional sign, digits
// with at most one point, at least one digit) and reads the value as the C library does; what
// formatNumber writes is in that grammar, at most 15 significant digits below 10^15, reads back
// within that precision, and is written again the same.

#include "FuzzCheck.h"

#include "data/Number.h"

#include <cmath>
#include <cstdlib>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// The grammar read on its own: the value, or nothing.
std::optional<double> reference(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    if (at < trimmed.size() && (trimmed.at(at) == u'+' || trimmed.at(at) == u'-'))
        ++at;
    int digits = 0;
    int points = 0;
    for (; at < trimmed.size(); ++at) {
        const char16_t c = trimmed.at(at).unicode();
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    const std::string ascii = trimmed.toStdString();
    const double value = std::strtod(ascii.c_str(), nullptr);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

int significantDigits(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return int(digits.size());
}

void checkFormat(double value)
{
    const QString text = formatNumber(value);
    const QString detail = QString::number(value, 'g', 17) + u" gives "_s + text;
    if (std::isnan(value)) {
        FUZZ_CHECK(text == u"0"_s, detail);
        return;
    }
    if (std::isinf(value)) {
        FUZZ_CHECK(text == (value > 0 ? u"inf"_s : u"-inf"_s) && !parseNumber(text), detail);
        return;
    }
    const std::optional<double> read = parseNumber(text);
    FUZZ_CHECK(read, detail);
    FUZZ_CHECK(reference(text) == read, detail);
    FUZZ_CHECK(text != u"-0"_s && !text.startsWith(u'+'), detail);
    const double magnitude = std::fabs(value);
    if (magnitude < 1e15) {
        FUZZ_CHECK(significantDigits(text) <= 15, detail);
        FUZZ_CHECK(std::fabs(*read - value) <= std::max(1e-15, magnitude * 1e-14), detail);
    }
    FUZZ_CHECK(formatNumber(*read) == text, detail + u" then "_s + formatNumber(*read));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    if (input.byte() % 4 == 0) {
        checkFormat(input.value<double>());
        return 0;
    }
    const QString text = QString::fromUtf8(input.rest());
    const std::optional<double> parsed = parseNumber(text);
    FUZZ_CHECK(parsed == reference(text), text);
    if (parsed)
        checkFormat(*parsed);
    return 0;
}
