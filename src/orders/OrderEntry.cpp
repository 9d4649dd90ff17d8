/*
 * The order entry window's save path. validate() trims the names and phones, checks them and reads
 * the amount texts into a CheckedOrder, and save() writes that result. Each save runs inside one
 * write transaction: it locks the typed phones, repeats the duplicate-customer test, then writes
 * the order row and the date and time of its lines. An effective save also checks every host
 * booked on the order, marks those bookings effective, writes the effective-order rows and stores
 * the half-day counts. Line removal and grid reloads go through the OrderingService member.
 */
#include "OrderEntry.h"

#include "EffectiveOrderRows.h"

#include "app/Clock.h"
#include "catalogue/HostScheduleCheck.h"
#include "catalogue/OrderAmounts.h"
#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SqlDialect.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"

using namespace Qt::StringLiterals;

namespace {

// Blanks typed around a name or phone would make the same customer look new to the duplicate
// test, so they are dropped before anything is checked or stored.
OrderForm normalised(const OrderForm &form)
{
    // Only these four fields are trimmed. Every other field is copied exactly as typed.
    OrderForm out = form;
    out.groom = form.groom.trimmed();
    out.bride = form.bride.trimmed();
    out.groomPhone = form.groomPhone.trimmed();
    out.bridePhone = form.bridePhone.trimmed();
    return out;
}

// Keeps every other workstation from saving a customer with one of these phones until the
// enclosing write transaction ends, so the duplicate-customer test and the order row it allows
// are one step. Taken before any host's day (saveEffective), so two saves never wait on each
// other in a circle.
Status holdCustomer(TDataModule1 &db, const OrderForm &form)
{
    // One lock key for each non-empty phone. validate() refuses a form with both phones empty, so
    // a checked form gives at least one key.
    QList<qint64> keys;
    for (const QString &phone : {form.groomPhone, form.bridePhone}) {
        if (!phone.isEmpty())
            keys << SqlDialect::checkLockKey(u"customer"_s, {phone});
    }
    return lockChecked(db, keys);
}

} // namespace

// These are user-facing texts carried in each Error as its message. The English detail beside them
// goes to the error's second field.
const QString OrderEntryService::NamesMissingReservation = u"提交预定定单时您需要添加新郎和新娘姓名。"_s;
const QString OrderEntryService::NamesMissingEffective = u"提交确认定单时您需要添加新郎和新娘姓名。"_s;
const QString OrderEntryService::PhoneMissing = u"您至少需要录入新郎或新娘其中任意一个人的联系电话。"_s;
const QString OrderEntryService::PhoneTooLong = u"联系电话最多12个字符，请重新填写新郎或新娘的联系电话。"_s;
const QString OrderEntryService::DepositMissing = u"交预定金后可以提交生效定单，否则请提交预定定单"_s;
const QString OrderEntryService::DepositNotNumber = u"定金必须是数字，请重新填写定金。"_s;
const QString OrderEntryService::DepositNegative = u"定金不能是负数，请重新填写定金。"_s;
const QString OrderEntryService::SignedAmountNotNumber = u"签单金额必须是数字，请重新填写签单金额。"_s;
const QString OrderEntryService::SignedAmountNegative = u"签单金额不能是负数，请重新填写签单金额。"_s;
const QString OrderEntryService::DiscountNotValid = u"会场折扣必须是1到100之间的整数，请重新填写会场折扣。"_s;
const QString OrderEntryService::RunningTotalNotNumber = u"费用总计不是有效的数字，请重新选择服务。"_s;
const QString OrderEntryService::CustomerRecorded =
    u"对不起，该客户信息已经登记，不能在该系统中再次登记服务信息。"_s;
const QString OrderEntryService::ReservationSaved = u"定单录入完毕，您可以在预定单管理模块对定单信息再次修改。"_s;
const QString OrderEntryService::EffectiveSaved = u"定单录入完毕，您可以在定单管理模块对定单信息再次修改。"_s;
// The two failure texts reuse the shared data-processing messages rather than texts of their own.
const QString OrderEntryService::SaveFailed = DataProcessingError;
const QString OrderEntryService::RemovalFailed = DataProcessingFailed;

OrderForm OrderForm::cleared(const QDate &today) const
{
    // The order number is not among the cleared fields, so it carries over into the new form.
    OrderForm out = *this;
    for (QString *field : {&out.groom, &out.bride, &out.groomPhone, &out.bridePhone, &out.newHomeAddress,
                           &out.familyAddress, &out.hotel, &out.ceremonyPlace, &out.receptionist,
                           &out.receptionPhone, &out.client, &out.clientPhone, &out.discountAuthoriser})
        field->clear();
    out.weddingDate = today;
    out.appointmentDate = today;
    // A rate of 100 means no discount; this matches the default that readAmounts accepts.
    out.discountRate = u"100"_s;
    out.deposit = u"0"_s;
    return out;
}

std::optional<QString> OrderEntryAmounts::signedAmount(const QString &runningTotal, const QString &venueTotal,
                                                       const QString &discountRate)
{
    const std::optional<Money> total = Money::parse(runningTotal);
    if (!total)
        return std::nullopt;
    // A zero total gives "0" before the venue total and rate are parsed. For example, a running
    // total of "0" with the discount box emptied still gives "0" instead of nothing.
    if (total->isZero())
        return u"0"_s;
    const std::optional<Money> venue = Money::parse(venueTotal);
    // Only parsing is checked here. Unlike readAmounts, no 1 to 100 range is enforced, so a
    // half-typed rate still updates the box.
    const std::optional<qint64> rate = parseDiscountRate(discountRate);
    if (!venue || !rate)
        return std::nullopt;
    return ::signedAmount(*total, *venue, *rate).toString();
}

std::optional<QString> OrderEntryAmounts::unpaidAmount(const QString &signedAmount, const QString &deposit)
{
    const std::optional<Money> amount = Money::parse(signedAmount);
    const std::optional<Money> paid = Money::parse(deposit);
    // Both texts must parse; if either is half typed, the unpaid box keeps its value.
    if (!amount || !paid)
        return std::nullopt;
    return ::unpaidAmount(*amount, *paid).toString();
}

OrderEntryService::OrderEntryService(TDataModule1 &db, QString shopId, const Clock &clock)
    : m_db(db), m_shopId(std::move(shopId)), m_clock(clock), m_ordering(db, m_shopId, clock)
{
}

// Checks run in a fixed order and the first failure is returned, with the deposit checked first
// and only for an effective save. A reservation never parses the deposit, so its amounts keep
// deposit 0 even when garbage was typed.
Result<OrderEntryService::Amounts> OrderEntryService::readAmounts(const OrderForm &form, SaveKind kind)
{
    Amounts amounts;
    if (kind == SaveKind::Effective) {
        const std::optional<Money> deposit = Money::parse(form.deposit);
        if (!deposit)
            return Error{DepositNotNumber, u"deposit is not a number: "_s + form.deposit, ErrorKind::Input};
        if (*deposit < Money())
            return Error{DepositNegative, u"deposit is negative: "_s + form.deposit, ErrorKind::Input};
        // A deposit of exactly 0 passes the negative test but is refused here. For example, an
        // effective save with deposit "0" returns DepositMissing.
        if (deposit->isZero())
            return Error{DepositMissing, u"no deposit"_s, ErrorKind::Input};
        amounts.deposit = *deposit;
    }
    const std::optional<Money> signedAmount = Money::parse(form.signedAmount);
    if (!signedAmount)
        return Error{SignedAmountNotNumber, u"signed amount is not a number: "_s + form.signedAmount, ErrorKind::Input};
    if (*signedAmount < Money())
        return Error{SignedAmountNegative, u"signed amount is negative: "_s + form.signedAmount, ErrorKind::Input};
    amounts.signedAmount = *signedAmount;

    const std::optional<qint64> rate = parseDiscountRate(form.discountRate);
    // This rejects rates that fail to parse and rates outside 1 to 100. For example, "0" and "101"
    // are both refused with DiscountNotValid.
    if (!rate || *rate < 1 || *rate > 100)
        return Error{DiscountNotValid, u"discount rate is not 1 to 100: "_s + form.discountRate, ErrorKind::Input};
    amounts.discountRate = *rate;

    // The running total is only parsed; unlike the signed amount, a negative total is not refused.
    const std::optional<Money> total = Money::parse(form.runningTotal);
    if (!total)
        return Error{RunningTotalNotNumber, u"running total is not a number: "_s + form.runningTotal, ErrorKind::Input};
    amounts.runningTotal = *total;
    return amounts;
}

Result<OrderEntryService::CheckedOrder> OrderEntryService::validate(const OrderForm &typed, SaveKind kind)
{
    const OrderForm form = normalised(typed);
    // The name check runs on trimmed text, so a name made only of blanks counts as missing.
    if (form.groom.isEmpty() || form.bride.isEmpty())
        return Error{kind == SaveKind::Reservation ? NamesMissingReservation : NamesMissingEffective,
                     u"a name is missing"_s, ErrorKind::Input};
    if (form.groomPhone.isEmpty() && form.bridePhone.isEmpty())
        return Error{PhoneMissing, u"no phone"_s, ErrorKind::Input};
    // The length is counted in QString characters on the trimmed phone.
    if (form.groomPhone.size() > PhoneMaxLength || form.bridePhone.size() > PhoneMaxLength)
        return Error{PhoneTooLong, u"a phone is longer than 12 characters"_s, ErrorKind::Input};
    const Result<Amounts> amounts = readAmounts(form, kind);
    if (!amounts)
        return amounts.error();
    // These last two checks report SaveFailed with the default error kind rather than
    // ErrorKind::Input. The window picks these values rather than the user typing them into a box.
    if (!form.weddingDate.isValid() || !form.ceremonyTime.isValid())
        return Error{SaveFailed, u"no wedding date or ceremony time"_s};
    if (form.orderNo <= 0)
        return Error{SaveFailed, u"no order number"_s};
    return CheckedOrder{form, kind, *amounts};
}

Result<bool> OrderEntryService::customerRecorded(const OrderForm &typed)
{
    // This runs at most four queries: each non-empty phone against both stored phone columns. It
    // returns true at the first hit. Names must match exactly after trimming, and they are stored
    // trimmed by save.
    const OrderForm form = normalised(typed);
    // Either typed phone is looked for in both stored phone columns.
    const QString byGroomPhone = u"select 定单号 from dingdanbiao where  新郎=:groom and 新娘=:bride and 新郎电话=:phone"_s;
    const QString byBridePhone = u"select 定单号 from dingdanbiao where  新郎=:groom and 新娘=:bride and 新娘电话=:phone"_s;
    for (const QString &phone : {form.groomPhone, form.bridePhone}) {
        if (phone.isEmpty())
            continue;
        for (const QString &sql : {byGroomPhone, byBridePhone}) {
            Query query(m_db, sql);
            query.bind(u"groom"_s, form.groom).bind(u"bride"_s, form.bride).bind(u"phone"_s, phone);
            if (!query.exec())
                return databaseFailure(SaveFailed, query.errorText());
            if (query.recordCount() > 0)
                return true;
        }
    }
    return false;
}

Status OrderEntryService::appendOrderRow(const OrderForm &form, const Amounts &amounts, SaveKind kind)
{
    // A missing appointment date falls back to today. The same date fills both 定单日期 and 进店日期.
    const QDate appointment = form.appointmentDate.isValid() ? form.appointmentDate : m_clock.today();
    RowEditor row = RowEditor::append(m_db, u"dingdanbiao"_s);
    row.set(u"定单号"_s, form.orderNo)
        .set(u"新郎"_s, form.groom)
        .set(u"新娘"_s, form.bride)
        .set(u"新郎电话"_s, form.groomPhone)
        .set(u"新娘电话"_s, form.bridePhone)
        .set(u"新房地址"_s, form.newHomeAddress)
        .set(u"娘家地址"_s, form.familyAddress)
        .set(u"委托人"_s, form.client)
        .set(u"委托人电话"_s, form.clientPhone)
        .set(u"接待员"_s, form.receptionist)
        .set(u"接待电话"_s, form.receptionPhone)
        .set(u"预定酒店"_s, form.hotel)
        .set(u"典礼位置"_s, form.ceremonyPlace)
        .set(u"定单日期"_s, appointment)
        .set(u"进店日期"_s, appointment)
        .set(u"婚礼日期"_s, form.weddingDate)
        .set(u"典礼时间"_s, form.ceremonyTime)
        .set(u"来店方式"_s, form.arrivalWay)
        .set(u"费用总计"_s, amounts.runningTotal.sqlValue())
        .set(u"折扣率"_s, amounts.discountRate)
        .set(u"折扣授权人"_s, form.discountAuthoriser)
        .set(u"签单金额"_s, amounts.signedAmount.sqlValue())
        .set(u"定金"_s, (kind == SaveKind::Effective ? amounts.deposit : Money()).sqlValue())
        .set(u"备注"_s, form.remark)
        .set(u"门店编号"_s, m_shopId);
    // Only an effective order gets 状态; a reservation's row leaves that column at its default.
    if (kind == SaveKind::Effective)
        row.set(u"定单状态"_s, OrderState::Effective).set(u"状态"_s, ViewedState::Unviewed);
    else
        row.set(u"定单状态"_s, OrderState::Reserved);
    const Status posted = row.post();
    // The database detail is kept and only the user's message is replaced with SaveFailed.
    if (!posted)
        return posted.error().withMessage(SaveFailed);
    return {};
}

Status OrderEntryService::setLinesDateTime(const OrderForm &form)
{
    // This gives every line and every booking of the order the form's wedding date and time.
    // saveEffective relies on it running before hostsOfOrder, which selects lines by 婚礼日期.
    for (const QString &table : {u"dingdanshujubiao"_s, u"zhuchibiao"_s}) {
        Query update(m_db, u"update "_s + table + u" set 婚礼日期=:weddingDate,典礼时间=:ceremonyTime where 定单号=:orderNo"_s);
        update.bind(u"weddingDate"_s, form.weddingDate)
            .bind(u"ceremonyTime"_s, form.ceremonyTime)
            .bind(u"orderNo"_s, form.orderNo);
        if (!update.exec())
            return databaseFailure(SaveFailed, update.errorText());
    }
    return {};
}

Result<QStringList> OrderEntryService::hostsOfOrder(const OrderForm &form)
{
    // Each host once: a host chosen twice has two lines, and checking it a second time would
    // find its own booking, just made effective, half an hour from itself.
    Query hosts(m_db,
                u"select distinct 名称 from dingdanshujubiao  where   婚礼日期=:weddingDate and 定单号=:orderNo and "_s
                    + ServiceCategory::categoryLike(m_db.dialect(), u":host"_s) + u" order by 名称"_s);
    // The names come back sorted, so hosts are held and checked in the same order on every
    // workstation.
    hosts.bind(u"weddingDate"_s, form.weddingDate)
        .bind(u"orderNo"_s, form.orderNo)
        .bind(u"host"_s, ServiceCategory::hostPattern());
    if (!hosts.exec())
        return databaseFailure(SaveFailed, hosts.errorText());
    QStringList names;
    for (const QSqlRecord &row : hosts.rows())
        names << Query::textOf(row.value(0));
    return names;
}

Result<QString> OrderEntryService::save(const CheckedOrder &order)
{
    // The CheckedOrder carries the kind chosen at validation, so a form cannot be checked as a
    // reservation and saved as an effective order.
    return order.kind == SaveKind::Effective ? saveEffective(order) : saveReservation(order);
}

Result<QString> OrderEntryService::saveReservation(const CheckedOrder &order)
{
    const OrderForm &form = order.form;
    // A write transaction from the start, so no other workstation can record the same couple
    // between the duplicate test and the insert.
    Transaction transaction(m_db, Transaction::Mode::Write);
    // Each early return below leaves the transaction uncommitted, so nothing of a failed
    // reservation is committed.
    if (!transaction.isActive())
        return databaseFailure(SaveFailed, transaction.errorText());
    if (const Status held = holdCustomer(m_db, form); !held)
        return held.error().withMessage(SaveFailed);
    const Result<bool> recorded = customerRecorded(form);
    if (!recorded)
        return recorded.error();
    // The duplicate test is repeated here under the phone locks, because the couple may have been
    // recorded since the window's own check.
    if (*recorded)
        return Error{CustomerRecorded, u"customer already recorded"_s};

    if (const Status row = appendOrderRow(form, order.amounts, SaveKind::Reservation); !row)
        return row.error();
    if (const Status dated = setLinesDateTime(form); !dated)
        return dated.error();
    if (!transaction.commit())
        return databaseFailure(SaveFailed, transaction.errorText());
    return ReservationSaved;
}

Result<QString> OrderEntryService::saveEffective(const CheckedOrder &order)
{
    const OrderForm &form = order.form;
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(SaveFailed, transaction.errorText());
    // Phones are locked before any host day. This is the ordering that the holdCustomer comment
    // relies on to avoid two saves waiting on each other.
    if (const Status held = holdCustomer(m_db, form); !held)
        return held.error().withMessage(SaveFailed);
    const Result<bool> recorded = customerRecorded(form);
    if (!recorded)
        return recorded.error();
    if (*recorded)
        return Error{CustomerRecorded, u"customer already recorded"_s};

    // Lines are re-dated first; otherwise hostsOfOrder would miss host lines still carrying an
    // older wedding date.
    if (const Status dated = setLinesDateTime(form); !dated)
        return dated.error();

    const Result<QStringList> hosts = hostsOfOrder(form);
    if (!hosts)
        return hosts.error();
    // The check receives the ceremony time as HH:mm:ss text.
    const QString timeText = form.ceremonyTime.toString(u"HH:mm:ss"_s);
    const HostScheduleCheck check(m_db, HostScheduleCheck::CatalogueLimit);
    // Every host's day is held at once, before any host is checked.
    if (const Status held = check.holdDay(*hosts, form.weddingDate); !held)
        return held.error().withMessage(SaveFailed);
    // The loop stops at the first refusal. Hosts earlier in the sorted list may already have been
    // marked effective in this transaction.
    for (const QString &host : *hosts) {
        const QString refusal = check.check(host, form.weddingDate, timeText);
        if (!refusal.isEmpty()) {
            // The order stays unsaved; its bookings wait as tentative ones with the new date and
            // time, which are kept together with the lines' new date and time.
            Query back(m_db, u"update zhuchibiao set 状态=:tentative, 婚礼日期=:weddingDate,典礼时间=:ceremonyTime "
                             "where 定单号=:orderNo"_s);
            back.bind(u"tentative"_s, BookingState::Tentative)
                .bind(u"weddingDate"_s, form.weddingDate)
                .bind(u"ceremonyTime"_s, form.ceremonyTime)
                .bind(u"orderNo"_s, form.orderNo);
            if (!back.exec())
                return databaseFailure(SaveFailed, back.errorText());
            if (!transaction.commit())
                return databaseFailure(SaveFailed, transaction.errorText());
            // The refusal text becomes the user's message, and it is returned only after the
            // commit succeeded.
            return Error{refusal, u"host "_s + host + u" refused"_s};
        }
        // Only this host's bookings on the form's wedding date are made effective.
        Query effective(m_db, u"update zhuchibiao set 状态=:effective where 定单号=:orderNo and 婚礼日期=:weddingDate  "
                              "and 名称=:name"_s);
        effective.bind(u"effective"_s, BookingState::Effective)
            .bind(u"orderNo"_s, form.orderNo)
            .bind(u"weddingDate"_s, form.weddingDate)
            .bind(u"name"_s, host);
        if (!effective.exec())
            return databaseFailure(SaveFailed, effective.errorText());
    }

    // The order row is appended only once every host has passed.
    if (const Status row = appendOrderRow(form, order.amounts, SaveKind::Effective); !row)
        return row.error();

    // The effective-order rows take the signed amount and deposit as validated, with today's date
    // from the clock. A failure there is reported with SaveFailed.
    const Status effectiveRows =
        writeEffectiveOrderRows(m_db, {form.orderNo, form.groom, form.bride, form.weddingDate,
                                       order.amounts.signedAmount, order.amounts.deposit, m_shopId, m_clock.today()});
    if (!effectiveRows)
        return effectiveRows.error().withMessage(SaveFailed);

    // The half-day slot comes from the ceremony time. Its morning and afternoon counts are written
    // to every booking of the order, together with the date and time.
    const HalfDay slot = HalfDaySlot::noonHourInMorning(form.ceremonyTime);
    Query slots(m_db, u"update zhuchibiao set 婚礼日期=:weddingDate,典礼时间=:ceremonyTime,"
                      "上午场数=:morning,下午场数=:afternoon  where 定单号=:orderNo"_s);
    slots.bind(u"weddingDate"_s, form.weddingDate)
        .bind(u"ceremonyTime"_s, form.ceremonyTime)
        .bind(u"morning"_s, HalfDaySlot::morningCount(slot))
        .bind(u"afternoon"_s, HalfDaySlot::afternoonCount(slot))
        .bind(u"orderNo"_s, form.orderNo);
    if (!slots.exec())
        return databaseFailure(SaveFailed, slots.errorText());

    if (!transaction.commit())
        return databaseFailure(SaveFailed, transaction.errorText());
    return EffectiveSaved;
}

Result<OrderEntryService::Removal> OrderEntryService::removeLine(qint64 orderNo, const OrderLineKey &line, int row)
{
    // The removal itself is OrderingService's; only its failure message is replaced here.
    const Result<OrderingService::RemovalOutcome> outcome = m_ordering.removeCurrentLine(orderNo, line, row);
    if (!outcome)
        return outcome.error().withMessage(RemovalFailed);
    // This reload runs only after a successful removal. If the reload fails, the caller gets
    // RemovalFailed even though the line is already gone.
    if (!reloadLines(orderNo))
        return databaseFailure(RemovalFailed, u"the lines of order %1 could not be reloaded"_s.arg(orderNo));
    Removal removal;
    removal.removed = outcome->removed;
    removal.totals = outcome->result;
    // rowToSelect is the grid row the window should select after the removal.
    removal.rowToSelect = outcome->rowToSelect;
    return removal;
}

bool OrderEntryService::reloadLines(qint64 orderNo)
{
    // Reloads use the Plain variant of the lines query.
    return m_ordering.loadLines(OrderingService::LinesSql::Plain, orderNo);
}
