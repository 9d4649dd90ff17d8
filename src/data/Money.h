#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <optional>

// An amount of money in whole cents (分). Every amount the program computes is one, so sums,
// differences and settlements come out exact: 0.1 + 0.2 is 0.3, and a signed amount of 0.3
// paid as 0.1 and 0.2 leaves exactly 0. Texts in boxes and values read from the database
// become a Money once, at the edge; the database columns stay numeric.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents)
    {
        Money money;
        money.m_cents = cents;
        return money;
    }

    // A typed amount, read as strictly as parseNumber reads a number: optional sign, digits, at
    // most one point, blanks around ignored. More than two decimals round to the cent, half away
    // from zero. "", "1.2.3", "12a", "." and amounts too large to hold give nothing.
    static std::optional<Money> parse(const QString &text);

    // A number computed in floating point or read from the database, rounded once to the cent
    // (half away from zero, judged on its shortest decimal form, so 1.005 gives 1.01).
    static Money fromNumber(double value);
    // A stored value as a query returns it: a number, numeric text, or null (0).
    static Money fromNumber(const QVariant &value);

    constexpr qint64 cents() const { return m_cents; }
    constexpr bool isZero() const { return m_cents == 0; }

    // The shortest decimal text, as the windows show amounts: "9600", "0.5", "-12.25", "0".
    QString toString() const;
    // What a numeric column is given: the same decimal text, which SQLite stores as a number and
    // PostgreSQL's numeric takes digit for digit, with no binary fraction in between.
    QVariant sqlValue() const { return toString(); }

    // `rate` per cent of this amount, rounded to the cent, half away from zero (a discount).
    Money percent(qint64 rate) const;
    // This amount `quantity` times (a line's unit price times its quantity), rounded to the cent.
    Money times(double quantity) const;

    constexpr Money operator-() const { return fromCents(-m_cents); }
    constexpr Money &operator+=(Money other)
    {
        m_cents += other.m_cents;
        return *this;
    }
    constexpr Money &operator-=(Money other)
    {
        m_cents -= other.m_cents;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr std::strong_ordering operator<=>(Money, Money) = default;

private:
    qint64 m_cents = 0;
};
