#pragma once

#include <QString>

// An amount in yuan written in Chinese capital numerals, as a contract states it next to the
// figures: 12.05 gives "壹十贰元零伍分", 100000 gives "十万元", 0 gives "元". The tens and
// thousands take the plain 十 and 千, a one in the hundred-thousands place is written 十 alone,
// and no 整 is appended.
//
// The amount is a double, not a Money: the fraction is rounded to two decimals half to even on
// the floating-point value, so 12.125 gives 壹角贰分 and 0.015 gives 零贰分 (a Money would already
// have rounded them half away from zero). A Money passes as cents() / 100.0 and comes out to the
// cent. A fraction that rounds to a whole yuan is dropped, never carried: 12.999 gives 壹十贰元.
//
// A negative amount gives "负" and the form of its absolute value; one that rounds to nothing
// gives "元" without a sign. The units reach the 万亿 place, so an amount whose whole yuan need
// fourteen or more digits (10^13 and above), infinity and NaN give an empty text rather than a
// wrong capital form.
QString AmountToCapital(double amount);
