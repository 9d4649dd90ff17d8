/*
 * Lists staff assignments from renyuanfenpeibiao in the shared qryyongjin dataset, filtered by
 * position and part of a name, and gives pickers the distinct positions and names from
 * renyuanbiao. A caller searches, reads a listed row back with assignmentAt and settles by that
 * row's order number. settleOrder marks every assignment of the order paid in one transaction, not
 * just the chosen row.
 */
#include "StaffFees.h"

#include "data/DateValue.h"
#include "data/Failure.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"
#include "data/Where.h"

using namespace Qt::StringLiterals;

namespace {

// The list's columns, in the order the grid shows them.
const QString ListColumns = u"工作日期,定单号,职务,姓名,费用,联系方式,地址,特征评价,备注,状态"_s;

// The texts of the first column, top to bottom.
Result<QStringList> firstColumn(Query &query)
{
    // The query runs here, so callers only prepare and bind it.
    if (!query.exec())
        return databaseFailure(query.errorText());
    QStringList out;
    for (const QSqlRecord &row : query.rows())
        out << Query::textOf(row.value(0));
    return out;
}

} // namespace

const QString StaffFees::Paid = u"已结款"_s;
const QString StaffFees::Settled = u"结款信息提交成功"_s;
const QString StaffFees::OrderGone = u"该定单已没有人员分配记录（可能已被删除），结款信息未提交，请重新查询"_s;

StaffFees::StaffFees(TDataModule1 &db)
    : m_db(db)
{
}

Result<QStringList> StaffFees::positions()
{
    // Null and empty positions are left out, so the picker shows no blank entry.
    Query query(m_db, u"select distinct 职务 from renyuanbiao where 职务 is not null and 职务 <> '' order by 职务"_s);
    return firstColumn(query);
}

Result<QStringList> StaffFees::names(const QString &position)
{
    Query query(m_db, u"select distinct 姓名 from renyuanbiao where 职务 = :position "
                      u"and 姓名 is not null and 姓名 <> '' order by 姓名"_s);
    query.bind(u"position"_s, position);
    return firstColumn(query);
}

SharedDataset *StaffFees::dataset() { return m_db.dataset(u"qryyongjin"_s); }

Status StaffFees::search(const QString &position, const QString &typedName)
{
    Where where(m_db.dialect());
    where.containsNoCase(u"姓名"_s, typedName.trimmed()).equals(u"职务"_s, position);
    SharedDataset *list = dataset();
    if (!list->open(u"select "_s + ListColumns + u" from renyuanfenpeibiao "_s + where.text()
                        + u" order by 工作日期, 定单号"_s,
                    where.bindings()))
        return databaseFailure(list->errorText());
    return {};
}

// The state is trimmed first, so a state with surrounding blanks still counts as paid.
bool StaffFees::Assignment::payable() const { return state.trimmed() != Paid; }

std::optional<StaffFees::Assignment> StaffFees::assignmentAt(int row)
{
    SharedDataset *list = dataset();
    // A row outside the list gives no assignment.
    if (!list->hasRow(row))
        return std::nullopt;
    Assignment assignment;
    // A null order number or fee is not assigned, so the field keeps its default.
    if (const QVariant orderNo = list->value(row, u"定单号"_s); !orderNo.isNull())
        assignment.orderNo = orderNo.toLongLong();
    assignment.position = Query::textOf(list->value(row, u"职务"_s));
    assignment.name = Query::textOf(list->value(row, u"姓名"_s));
    if (const QVariant fee = list->value(row, u"费用"_s); !fee.isNull())
        assignment.fee = Money::fromNumber(fee);
    assignment.workDate = dateOfValue(list->value(row, u"工作日期"_s));
    assignment.state = Query::textOf(list->value(row, u"状态"_s));
    return assignment;
}

Result<int> StaffFees::settleOrder(std::optional<qint64> orderNo)
{
    if (!orderNo)
        return Error{OrderGone, u"settling an assignment without an order number"_s, ErrorKind::Refused};
    Transaction transaction(m_db);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    Query settle(m_db, u"update renyuanfenpeibiao set 状态 = :paid where 定单号 = :orderNo"_s);
    if (!settle.bind(u"paid"_s, Paid).bind(u"orderNo"_s, *orderNo).exec())
        return databaseFailure(settle.errorText());
    // The order and its staff were deleted on another workstation since the list was read.
    if (settle.rowsAffected() <= 0)
        return Error{OrderGone, u"no assignment of order "_s + QString::number(*orderNo), ErrorKind::Refused};
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());
    // The count of assignments marked, for example 3 for an order with three staff.
    return settle.rowsAffected();
}
