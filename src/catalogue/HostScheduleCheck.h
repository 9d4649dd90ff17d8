#pragma once

#include "data/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TDataModule1;

// Whether a host can take one more ceremony on a day, judged against the host's effective
// ("生效") bookings in zhuchibiao: no two ceremonies less than 30 whole minutes apart, and at
// most `limitPerHalfDay` in the morning and in the afternoon. A ceremony at 12 o'clock counts
// against both halves. Tentative ("预定") bookings do not count.
class HostScheduleCheck {
public:
    static constexpr int CatalogueLimit = 2; // the catalogue and order entry allow two per half day

    explicit HostScheduleCheck(TDataModule1 &db, int limitPerHalfDay = CatalogueLimit)
        : m_db(db), m_limit(limitPerHalfDay)
    {
    }

    // Empty when the host may be booked, otherwise the refusal the user is shown. A time that
    // cannot be read (stored or requested) or a failed query ends the check with acceptance:
    // the booking is never blocked by data the check cannot judge.
    QString check(const QString &host, const QDate &weddingDate, const QString &ceremonyTimeText) const;

    // Keeps every other workstation from booking these hosts on that day until the enclosing
    // write transaction ends. Taken before the first check(), it makes the check and the booking
    // that follows it one step.
    Status holdDay(const QStringList &hosts, const QDate &weddingDate) const;

    static const QString HalfHourClash;
    static const QString MorningFull;
    static const QString AfternoonFull;

private:
    TDataModule1 &m_db;
    int m_limit;
};

// "9:30", "09:30" and "09:30:00" all read; anything else gives an invalid time.
QTime readTimeText(const QString &text);
