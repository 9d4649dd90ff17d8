#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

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

// The main window's clock panel: "当前日期：2026-12-13 09:30:00  星期日".
inline QString statusClockText(const QDateTime &now)
{
    static const char16_t *const weekdays[] = {u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六", u"星期日"};
    return QStringLiteral("当前日期：") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("  ")
        + QString::fromUtf16(weekdays[now.date().dayOfWeek() - 1]);
}
