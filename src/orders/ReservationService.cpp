/*
 * Serves the reservation follow-up window: it lists reservation orders, opens one with its lines
 * and sums, and changes it through cancelling a line, deleting it, or confirming it into an
 * effective order. Every write runs in its own write transaction that first calls
 * holdStillReserved. That call holds the order and re-reads its state, so a reservation confirmed
 * or deleted elsewhere is refused with NoLongerReserved. Line totals and line removal go through
 * the OrderLines member, which reports its failures with the Failed text. Box texts are parsed by
 * readBoxes before any write, so a non-numeric box stops the action with its own message and no
 * write.
 */
#include "ReservationService.h"

#include "EffectiveOrderList.h"
#include "EffectiveOrderRows.h"

#include "app/Clock.h"
#include "catalogue/HostScheduleCheck.h"
#include "catalogue/OrderAmounts.h"
#include "data/Failure.h"
#include "data/Number.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/SqlDialect.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"
#include "data/Where.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using OrderState::Reserved;

// The fixed column list of the orders grid, ending in a space so the WHERE text from Where can be
// appended directly.
const QString OrderColumns =
    u"select 婚礼日期,典礼时间,新郎,新郎电话,新娘,新娘电话,定单日期,签单金额,定金,门店编号,定单号,定单状态,状态 "
    "from dingdanbiao "_s;

} // namespace

const QString ReservationService::Failed = DataProcessingError;
const QString ReservationService::NoOrderOpen = u"数据处理错误"_s;
const QString ReservationService::NoDeposit = u"交预定金后可以确认定单，请输入预定金金额！"_s;
const QString ReservationService::Confirmed = u"定单录入完毕，您可以在生效单管理模块对定单信息再次修改。"_s;
const QString ReservationService::NoLongerReserved =
    u"该定单已不是预定定单（可能已在其他电脑上确认或删除），请重新查询。"_s;
const QString ReservationService::SignedAmountNotNumber = u"签单金额必须是数字，请重新填写签单金额。"_s;
const QString ReservationService::DepositNotNumber = u"定金必须是数字，请重新填写定金。"_s;
const QString ReservationService::DiscountRateNotNumber = u"会场折扣必须是数字，请重新填写会场折扣。"_s;
const QString ReservationService::RunningTotalNotNumber = u"费用总计必须是数字，请重新打开定单。"_s;

// m_lines receives Failed, so failures inside OrderLines reach the window with the same text as
// this class's own database failures.
ReservationService::ReservationService(TDataModule1 &db, QString shopId, bool isAdmin, const Clock &clock)
    : m_db(db)
    , m_shopId(std::move(shopId))
    , m_isAdmin(isAdmin)
    , m_clock(clock)
    , m_lines(db, Failed)
{
}

SharedDataset *ReservationService::ordersDataset() { return m_db.dataset(ordersDatasetName()); }

SharedDataset *ReservationService::linesDataset() { return m_db.dataset(linesDatasetName()); }

Result<QStringList> ReservationService::shops()
{
    // Each row's first column is read as text, in ascending shop-number order.
    Query query(m_db, u"select 门店编号  from fendianbiao  order by 门店编号"_s);
    if (!query.exec())
        return databaseFailure(Failed, query.errorText());
    QStringList numbers;
    for (const QSqlRecord &row : query.rows())
        numbers << Query::textOf(row.value(0));
    return numbers;
}

ReservationService::Criterion ReservationService::effectiveCriterion(Criterion wanted) const
{
    // A non-administrator asking for every reservation is narrowed to their shop, and an
    // administrator asking for the shop gets every reservation; the other criteria pass through
    // unchanged.
    if (!m_isAdmin && wanted == Criterion::AllReservations)
        return Criterion::Shop;
    if (m_isAdmin && wanted == Criterion::Shop)
        return Criterion::AllReservations;
    return wanted;
}

std::pair<QString, Bindings> ReservationService::searchStatement(const Search &search) const
{
    Where where(m_db.dialect());
    // Shop and AllReservations add no condition of their own; the shop limit comes only from
    // ownShopUnlessAdmin below.
    switch (effectiveCriterion(search.criterion)) {
    case Criterion::Shop:
    case Criterion::AllReservations:
        break;
    case Criterion::OrderNo:
        where.equals(u"定单号"_s, search.orderNo);
        break;
    case Criterion::WeddingDates:
        where.dateRange(u"婚礼日期"_s, search.from, search.to);
        break;
    case Criterion::GroomName:
    case Criterion::BrideName:
        where.containsNoCase(search.criterion == Criterion::GroomName ? u"新郎"_s : u"新娘"_s, search.name.trimmed());
        break;
    }
    where.equals(u"定单状态"_s, Reserved).ownShopUnlessAdmin(u"门店编号"_s, m_shopId, m_isAdmin);
    return {OrderColumns + where.text() + u" order by 婚礼日期, 定单号"_s, where.bindings()};
}

Status ReservationService::search(const Search &search)
{
    const auto [sql, bindings] = searchStatement(search);
    const bool found = ordersDataset()->open(sql, bindings);
    // The lines grid follows the current order, and a search leaves no order open.
    loadLines(LinesSql::Browse, 0);
    if (!found)
        return databaseFailure(Failed, ordersDataset()->errorText());
    return {};
}

QString ReservationService::linesSql(LinesSql which)
{
    using Columns = OrderLines::Columns;
    switch (which) {
    case LinesSql::Browse:
        return OrderLines::selectSql(Columns::Reservation, OrderLines::Order::ByLineNo);
    case LinesSql::AfterCancel:
        return OrderLines::selectSql(Columns::LineNoFirst, OrderLines::Order::ByLineNo);
    case LinesSql::WithDateTime:
        break;
    }
    // WithDateTime, and any value the switch does not return for, uses the catalogue column layout
    // with date and time.
    return OrderLines::selectSql(Columns::CatalogueWithDateTime, OrderLines::Order::ByLineNo);
}

bool ReservationService::loadLines(LinesSql which, qint64 orderNo)
{
    return OrderLines::open(linesDataset(), linesSql(which), orderNo);
}

Result<ReservationService::Reservation> ReservationService::open(qint64 orderNo)
{
    Query order(m_db, u"select 新郎,新娘,签单金额,婚礼日期,典礼时间,定金,折扣率,折扣授权人 from dingdanbiao "
                      "where 定单号=:orderNo"_s);
    order.bind(u"orderNo"_s, orderNo);
    if (!order.exec())
        return databaseFailure(Failed, order.errorText());
    // A missing row is reported as NoLongerReserved rather than Failed, because another
    // workstation may have deleted the reservation since the list was read.
    if (!order.first())
        return databaseFailure(NoLongerReserved, u"order %1 has no row"_s.arg(orderNo));
    // The grid's open result is ignored; only a failure of the totals query stops the open.
    loadLines(LinesSql::Browse, orderNo);
    const Result<OrderLines::Totals> totals = m_lines.totals(orderNo);
    if (!totals)
        return totals.error();

    Reservation r;
    r.orderNo = orderNo;
    r.groom = order.text(u"新郎"_s);
    r.bride = order.text(u"新娘"_s);
    r.weddingDate = order.date(u"婚礼日期"_s);
    r.ceremonyTime = order.text(u"典礼时间"_s);
    r.runningTotal = totals->running.toString();
    r.venueTotal = totals->venue.toString();
    // Without lines there is nothing to sign for, whatever the row still says.
    const Money signedAmount = totals->running.isZero() ? Money() : Money::fromNumber(order.value(u"签单金额"_s));
    const Money deposit = Money::fromNumber(order.value(u"定金"_s));
    r.signedAmount = signedAmount.toString();
    r.deposit = deposit.toString();
    // A null 折扣率 is shown as 100; any stored value is formatted as a number.
    r.discountRate = order.isNull(u"折扣率"_s) ? u"100"_s : formatNumber(order.number(u"折扣率"_s));
    r.discountAuthoriser = order.text(u"折扣授权人"_s);
    r.unpaid = unpaidAmount(signedAmount, deposit).toString();
    return r;
}

Result<ReservationService::Amounts> ReservationService::readBoxes(const Boxes &boxes)
{
    Amounts amounts;
    // The boxes are checked in a fixed order (signed amount, deposit, discount rate, running
    // total), and the first box that fails decides the message shown.
    const std::optional<Money> signedAmount = Money::parse(boxes.signedAmount);
    if (!signedAmount)
        return Error{SignedAmountNotNumber, u"signed amount is not a number: "_s + boxes.signedAmount,
                     ErrorKind::Input};
    const std::optional<Money> deposit = Money::parse(boxes.deposit);
    if (!deposit)
        return Error{DepositNotNumber, u"deposit is not a number: "_s + boxes.deposit, ErrorKind::Input};
    const std::optional<qint64> rate = parseDiscountRate(boxes.discountRate);
    if (!rate)
        return Error{DiscountRateNotNumber, u"discount rate is not a whole number: "_s + boxes.discountRate,
                     ErrorKind::Input};
    // The running total is only ever written by this window from the order's lines.
    const std::optional<Money> running = boxes.runningTotal.isEmpty() ? Money() : Money::parse(boxes.runningTotal);
    if (!running)
        return Error{RunningTotalNotNumber, u"running total is not a number: "_s + boxes.runningTotal,
                     ErrorKind::Input};
    amounts.signedAmount = *signedAmount;
    amounts.deposit = *deposit;
    amounts.discountRate = *rate;
    amounts.runningTotal = *running;
    return amounts;
}

Status ReservationService::holdStillReserved(qint64 orderNo)
{
    // Held first, so two workstations that change the same reservation (one confirming it, one
    // deleting it) take turns instead of locking its rows in opposite orders.
    if (const Status held = EffectiveOrderList::holdOrder(m_db, orderNo); !held)
        return held.error().withMessage(Failed);
    return checkStillReserved(orderNo);
}

Status ReservationService::checkStillReserved(qint64 orderNo)
{
    Query state(m_db, u"select 定单状态 from dingdanbiao where 定单号=:orderNo"_s);
    state.bind(u"orderNo"_s, orderNo);
    if (!state.exec())
        return databaseFailure(Failed, state.errorText());
    // Both a vanished row and a row in any other state give NoLongerReserved.
    if (!state.first() || state.text(u"定单状态"_s) != Reserved)
        return Error{NoLongerReserved, u"order %1 is not a reservation"_s.arg(orderNo)};
    return {};
}

Result<ReservationService::CancelOutcome> ReservationService::cancelService(qint64 orderNo, const Line &line,
                                                                            const Boxes &boxes)
{
    CancelOutcome outcome;
    // Without an order or with no line selected, this returns changed = false and touches neither
    // the database nor the boxes.
    if (orderNo <= 0 || line.key.lineNo == 0)
        return outcome;
    const Result<Amounts> amounts = readBoxes(boxes);
    if (!amounts)
        return amounts.error();

    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(Failed, transaction.errorText());
    if (const Status reserved = holdStillReserved(orderNo); !reserved)
        return reserved.error();

    // The lines that go: the clicked one, and for a host every line of that host. The signed
    // amount drops by what they cost as stored, so a line that is already gone lowers nothing.
    const Result<Money> removedTotal = m_lines.totalOfLine(orderNo, line.key);
    if (!removedTotal)
        return removedTotal.error();
    if (const Status removed = m_lines.removeLine(orderNo, line.key); !removed)
        return removed.error();

    // Venue lines were signed at the discount rate, so they give back only that much.
    const Money reduction =
        isVenueCategory(line.key.category) ? removedTotal->percent(amounts->discountRate) : *removedTotal;
    // The signed amount is clamped at zero: 300 signed minus a 500 reduction is stored as 0, not
    // −200.
    const Money signedAmount = std::max(Money(), amounts->signedAmount - reduction);
    // The totals are recomputed from the lines after the removal, so 费用总计 reflects what is left
    // rather than the box text.
    const Result<OrderLines::Totals> totals = m_lines.totals(orderNo);
    if (!totals)
        return totals.error();

    Query update(m_db, u"update dingdanbiao set 折扣率=:rate, 折扣授权人=:authoriser, 费用总计=:total, "
                       "签单金额=:signedAmount where 定单号=:orderNo"_s);
    update.bind(u"rate"_s, amounts->discountRate)
        .bind(u"authoriser"_s, boxes.discountAuthoriser)
        .bind(u"total"_s, totals->running.sqlValue())
        .bind(u"signedAmount"_s, signedAmount.sqlValue())
        .bind(u"orderNo"_s, orderNo);
    if (!update.exec())
        return databaseFailure(Failed, update.errorText());
    if (!transaction.commit())
        return databaseFailure(Failed, transaction.errorText());

    // The grid is reloaded only after a successful commit, with 编号 as the first column.
    loadLines(LinesSql::AfterCancel, orderNo);
    outcome.changed = true;
    outcome.runningTotal = totals->running.toString();
    outcome.venueTotal = totals->venue.toString();
    outcome.signedAmount = signedAmount.toString();
    outcome.unpaid = unpaidAmount(signedAmount, amounts->deposit).toString();
    return outcome;
}

Status ReservationService::deleteReservation(qint64 orderNo)
{
    if (orderNo <= 0)
        return {};
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(Failed, transaction.errorText());
    if (const Status reserved = holdStillReserved(orderNo); !reserved)
        return reserved.error();
    // Each of the four tables loses every row of this order number; any failure returns before the
    // commit.
    for (const QString &table : {u"dingdanbiao"_s, u"dingdanshujubiao"_s, u"zhuchibiao"_s, u"dingdanbianhaobiao"_s}) {
        Query remove(m_db, u"delete from "_s + table + u" where 定单号=:orderNo"_s);
        remove.bind(u"orderNo"_s, orderNo);
        if (!remove.exec())
            return databaseFailure(Failed, remove.errorText());
    }
    if (!transaction.commit())
        return databaseFailure(Failed, transaction.errorText());
    return {};
}

Status ReservationService::bookHosts(qint64 orderNo, const QDate &weddingDate, const QString &ceremonyTime,
                                     QString &conflict)
{
    // Bookings this order holds from an earlier confirmation that a host refused are its own:
    // they must not count against the order itself.
    Query own(m_db, u"update zhuchibiao set 状态=:reserved where 定单号=:orderNo and 状态=:effective"_s);
    own.bind(u"reserved"_s, BookingState::Tentative)
        .bind(u"effective"_s, BookingState::Effective)
        .bind(u"orderNo"_s, orderNo);
    if (!own.exec())
        return databaseFailure(Failed, own.errorText());

    // Each host once, in the order of the lines: a host chosen twice must not clash with itself.
    Query hosts(m_db, u"select 名称, min(编号) as firstLine from dingdanshujubiao where "_s
                          + ServiceCategory::categoryLike(m_db.dialect(), u":host"_s)
                          + u" and 婚礼日期=:weddingDate and 定单号=:orderNo group by 名称 order by firstLine"_s);
    hosts.bind(u"host"_s, ServiceCategory::hostPattern())
        .bind(u"weddingDate"_s, weddingDate)
        .bind(u"orderNo"_s, orderNo);
    if (!hosts.exec())
        return databaseFailure(Failed, hosts.errorText());
    // An order without host lines on that date succeeds with conflict left untouched.
    if (hosts.recordCount() == 0)
        return {};

    const QTime time = readTimeText(ceremonyTime);
    // Hosts exist but the ceremony time cannot be read, so no half-day slot can be derived and the
    // whole confirmation fails instead of booking blind.
    if (!time.isValid())
        return databaseFailure(
            Failed, u"order %1 has hosts but no readable ceremony time: %2"_s.arg(orderNo).arg(ceremonyTime));
    const HalfDay slot = HalfDaySlot::noonHourInAfternoon(time);

    QStringList names;
    for (const QSqlRecord &row : hosts.rows())
        names << Query::textOf(row.value(0));
    const HostScheduleCheck check(m_db, HostLimitPerHalfDay);
    // The day is held for all names before any check, so the counts read by check() cannot change
    // between checking and booking.
    if (const Status held = check.holdDay(names, weddingDate); !held)
        return held.error().withMessage(Failed);
    for (const QString &host : std::as_const(names)) {
        conflict = check.check(host, weddingDate, ceremonyTime);
        // A conflict is returned as success with the message set; the hosts handled in earlier
        // iterations keep their effective bookings and the caller decides whether to commit.
        if (!conflict.isEmpty())
            return {};
        // This moves every booking of the order, not only this host's, to the confirmed date and
        // time, and runs again on each iteration.
        Query when(m_db, u"update zhuchibiao set 婚礼日期=:weddingDate,典礼时间=:time where 定单号=:orderNo"_s);
        when.bind(u"weddingDate"_s, weddingDate).bind(u"time"_s, time).bind(u"orderNo"_s, orderNo);
        if (!when.exec())
            return databaseFailure(Failed, when.errorText());
        // Only this host's booking on that date becomes effective, with the morning or afternoon
        // counter set from the slot derived from the ceremony time.
        Query halfDay(m_db, u"update zhuchibiao set 状态=:effective ,上午场数=:morning,下午场数=:afternoon "
                            "where 定单号=:orderNo and 婚礼日期=:weddingDate and 名称=:name"_s);
        halfDay.bind(u"effective"_s, BookingState::Effective)
            .bind(u"morning"_s, HalfDaySlot::morningCount(slot))
            .bind(u"afternoon"_s, HalfDaySlot::afternoonCount(slot))
            .bind(u"orderNo"_s, orderNo)
            .bind(u"weddingDate"_s, weddingDate)
            .bind(u"name"_s, host);
        if (!halfDay.exec())
            return databaseFailure(Failed, halfDay.errorText());
    }
    return {};
}

Result<ReservationService::CheckedConfirmation> ReservationService::checkConfirmation(const Confirmation &c)
{
    const std::optional<Money> deposit = Money::parse(c.boxes.deposit);
    if (!deposit)
        return Error{DepositNotNumber, u"deposit is not a number: "_s + c.boxes.deposit, ErrorKind::Input};
    // A zero or negative deposit is refused with NoDeposit before the order number is looked at.
    if (*deposit <= Money())
        return Error{NoDeposit, u"no deposit"_s, ErrorKind::Input};
    bool wholeNumber = false;
    const qint64 orderNo = c.orderNo.trimmed().toLongLong(&wholeNumber);
    // A window without an open order passes "0", which fails the positive check, as does any text
    // that is not a whole number.
    if (!wholeNumber || orderNo <= 0)
        return Error{NoOrderOpen, u"no order is open: "_s + c.orderNo};
    const Result<Amounts> amounts = readBoxes(c.boxes);
    if (!amounts)
        return amounts.error();
    return CheckedConfirmation{
        orderNo, c.groom, c.bride, c.weddingDate, c.ceremonyTime, *amounts, c.boxes.discountAuthoriser};
}

Result<ReservationService::ConfirmOutcome> ReservationService::confirm(const CheckedConfirmation &c)
{
    ConfirmOutcome outcome;
    const qint64 orderNo = c.orderNo;
    const Amounts &amounts = c.amounts;

    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(Failed, transaction.errorText());

    if (const Status reserved = holdStillReserved(orderNo); !reserved)
        return reserved.error();

    const Status booked = bookHosts(orderNo, c.weddingDate, c.ceremonyTime, outcome.hostConflict);
    if (!booked)
        return booked.error();
    // A host conflict still commits: the bookings reset to tentative and the hosts booked before
    // the refusal are kept, while the order row stays a reservation.
    if (!outcome.hostConflict.isEmpty()) {
        // The hosts booked before the refused one keep their bookings.
        if (!transaction.commit())
            return databaseFailure(Failed, transaction.errorText());
        return outcome;
    }

    Query order(m_db, u"update dingdanbiao set 定金=:deposit,折扣率=:rate,折扣授权人=:authoriser,费用总计=:total,"
                      "签单金额=:signedAmount,定单状态=:effective,状态=:unviewed "
                      "where 定单号=:orderNo and 定单状态=:reserved"_s);
    order.bind(u"deposit"_s, amounts.deposit.sqlValue())
        .bind(u"rate"_s, amounts.discountRate)
        .bind(u"authoriser"_s, c.discountAuthoriser)
        .bind(u"total"_s, amounts.runningTotal.sqlValue())
        .bind(u"signedAmount"_s, amounts.signedAmount.sqlValue())
        .bind(u"effective"_s, OrderState::Effective)
        .bind(u"unviewed"_s, ViewedState::Unviewed)
        .bind(u"orderNo"_s, orderNo)
        .bind(u"reserved"_s, Reserved);
    if (!order.exec())
        return databaseFailure(Failed, order.errorText());
    // Anything other than exactly one changed row means the state moved after the hold, and the
    // transaction is left uncommitted.
    if (order.rowsAffected() != 1)
        return Error{NoLongerReserved, u"order %1 changed state during the confirmation"_s.arg(orderNo)};

    // The effective-order rows are dated with the clock's today and use this service's shop, not
    // the order's stored shop number.
    const Status effectiveRows =
        writeEffectiveOrderRows(m_db, {orderNo, c.groom, c.bride, c.weddingDate, amounts.signedAmount, amounts.deposit,
                                       m_shopId, m_clock.today()});
    if (!effectiveRows)
        return effectiveRows.error().withMessage(Failed);

    if (!transaction.commit())
        return databaseFailure(Failed, transaction.errorText());
    outcome.confirmed = true;
    return outcome;
}

std::optional<QString> ReservationService::signedAmountText(const QString &runningTotal, const QString &venueTotal,
                                                            const QString &discountRate)
{
    const std::optional<Money> running = Money::parse(runningTotal);
    const std::optional<Money> venue = Money::parse(venueTotal);
    const std::optional<qint64> rate = parseDiscountRate(discountRate);
    // Any box that does not parse yields no value, leaving the caller to keep the box as it is;
    // the discounted formula itself lives in signedAmount.
    if (!running || !venue || !rate)
        return std::nullopt;
    return signedAmount(*running, *venue, *rate).toString();
}

std::optional<QString> ReservationService::unpaidText(const QString &signedAmountBox, const QString &deposit)
{
    const std::optional<Money> signedValue = Money::parse(signedAmountBox);
    const std::optional<Money> depositValue = Money::parse(deposit);
    // Both boxes must parse; otherwise nothing is returned, rather than a partial result.
    if (!signedValue || !depositValue)
        return std::nullopt;
    return unpaidAmount(*signedValue, *depositValue).toString();
}
