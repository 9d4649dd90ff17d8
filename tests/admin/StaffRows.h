#pragma once

#include "DbRows.h"
#include "TestDatabase.h"

#include "data/Query.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// Every staff row as "姓名|职务|联系方式|佣金|特征评价|地址", in a fixed order.
inline QStringList staffRows(TDataModule1 &db)
{
    QStringList out;
    for (const Row &row : rows(db, u"select * from renyuanbiao order by 职务, 姓名, 联系方式"_s))
        out << QStringList{row[u"姓名"_s].toString(), row[u"职务"_s].toString(),     row[u"联系方式"_s].toString(),
                           row[u"佣金"_s].toString(), row[u"特征评价"_s].toString(), row[u"地址"_s].toString()}
                   .join(u'|');
    return out;
}

// The company rows as "公司名称|公司地址|联系人|电话".
inline QStringList companyRows(TDataModule1 &db)
{
    QStringList out;
    for (const Row &row : rows(db, u"select * from companyinfo order by 公司名称"_s))
        out << QStringList{row[u"公司名称"_s].toString(), row[u"公司地址"_s].toString(), row[u"联系人"_s].toString(),
                           row[u"电话"_s].toString()}
                   .join(u'|');
    return out;
}

// Makes the database refuse `event` ("insert" or "delete") on `table` for the rows `when` picks (a
// condition on new. or old.), as a full disk or a lost server would. False when it cannot.
inline bool refuse(TestDatabase &fixture, const QString &event, const QString &table, const QString &when = u"true"_s)
{
    TDataModule1 &db = fixture.db();
    if (fixture.isPostgres())
        return execute(db, u"create function refuse() returns trigger language plpgsql as $$ begin if "_s + when
                               + u" then raise exception 'refused'; end if; if tg_op = 'DELETE' then return old; "
                                 u"end if; return new; end $$"_s)
               && execute(db, u"create trigger refuse before "_s + event + u" on "_s + table
                                  + u" for each row execute function refuse()"_s);
    return execute(db, u"create trigger refuse before "_s + event + u" on "_s + table + u" for each row when "_s + when
                           + u" begin select raise(abort, 'refused'); end"_s);
}
