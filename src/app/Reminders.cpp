/*
 * Turns each notice kind into database work: a one-row probe query that decides whether the notice
 * shows, and the update statements that acknowledging it runs. The Notices table fixes the order
 * of the checks and maps each kind to its MsgSetSwitches member, its msgset.ini key and its text;
 * checksFor, noticeText and switchKey all read that table. finds and acknowledge build statements
 * with today's date from the Clock, bind each named value onto a Query and turn a failed execution
 * into a database failure. acknowledge runs its updates inside one write Transaction.
 */
#include "Reminders.h"

#include "Clock.h"
#include "admin/Settings.h"
#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/SqlDialect.h"
#include "data/Transaction.h"

using namespace Qt::StringLiterals;

namespace {

// Every notice in the order the checks run: the switch that turns it on (and that switch's key
// in msgset.ini) and its one line of text.
struct Notice {
    NoticeKind kind;
    // A pointer to member, so checksFor can read each kind's switch through the table without
    // naming the fields.
    bool MsgSetSwitches::*switchedOn;
    const char16_t *key;
    const char16_t *text;
};
// checksFor returns kinds in this row order. field stops at the first row of a kind, so each kind
// appears once.
constexpr Notice Notices[] = {
    {NoticeKind::NewOrders, &MsgSetSwitches::newOrder, u"neworder", u"您有新的生效定单"},
    {NoticeKind::ModifiedOrders, &MsgSetSwitches::updateOrder, u"updateorder", u"您有修改的生效定单"},
    {NoticeKind::TodaysWeddings, &MsgSetSwitches::todayOrder, u"todayorder", u"今天有举行婚礼的客户"},
    {NoticeKind::Shortage, &MsgSetSwitches::goodsMore, u"goodsmore", u"库存有物品缺货"},
    {NoticeKind::OverStock, &MsgSetSwitches::goodsLess, u"goodsless", u"库存内有超储物品"},
    {NoticeKind::OverdueOrders, &MsgSetSwitches::overdueOrder, u"overdueorder", u"您有过期未查看的定单"},
};

// One field of the kind's row; empty for a kind the table does not have.
QString field(NoticeKind kind, const char16_t *Notice::*which)
{
    // which picks the column through a pointer to member. For example, field(NoticeKind::Shortage,
    // &Notice::key) walks past NewOrders, ModifiedOrders and TodaysWeddings and returns
    // "goodsmore".
    for (const Notice &notice : Notices) {
        if (notice.kind == kind)
            return QString::fromUtf16(notice.*which);
    }
    return {};
}

struct Statement {
    QString sql;
    Bindings bindings;
};

// One row is enough to raise a notice.
Statement findingStatement(NoticeKind kind, const QDate &today)
{
    // Converted once through SqlDialect and reused by both statements that compare 婚礼日期 with
    // today.
    const QVariant todayValue = SqlDialect::dateValue(today);
    switch (kind) {
    case NoticeKind::NewOrders:
        return {u"select 定单号 from dingdanbiao where 状态=:viewed and 定单状态=:state limit 1"_s,
                {{u"viewed"_s, ViewedState::Unviewed}, {u"state"_s, OrderState::Effective}}};
    case NoticeKind::ModifiedOrders:
        return {u"select 定单号 from dingdanbiao where 定单状态=:state limit 1"_s,
                {{u"state"_s, OrderState::Modified}}};
    case NoticeKind::TodaysWeddings:
        return {u"select 定单号 from dingdanbiao where 婚礼日期=:today and 定单状态=:state limit 1"_s,
                {{u"today"_s, todayValue}, {u"state"_s, OrderState::Effective}}};
    case NoticeKind::Shortage:
        return {u"select 物品名称 from kucunbiao where 数量<下限数量 limit 1"_s, {}};
    case NoticeKind::OverStock:
        return {u"select 物品名称 from kucunbiao where 数量>上限数量 limit 1"_s, {}};
    case NoticeKind::OverdueOrders:
        // Exactly the orders the lost-order sweep would change: a past wedding, still unviewed,
        // whatever the state but the lost one they already have.
        return {u"select 定单号 from dingdanbiao where 婚礼日期<:today and 状态=:viewed"
                " and (定单状态 is null or 定单状态<>:lost) limit 1"_s,
                {{u"today"_s, todayValue}, {u"viewed"_s, ViewedState::Unviewed}, {u"lost"_s, OrderState::Lost}}};
    }
    return {};
}

QList<Statement> acknowledgements(NoticeKind kind, const QDate &today)
{
    const Statement viewEffective{u"update dingdanbiao set 状态=:viewed where 定单状态=:state"_s,
                                  {{u"viewed"_s, ViewedState::Viewed}, {u"state"_s, OrderState::Effective}}};
    const Statement settleModified{u"update dingdanbiao set 状态=:viewed, 定单状态=:effective where 定单状态=:state"_s,
                                   {{u"viewed"_s, ViewedState::Viewed},
                                    {u"effective"_s, OrderState::Effective},
                                    {u"state"_s, OrderState::Modified}}};
    // Takes the statement by value, so narrowing a copy leaves viewEffective and settleModified as
    // they were. For example, viewEffective becomes "... where 定单状态=:state and 婚礼日期=:today" with a
    // third binding.
    const auto onlyToday = [&today](Statement statement) {
        statement.sql += u" and 婚礼日期=:today"_s;
        statement.bindings.append({u"today"_s, SqlDialect::dateValue(today)});
        return statement;
    };
    switch (kind) {
    case NoticeKind::NewOrders:
        return {viewEffective};
    case NoticeKind::ModifiedOrders:
        return {settleModified};
    case NoticeKind::TodaysWeddings:
        // Today's weddings get both updates, each limited to today's date: effective orders are
        // marked viewed, and modified orders are set back to effective and viewed.
        return {onlyToday(viewEffective), onlyToday(settleModified)};
    case NoticeKind::OverStock:
    case NoticeKind::Shortage:
    case NoticeKind::OverdueOrders:
        // No writes for these kinds: acknowledge then returns success without opening a
        // transaction.
        return {};
    }
    return {};
}

} // namespace

Reminders::Reminders(TDataModule1 &db, const Clock &clock)
    : m_db(db)
    , m_clock(clock)
{
}

QList<NoticeKind> Reminders::checksFor(const QString &userRole, const MsgSetSwitches &switches)
{
    // Role "0" gets no checks, whatever its switches say.
    if (userRole == u"0"_s)
        return {};
    QList<NoticeKind> checks;
    for (const Notice &notice : Notices) {
        if (switches.*notice.switchedOn)
            checks << notice.kind;
    }
    return checks;
}

QString Reminders::noticeText(NoticeKind kind) { return field(kind, &Notice::text); }

QString Reminders::switchKey(NoticeKind kind) { return field(kind, &Notice::key); }

Result<bool> Reminders::finds(NoticeKind kind) const
{
    const Statement statement = findingStatement(kind, m_clock.today());
    Query query(m_db, statement.sql);
    for (const auto &[name, value] : statement.bindings)
        query.bind(name, value);
    if (!query.exec())
        return databaseFailure(query.errorText());
    // Every probe ends in "limit 1", so the count is 0 or 1 and one row is enough.
    return query.recordCount() > 0;
}

Status Reminders::acknowledge(NoticeKind kind) const
{
    const QList<Statement> statements = acknowledgements(kind, m_clock.today());
    // An empty list (stock and overdue notices) succeeds at once, touching no transaction.
    if (statements.isEmpty())
        return {};
    // Both of today's updates in one transaction: a failure of the second undoes the first too.
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    for (const Statement &statement : statements) {
        Query update(m_db, statement.sql);
        for (const auto &[name, value] : statement.bindings)
            update.bind(name, value);
        // Stops at the first failing update and returns its error text; the statements after it
        // are not run and commit is not reached.
        if (!update.exec())
            return databaseFailure(update.errorText());
    }
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());
    return {};
}
