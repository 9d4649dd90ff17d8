#pragma once

#include "data/Query.h"
#include "data/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

class TDataModule1;

// The wedding calendar: the weddings of a month, and the people booked for the weddings of one
// day with how far each host's day is taken. Administrators see every shop's weddings, everyone
// else their own shop's. Reservations are listed (marked as such); lost orders ("过期": the day
// passed while nobody processed them) are left out.
class WeddingCalendar {
public:
    WeddingCalendar(TDataModule1 &db, QString shopId, bool isAdmin);

    struct Wedding {
        qint64 orderNo = 0;
        QDate day{};     // 婚礼日期
        QTime time{};    // 典礼时间; invalid when none was given
        QString groom{}; // 新郎
        QString bride{}; // 新娘
        QString hotel{}; // 预定酒店
        QString shop{};  // 门店编号
        QString state{}; // 定单状态
        bool isReservation() const;
    };

    // How much of a host's day the effective bookings take, all shops together.
    enum class HalfDayLoad { Free, OneLeft, Full };
    static QString loadText(HalfDayLoad load, bool morningFree);

    // One person booked for a wedding: a staff assignment (renyuanfenpeibiao), or a host booked
    // through the catalogue (zhuchibiao) whom no assignment of that order names already.
    struct Booked {
        qint64 orderNo = 0;
        QString position; // 职务; "主持人" for a host booking
        QString name;
        QString contact;
        QTime time; // 工作时间, or the booking's ceremony time
        bool isHost = false;
        // Hosts only: the day's effective bookings of this host by half day.
        HalfDayLoad load = HalfDayLoad::Free;
        bool morningFree = true;
        QString loadText() const;
    };

    // The first day of the six weeks the month of `anyDay` is shown in: the Monday on or before
    // its first day.
    static QDate firstShownDay(const QDate &anyDay);
    static constexpr int ShownDays = 42;

    // The weddings of the month of `anyDay`, by day, ceremony time and order number; a wedding
    // without a ceremony time comes last in its day on either backend.
    Result<QList<Wedding>> weddingsOfMonth(const QDate &anyDay);
    // The people booked for the weddings of `day` that this user sees, by the wedding's ceremony
    // time (none last), order number, position and name.
    Result<QList<Booked>> staffOfDay(const QDate &day);

    // The statements behind the two lists, with their parameters, to measure and explain them.
    struct Statement {
        QString sql;
        Bindings bindings;
    };
    Statement monthStatement(const QDate &anyDay) const;
    Statement staffStatement(const QDate &day) const;

private:
    TDataModule1 &m_db;
    QString m_shopId;
    bool m_isAdmin;
};
