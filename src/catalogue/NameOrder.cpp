#include "NameOrder.h"

#include <QCollator>
#include <QLocale>

namespace NameOrder {

namespace {

QCollator &collator()
{
    // QCollator may not be shared between threads; thumbnails are sorted off the window's thread too.
    thread_local QCollator instance = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    return instance;
}

int group(const QString &name) { return !name.isEmpty() && name.front().unicode() >= 0x80 ? 1 : 0; }

} // namespace

bool lessThan(const QString &left, const QString &right)
{
    const int leftGroup = group(left);
    const int rightGroup = group(right);
    if (leftGroup != rightGroup)
        return leftGroup < rightGroup;
    const int order = collator().compare(left, right);
    if (order != 0)
        return order < 0;
    return left < right; // names the collator sees as equal ("a" and "A") still get a fixed order
}

} // namespace NameOrder
