#pragma once

#include "DbRows.h"
#include "RowBuilders.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

// The assignments the staff-fee tests start from: unless a test says otherwise, a locked job at 10:00
// for 300, with a contact.
inline const AssignmentRow Assigned{
    .contact = u"13800000000"_s, .fee = 300, .time = QTime(10, 0), .remark = u"Lock!"_s};

// Every assignment as "定单号|姓名|状态" (null state as ""), by order and name.
inline QStringList assignmentStates(TDataModule1 &db)
{
    QStringList out;
    for (const Row &row : rows(db, u"select 定单号, 姓名, 状态 from renyuanfenpeibiao order by 定单号, 姓名"_s))
        out << row.value(u"定单号"_s).toString() + u'|' + row.value(u"姓名"_s).toString() + u'|'
                   + row.value(u"状态"_s).toString();
    return out;
}

// Every column of every assignment, to show that an action wrote nothing.
inline QString assignmentSnapshot(TDataModule1 &db)
{
    return snapshot(db, {u"select * from renyuanfenpeibiao order by 定单号, 姓名, 职务"_s});
}
