#pragma once

#include "DbRows.h"
#include "RowBuilders.h"

#include <QStringList>

// The assignments the staff tests start from: unless a test says otherwise, for 100 and
// without a remark.
inline const AssignmentRow Earlier{.fee = u"100"_s};

// Every row of the tables an assignment writes, in a fixed order, to show that nothing changed.
inline QString staffSnapshot(TDataModule1 &db)
{
    return snapshot(db, {u"select * from dingdanbiao order by 定单号"_s,
                         u"select * from renyuanfenpeibiao order by 定单号, 职务, 姓名, 工作时间, 备注"_s,
                         u"select * from dingdanzhichufeiyongbiao order by 定单号, 支出类别, 分类, 名称"_s});
}
