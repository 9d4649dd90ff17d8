/*
 * Reads staff, positions and assignments of an order, and writes assignments together with their
 * expense lines. The pickers call positions(), then names() for a position, then person() for a
 * name. assign() and remove() each work inside one write transaction; after commit they reload the
 * shared list dataset through showAll() and return total(). Photographer positions get two more
 * rules: names() drops anyone working too near the ceremony, and assign() takes a check lock and
 * counts existing rows before appending. Whether an assignment is locked is carried only in the
 * text of its remark, which assign() writes and remove() reads.
 */
#include "StaffAssignment.h"

#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"
#include "orders/EffectiveOrderList.h"
#include "orders/EffectiveOrderService.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

// Matched anywhere in a position and regardless of case, so a position such as "照相师" counts as a
// photographer.
const QString StaffAssignment::PhotographerWord = u"照相"_s;
// isLocked() tests the start of a remark against this, case-sensitively. LockMark begins with it,
// so every remark written for an administrator is recognised, and so is any remark that starts
// with these four letters.
const QString StaffAssignment::LockWord = u"Lock"_s;
const QString StaffAssignment::LockMark = u"Lock!"_s;
const QString StaffAssignment::Expense = u"人员支出"_s;
const QString StaffAssignment::NoOrder = u"数据处理错误"_s;
const QString StaffAssignment::NoName = u"请先选择工作人员的姓名"_s;
const QString StaffAssignment::NoRow = u"请先在列表中选择要删除的人员"_s;
const QString StaffAssignment::FeeInvalid = u"费用必须是不小于0的数字，请重新填写。"_s;
const QString StaffAssignment::PhotographerTwice = u"该照相人员已分配到本定单，同一定单不能重复分配同一照相人员。"_s;
const QString StaffAssignment::Locked = u"该信息为总店录入分配，记录被锁定，您没有权限对其操作！"_s;

StaffAssignment::StaffAssignment(TDataModule1 &db)
    : m_db(db)
{
}

SharedDataset *StaffAssignment::dataset() { return m_db.dataset(datasetName()); }

bool StaffAssignment::isPhotographer(const QString &position)
{
    return position.contains(PhotographerWord, Qt::CaseInsensitive);
}

bool StaffAssignment::isLocked(const QString &remark) { return remark.startsWith(LockWord); }

// secsTo gives signed seconds from a to b, so the absolute value makes the argument order
// irrelevant, and integer division drops partial minutes. Example: 10:00 and 12:29:59 are 8999
// seconds apart, which gives 149.
int StaffAssignment::minutesApart(const QTime &a, const QTime &b)
{
    // A missing time counts as midnight.
    const QTime midnight(0, 0);
    return std::abs((a.isValid() ? a : midnight).secsTo(b.isValid() ? b : midnight)) / 60;
}

// An empty staff table gives an empty list, not an error.
Result<QStringList> StaffAssignment::positions()
{
    Query staff(m_db, u"select distinct 职务 from renyuanbiao order by 职务"_s);
    if (!staff.exec())
        return databaseFailure(staff.errorText());
    QStringList positions;
    for (bool more = staff.first(); more; more = staff.next())
        positions << staff.text(u"职务"_s);
    return positions;
}

// For a plain position the distinct names are returned as read. For a photographer the order's
// wedding date and ceremony time are read, then one more query runs per name. A name with no work
// that day is kept. An order with no row gives the unfiltered list.
Result<QStringList> StaffAssignment::names(qint64 orderNo, const QString &position)
{
    Query staff(m_db, u"select distinct 姓名 from renyuanbiao where 职务=:position order by 姓名"_s);
    staff.bind(u"position"_s, position);
    if (!staff.exec())
        return databaseFailure(staff.errorText());
    QStringList names;
    for (bool more = staff.first(); more; more = staff.next())
        names << staff.text(u"姓名"_s);
    if (!isPhotographer(position))
        return names;

    Query order(m_db, u"select 婚礼日期, 典礼时间 from dingdanbiao where 定单号=:orderNo"_s);
    order.bind(u"orderNo"_s, orderNo);
    if (!order.exec())
        return databaseFailure(order.errorText());
    if (!order.first())
        return names;
    const QDate wedding = order.date(u"婚礼日期"_s);
    const QTime ceremony = order.time(u"典礼时间"_s);
    // Only the person's first assignment of the day in this position counts, taken in storage
    // order so that it is the same row every time.
    const QString firstWork = u"select 工作时间 from renyuanfenpeibiao where 职务=:position and 姓名=:name and "
                              "工作日期=:day order by "_s
                              + m_db.dialect().storageOrder();
    QStringList free;
    for (const QString &name : std::as_const(names)) {
        Query work(m_db, firstWork);
        work.bind(u"position"_s, position).bind(u"name"_s, name).bind(u"day"_s, wedding);
        if (!work.exec())
            return databaseFailure(work.errorText());
        // Example with the 180-minute limit and a 10:00 ceremony: a first job at 12:30 is 150
        // minutes away, so the name is skipped. A first job at 13:00 is exactly 180 minutes away,
        // which is not below the limit, so the name stays.
        if (work.first() && minutesApart(work.time(u"工作时间"_s), ceremony) < PhotographerMinutes)
            continue;
        free << name;
    }
    return free;
}

// The query is distinct over four columns, so several differing staff rows may match; only the
// first one fills the result. With no row the Person keeps its defaults, and a null 佣金 leaves the
// fee at its "0" default.
Result<StaffAssignment::Person> StaffAssignment::person(const QString &position, const QString &name)
{
    Query staff(m_db, u"select distinct 联系方式,佣金,特征评价,地址 from renyuanbiao where 职务=:position and "
                      "姓名=:name"_s);
    staff.bind(u"position"_s, position).bind(u"name"_s, name);
    if (!staff.exec())
        return databaseFailure(staff.errorText());
    Person person;
    if (staff.first()) {
        person.contact = staff.text(u"联系方式"_s);
        person.address = staff.text(u"地址"_s);
        person.appraisal = staff.text(u"特征评价"_s);
        if (!staff.isNull(u"佣金"_s))
            person.fee = staff.text(u"佣金"_s);
    }
    return person;
}

// Blank or space-only text is a zero fee. An unparsable text and a negative amount give the same
// FeeInvalid input error.
Result<Money> StaffAssignment::parseFee(const QString &text)
{
    if (text.trimmed().isEmpty())
        return Money();
    const std::optional<Money> fee = Money::parse(text);
    if (!fee || *fee < Money())
        return Error{FeeInvalid, u"fee not an amount of 0 or more: "_s + text, ErrorKind::Input};
    return *fee;
}

// The input checks run before any transaction opens: an order number above zero, a non-blank name
// and a fee that is not negative. Every later failure returns before commit(). The order is held
// first and its row read; the photographer checks follow; then the assignment row, the expense
// line and the state update, in that order.
Result<Money> StaffAssignment::assign(const Request &request)
{
    if (request.orderNo <= 0)
        return Error{NoOrder, u"no order number: %1"_s.arg(request.orderNo), ErrorKind::Input};
    if (request.name.trimmed().isEmpty())
        return Error{NoName, u"no name chosen"_s, ErrorKind::Input};
    if (request.fee < Money())
        return Error{FeeInvalid, u"negative fee: "_s + request.fee.toString(), ErrorKind::Input};

    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());

    if (const Status held = EffectiveOrderList::holdOrder(m_db, request.orderNo); !held)
        return held.error();
    // The order gives the working date and time and the shop of the expense line.
    Query order(m_db, u"select 婚礼日期, 典礼时间, 门店编号 from dingdanbiao where 定单号=:orderNo"_s);
    order.bind(u"orderNo"_s, request.orderNo);
    if (!order.exec())
        return databaseFailure(order.errorText());
    if (!order.first())
        return Error{EffectiveOrderService::OrderGone, u"order %1 has no row"_s.arg(request.orderNo),
                     ErrorKind::Refused};

    if (isPhotographer(request.position)) {
        // Held until the end of the write, so two workstations never both assign the photographer.
        const Status locked = lockChecked(
            m_db,
            {SqlDialect::checkLockKey(u"staff"_s, {QString::number(request.orderNo), request.position, request.name})});
        if (!locked)
            return locked.error();
        // The count runs while the lock is held. Any existing row of this photographer on this
        // order refuses the request.
        Query twice(m_db, u"select count(*) as n from renyuanfenpeibiao where 定单号=:orderNo and 职务=:position "
                          "and 姓名=:name"_s);
        twice.bind(u"orderNo"_s, request.orderNo).bind(u"position"_s, request.position).bind(u"name"_s, request.name);
        if (!twice.exec() || !twice.first())
            return databaseFailure(twice.errorText());
        if (twice.integer(u"n"_s) > 0)
            return Error{PhotographerTwice, u"photographer already assigned: "_s + request.name, ErrorKind::Refused};
    }

    // 工作日期 and 工作时间 copy the order's wedding date and ceremony time, which are the values names()
    // compares against. An administrator's remark gets LockMark in front of it, so the remark
    // "late" is stored as "Lock!late".
    const Status assigned =
        RowEditor::append(m_db, u"renyuanfenpeibiao"_s)
            .set(u"定单号"_s, request.orderNo)
            .set(u"职务"_s, request.position)
            .set(u"姓名"_s, request.name)
            .set(u"联系方式"_s, request.contact)
            .set(u"地址"_s, request.address)
            .set(u"特征评价"_s, request.appraisal)
            .set(u"费用"_s, request.fee.sqlValue())
            .set(u"工作日期"_s, order.date(u"婚礼日期"_s))
            .set(u"工作时间"_s, order.time(u"典礼时间"_s))
            .set(u"备注"_s, QString((request.byAdministrator ? LockMark : QString()) + request.remark))
            .post();
    if (!assigned)
        return assigned.error();
    // The expense line is dated request.today, not the wedding date, and carries the order's shop
    // number. remove() finds it again by its 分类, 名称 and 支出类别.
    const Status expense = RowEditor::append(m_db, u"dingdanzhichufeiyongbiao"_s)
                               .set(u"定单号"_s, request.orderNo)
                               .set(u"支出类别"_s, Expense)
                               .set(u"分类"_s, request.position)
                               .set(u"名称"_s, request.name)
                               .set(u"金额"_s, request.fee.sqlValue())
                               .set(u"经办人"_s, QString())
                               .set(u"日期"_s, request.today)
                               .set(u"备注"_s, QString())
                               .set(u"门店编号"_s, order.text(u"门店编号"_s))
                               .post();
    if (!expense)
        return expense.error();
    if (!execute(m_db, u"update dingdanbiao set 定单状态=:state where 定单号=:orderNo"_s,
                 {{u"state"_s, OrderState::Effective}, {u"orderNo"_s, request.orderNo}}))
        return databaseFailure(u"order state not set"_s);
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());

    // The list and the total are read after commit, outside the transaction. The result of
    // showAll() is ignored here.
    showAll(request.orderNo);
    return total(request.orderNo);
}

// Rows are deleted by position, name and order number. Every assignment of that person in that
// position on the order goes, together with all of their staff expense lines, not only the clicked
// row. An administrator skips the lock check.
Result<Money> StaffAssignment::remove(qint64 orderNo, const Current &current, bool byAdministrator)
{
    if (current.isEmpty())
        return Error{NoRow, u"no assignment clicked"_s, ErrorKind::Input};
    // These three bindings serve the remark query, the assignment delete and, with the kind added,
    // the expense delete.
    const Bindings key{{u"position"_s, current.position}, {u"name"_s, current.name}, {u"orderNo"_s, orderNo}};

    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    if (!byAdministrator) {
        // Every row that would go is looked at: one locked row keeps them all.
        Query remarks(m_db, u"select 备注 from renyuanfenpeibiao where 定单号=:orderNo and 职务=:position and "
                            "姓名=:name"_s);
        for (const auto &[name, value] : key)
            remarks.bind(name, value);
        if (!remarks.exec())
            return databaseFailure(remarks.errorText());
        for (bool more = remarks.first(); more; more = remarks.next()) {
            if (isLocked(remarks.text(u"备注"_s)))
                return Error{Locked, u"locked assignment of "_s + current.name, ErrorKind::Refused};
        }
    }
    Bindings expenseKey = key;
    expenseKey << std::pair{u"kind"_s, QVariant(Expense)};
    // Expense lines are deleted before the assignments; a failure at either step returns before
    // commit().
    if (!execute(m_db,
                 u"delete from dingdanzhichufeiyongbiao where 分类=:position and 支出类别=:kind and 名称=:name and "
                 "定单号=:orderNo"_s,
                 expenseKey))
        return databaseFailure(u"staff expense lines not deleted"_s);
    if (!execute(m_db, u"delete from renyuanfenpeibiao where 职务=:position and 姓名=:name and 定单号=:orderNo"_s, key))
        return databaseFailure(u"assignments not deleted"_s);
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());

    showAll(orderNo);
    return total(orderNo);
}

// Rows are ordered by the dialect's storage order, the same ordering that names() uses, so they
// appear as they were stored.
bool StaffAssignment::showAll(qint64 orderNo)
{
    return dataset()->open(u"select 定单号,职务,姓名,联系方式,地址,特征评价,费用,工作日期,工作时间,备注 from "
                           "renyuanfenpeibiao where 定单号=:orderNo order by "_s
                               + m_db.dialect().storageOrder(),
                           {{u"orderNo"_s, orderNo}});
}

// A failing query, or one with no result row, is a database failure. Otherwise Money::fromNumber
// converts the sum.
Result<Money> StaffAssignment::total(qint64 orderNo)
{
    Query sum(m_db, u"select sum(费用) as hczj from renyuanfenpeibiao where 定单号=:orderNo"_s);
    sum.bind(u"orderNo"_s, orderNo);
    if (!sum.exec() || !sum.first())
        return databaseFailure(sum.errorText());
    return Money::fromNumber(sum.value(u"hczj"_s));
}

// A negative index, or one the dataset has no row for, gives an empty Current, which remove()
// refuses with NoRow.
StaffAssignment::Current StaffAssignment::rowAt(int index)
{
    SharedDataset *list = dataset();
    if (index < 0 || !list->hasRow(index))
        return {};
    return {Query::textOf(list->value(index, u"职务"_s)), Query::textOf(list->value(index, u"姓名"_s))};
}
