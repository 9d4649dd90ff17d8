#include "NameOrder.h"

#include <QCollator>
#include <QLocale>

namespace NameOrder {

namespace {

QCollator makeCollator(bool numeric)
{
    QCollator c(QLocale(QLocale::Chinese, QLocale::China));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(numeric);
    return c;
}

// QCollator may not be shared between threads; thumbnails are sorted off the window's thread too.
QCollator &numericCollator()
{
    thread_local QCollator instance = makeCollator(true);
    return instance;
}

QCollator &textCollator()
{
    thread_local QCollator instance = makeCollator(false);
    return instance;
}

int group(const QString &name) { return !name.isEmpty() && name.front().unicode() >= 0x80 ? 1 : 0; }

bool lessThanBy(QCollator &collator, const QString &left, const QString &right)
{
    const int leftGroup = group(left);
    const int rightGroup = group(right);
    if (leftGroup != rightGroup)
        return leftGroup < rightGroup;
    const int order = collator.compare(left, right);
    if (order != 0)
        return order < 0;
    return left < right; // names the collator sees as equal ("a" and "A") still get a fixed order
}

} // namespace

bool lessThan(const QString &left, const QString &right) { return lessThanBy(numericCollator(), left, right); }

bool alphabetical(const QString &left, const QString &right) { return lessThanBy(textCollator(), left, right); }

} // namespace NameOrder
