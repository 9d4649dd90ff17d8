#pragma once

#include <QDate>
#include <QDateTime>

// Where "now" comes from, so reminders, expiry sweeps and "today" can be tested with a fixed time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
