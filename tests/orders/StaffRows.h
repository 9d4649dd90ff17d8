#pragma once

#include "DbRows.h"

#include "data/RowEditor.h"

#include <QDate>
#include <QTest>

// Staff records and assignments the staff tests start from, written directly.

// A person of the staff table (renyuanbiao); a null `fee` leaves 佣金 null.
inline void addStaff(TDataModule1 &db, const QString &position, const QString &name, const QVariant &fee = 300,
                     const QString &contact = QString(), const QString &address = QString(),
                     const QString &appraisal = QString())
{
    RowEditor row = RowEditor::append(db, u"renyuanbiao"_s);
    row.set(u"职务"_s, position).set(u"姓名"_s, name).set(u"联系方式"_s, contact);
    row.set(u"地址"_s, address).set(u"特征评价"_s, appraisal);
    if (!fee.isNull())
        row.set(u"佣金"_s, fee);
    const Status posted = row.post();
    if (!posted)
        qFatal("cannot add a staff record: %s", qPrintable(posted.error().detail));
}

// An assignment row (renyuanfenpeibiao) as an earlier assignment left it.
struct AssignmentRow {
    qint64 orderNo = 0;
    QString position;
    QString name;
    QDate day;
    QString time; // HH:mm:ss
    QString remark{};
    QString fee = u"100"_s;
};
inline void addAssignment(TDataModule1 &db, const AssignmentRow &a)
{
    const Status posted = RowEditor::append(db, u"renyuanfenpeibiao"_s)
                              .set(u"定单号"_s, a.orderNo)
                              .set(u"职务"_s, a.position)
                              .set(u"姓名"_s, a.name)
                              .set(u"工作日期"_s, a.day)
                              .set(u"工作时间"_s, a.time)
                              .set(u"备注"_s, a.remark)
                              .set(u"费用"_s, a.fee)
                              .post();
    if (!posted)
        qFatal("cannot add an assignment: %s", qPrintable(posted.error().detail));
}

// An expense line of an order (dingdanzhichufeiyongbiao).
inline void addExpense(TDataModule1 &db, qint64 orderNo, const QString &kind, const QString &category,
                       const QString &name)
{
    const Status posted = RowEditor::append(db, u"dingdanzhichufeiyongbiao"_s)
                              .set(u"定单号"_s, orderNo)
                              .set(u"支出类别"_s, kind)
                              .set(u"分类"_s, category)
                              .set(u"名称"_s, name)
                              .post();
    if (!posted)
        qFatal("cannot add an expense line: %s", qPrintable(posted.error().detail));
}

// Every row of the tables an assignment writes, in a fixed order, to show that nothing changed.
inline QString staffSnapshot(TDataModule1 &db)
{
    QStringList lines;
    for (const QString &sql : {u"select * from dingdanbiao order by 定单号"_s,
                               u"select * from renyuanfenpeibiao order by 定单号, 职务, 姓名, 工作时间, 备注"_s,
                               u"select * from dingdanzhichufeiyongbiao order by 定单号, 支出类别, 分类, 名称"_s}) {
        for (const Row &row : rows(db, sql)) {
            QStringList fields;
            for (auto it = row.begin(); it != row.end(); ++it)
                fields << it.key() + u'=' + it.value().toString();
            lines << fields.join(u',');
        }
    }
    return lines.join(u'\n');
}
