#pragma once

#include "data/Result.h"

#include <QList>
#include <QString>

class Clock;
class TDataModule1;
struct MsgSetSwitches;

// What a notice tells the staff about; the number is the notice kind the notice window keeps.
enum class NoticeKind {
    NewOrders = 1,      // effective orders nobody has looked at yet
    OverStock = 2,      // stock items above their upper limit
    Shortage = 3,       // stock items below their lower limit
    TodaysWeddings = 5, // effective orders whose wedding is today
    ModifiedOrders = 6, // effective orders changed since they were processed
    OverdueOrders = 7,  // past weddings whose orders nobody opened: the lost-order sweep will take them
};

// The background checks run once shortly after logon, and what acknowledging their notices
// writes. Every statement reads or writes the whole database, every shop included, as the
// lost-order sweep does.
class Reminders {
public:
    Reminders(TDataModule1 &db, const Clock &clock);

    // The checks a user gets, in the order they run: none for an ordinary user (role "0"), else
    // one per switch that is on.
    static QList<NoticeKind> checksFor(const QString &userRole, const MsgSetSwitches &switches);

    // The notice's one line of text ("您有新的生效定单" ...) and its kind as the window keeps it ("1" ...).
    static QString noticeText(NoticeKind kind);
    static QString kindText(NoticeKind kind) { return QString::number(int(kind)); }
    // The msgset.ini key of the switch that turns the check on ("neworder" ...).
    static QString switchKey(NoticeKind kind);

    // Whether the check finds anything. A failed statement is logged and returned as an error;
    // callers show no notice then.
    Result<bool> finds(NoticeKind kind) const;

    // Marks what the notice was about as seen, in one transaction: new orders (every effective
    // order viewed), modified orders (every modified order effective again and viewed), today's
    // weddings (today's effective and modified orders so). Stock and overdue notices write
    // nothing. A failure rolls everything back and carries "数据处理错误，请重试".
    Status acknowledge(NoticeKind kind) const;

private:
    TDataModule1 &m_db;
    const Clock &m_clock;
};
