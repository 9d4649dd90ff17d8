/*
 * Decides whether a host may take one more ceremony. holdDay builds one lock key per host from
 * "host", the host name and the ISO date, and hands them to lockChecked. check first reads the
 * times of the host's effective bookings that day and refuses a requested time less than 30 whole
 * minutes from any of them. It then sums the morning and afternoon counts of those bookings and
 * compares each sum with m_limit. readTimeText parses the time texts for both steps.
 */
#include "HostScheduleCheck.h"

#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/SqlDialect.h"
#include "data/Transaction.h"

#include <QTime>

#include <cstdlib>

using namespace Qt::StringLiterals;

const QString HostScheduleCheck::HalfHourClash = u"该主持人在预定典礼时间的半小时内有其他档期，请选择其他时间或其他主持人"_s;
const QString HostScheduleCheck::MorningFull = u"该主持人上午档期已经排满，请选择其他时间或其他主持人"_s;
const QString HostScheduleCheck::AfternoonFull = u"该主持人下午档期已经排满，请选择其他时间或其他主持人"_s;

QTime readTimeText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The formats are tried in order and the first valid one wins: "9:30" fails the first three
    // and is read by "H:mm".
    for (const QString &format : {u"HH:mm:ss"_s, u"H:mm:ss"_s, u"HH:mm"_s, u"H:mm"_s}) {
        const QTime time = QTime::fromString(trimmed, format);
        if (time.isValid())
            return time;
    }
    return {};
}

Status HostScheduleCheck::holdDay(const QStringList &hosts, const QDate &weddingDate) const
{
    QList<qint64> keys;
    for (const QString &host : hosts)
        keys << SqlDialect::checkLockKey(u"host"_s, {host, weddingDate.toString(Qt::ISODate)});
    return lockChecked(m_db, keys);
}

QString HostScheduleCheck::check(const QString &host, const QDate &weddingDate, const QString &ceremonyTimeText) const
{
    const QTime requested = readTimeText(ceremonyTimeText);
    if (!requested.isValid())
        return {};

    Query bookings(m_db, u"select 典礼时间  from zhuchibiao where 名称=:name and 婚礼日期=:weddingDate and 状态=:state"_s);
    bookings.bind(u"name"_s, host).bind(u"weddingDate"_s, weddingDate).bind(u"state"_s, BookingState::Effective);
    if (!bookings.exec())
        return {};
    for (const QSqlRecord &row : bookings.rows()) {
        const QTime booked = readTimeText(Query::textOf(row.value(0)));
        // A stored time that cannot be read ends the whole check, even when a later row would
        // clash.
        if (!booked.isValid())
            return {};
        // secsTo is signed, so abs() lets both directions count, and the integer division
        // truncates: 29 min 59 s gives 29 (a clash), while exactly 30 min passes.
        const int minutesApart = std::abs(booked.secsTo(requested)) / 60;
        if (minutesApart < 30)
            return HalfHourClash;
    }

    Query halves(m_db, u"select sum(上午场数)  as swcs,  sum(下午场数) as xwcs  from zhuchibiao "
                        "where 名称=:name and 婚礼日期=:weddingDate and 状态=:state"_s);
    halves.bind(u"name"_s, host).bind(u"weddingDate"_s, weddingDate).bind(u"state"_s, BookingState::Effective);
    if (!halves.exec() || !halves.first())
        return {};
    // A time checked against both halves is tested against the morning first, so when both halves
    // are full the morning refusal is the one returned.
    if (HalfDaySlot::checkedAgainstMorning(requested) && halves.number(u"swcs"_s) >= m_limit)
        return MorningFull;
    if (HalfDaySlot::checkedAgainstAfternoon(requested) && halves.number(u"xwcs"_s) >= m_limit)
        return AfternoonFull;
    return {};
}
