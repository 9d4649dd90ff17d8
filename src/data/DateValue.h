#pragma once

#include <QDate>
#include <QVariant>

// A stored date as a query or a dataset returns it: a date, a date and time, or ISO text ("2026-05-01",
// blanks around and a time after it ignored); an invalid date when it is none of these.
inline QDate dateOfValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        return QDate::fromString(value.toString().trimmed().left(10), Qt::ISODate);
    }
}
