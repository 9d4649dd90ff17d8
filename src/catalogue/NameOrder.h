#pragma once

#include <QString>

// The order in which the catalogue lists folder and file names: names beginning with a digit,
// a sign or a Latin letter first, then the others (Chinese names by pinyin); digit runs compare
// as numbers and letters regardless of case. The shop's letter-prefixed categories ("A婚车",
// "C场地布置") thus come first, as they did on the shop's earlier systems.
namespace NameOrder {

bool lessThan(const QString &left, const QString &right);

// The category tree's order: the same groups, but purely alphabetical within them, so "C10…"
// comes before "C2…" as the shop's earlier tree showed them.
bool alphabetical(const QString &left, const QString &right);

} // namespace NameOrder
