#pragma once

#include "DbRows.h"

#include "data/RowEditor.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTime>

// Staff and their assignments to orders, for the staff-fee tests, and the states read back.

// A staff member (renyuanbiao).
inline void addStaff(TDataModule1 &db, const QVariant &position, const QVariant &name)
{
    QVERIFY(RowEditor::append(db, u"renyuanbiao"_s).set(u"职务"_s, position).set(u"姓名"_s, name).post());
}

// An assignment of a staff member to an order (renyuanfenpeibiao). `state` unset writes null.
struct AssignmentRow {
    QVariant orderNo;
    QString position;
    QString name;
    QVariant fee = 300;
    QDate date{2026, 5, 1};
    QVariant state{};
};

inline void addAssignment(TDataModule1 &db, const AssignmentRow &row)
{
    RowEditor editor = RowEditor::append(db, u"renyuanfenpeibiao"_s);
    editor.set(u"定单号"_s, row.orderNo)
        .set(u"职务"_s, row.position)
        .set(u"姓名"_s, row.name)
        .set(u"费用"_s, row.fee)
        .set(u"工作日期"_s, row.date)
        .set(u"工作时间"_s, QTime(10, 0))
        .set(u"联系方式"_s, u"13800000000"_s)
        .set(u"备注"_s, u"Lock!"_s);
    if (!row.state.isNull())
        editor.set(u"状态"_s, row.state);
    QVERIFY(editor.post());
}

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
    QStringList lines;
    for (const Row &row : rows(db, u"select * from renyuanfenpeibiao order by 定单号, 姓名, 职务"_s)) {
        QStringList fields;
        for (auto it = row.begin(); it != row.end(); ++it)
            fields << it.key() + u'=' + it.value().toString();
        lines << fields.join(u',');
    }
    return lines.join(u'\n');
}
