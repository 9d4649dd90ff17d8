/*
 * Keeps the payment rows of huankuanbiao: refreshes their copy of each order's signed amount from
 * dingdanbiao, lists orders and one order's payments into two shared datasets, checks typed
 * amounts and registers further payments. search refreshes the copies before listing. openOrder
 * lists an order's payments, sums what was paid at every shop and marks the rows open again when
 * that differs from the signed amount. registerPayment reads and writes in one write transaction,
 * holding a lock keyed on the order number throughout.
 */
#include "Payments.h"

#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"
#include "data/Where.h"

#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The payment type of every payment after the deposit.
const QString FurtherPayment = u"补交款"_s;

const QString OrderColumns = u"婚礼日期,新郎,新娘,签单金额,定单号,状态"_s;
const QString PaymentColumns = u"收款日期,新郎,新娘,交款金额,交款类型,定单号,状态"_s;

} // namespace

const QString Payments::AmountMissing = u"请输入本次还款的金额"_s;
const QString Payments::AmountInvalid = u"还款金额必须是大于0的数字，请重新输入"_s;
const QString Payments::AmountTooLarge = u"还款金额超过欠款金额，请重新确认还款"_s;
const QString Payments::OrderGone = u"该定单已没有付款记录（可能已被删除），还款信息未录入，请重新查询"_s;
const QString Payments::Registered = u"还款信息已经录入"_s;

Payments::Payments(TDataModule1 &db)
    : m_db(db)
{
}

Status Payments::refreshSignedAmounts()
{
    // A correlated subquery reads the same on SQLite and PostgreSQL; 定单号 is unique in
    // dingdanbiao, so each payment row meets at most one order.
    Query refresh(m_db, u"update huankuanbiao set 签单金额 = (select o.签单金额 from dingdanbiao o "
                        u"where o.定单号 = huankuanbiao.定单号) "
                        u"where exists (select 1 from dingdanbiao o where o.定单号 = huankuanbiao.定单号 "
                        u"and o.定单状态 <> :reserved and (huankuanbiao.签单金额 <> o.签单金额 "
                        u"or (huankuanbiao.签单金额 is null) <> (o.签单金额 is null)))"_s);
    // The where exists test limits writes to non-reserved orders whose copy differs. A plain <> is
    // null when either side is null, so the is null comparison catches a null copy against 5000,
    // or the reverse.
    refresh.bind(u"reserved"_s, OrderState::Reserved);
    if (!refresh.exec())
        return databaseFailure(refresh.errorText());
    return {};
}

SharedDataset *Payments::orders() { return m_db.dataset(u"qryhuankuan"_s); }

SharedDataset *Payments::payments() { return m_db.dataset(u"qryhkb"_s); }

Status Payments::search(const QString &shopId, const Search &search)
{
    // A failed refresh stops the search, and its error is returned.
    if (const Status refreshed = refreshSignedAmounts(); !refreshed)
        return refreshed;
    Where where(m_db.dialect());
    where.equals(u"门店编号"_s, shopId);
    // All adds nothing, so it lists every order of the shop.
    switch (search.criterion) {
    case Criterion::All:
        break;
    case Criterion::OrderNo:
        where.equals(u"定单号"_s, search.orderNo);
        break;
    case Criterion::GroomName:
        where.containsNoCase(u"新郎"_s, search.name.trimmed());
        break;
    case Criterion::BrideName:
        where.containsNoCase(u"新娘"_s, search.name.trimmed());
        break;
    case Criterion::WeddingDates:
        where.dateRange(u"婚礼日期"_s, search.from, search.to);
        break;
    }
    SharedDataset *list = orders();
    // distinct folds the payment rows of one order into one row per set of column values.
    if (!list->open(u"select distinct "_s + OrderColumns + u" from huankuanbiao "_s + where.text()
                        + u" order by 婚礼日期, 定单号, 状态"_s,
                    where.bindings()))
        return databaseFailure(list->errorText());
    return {};
}

Status Payments::listPayments(const QString &shopId, qint64 orderNo)
{
    SharedDataset *list = payments();
    // Unlike paidAmount, this keeps to one shop and to amounts above zero, so the listed payments
    // need not add up to the paid amount.
    if (!list->open(u"select "_s + PaymentColumns
                        + u" from huankuanbiao where 门店编号 = :shop and 定单号 = :orderNo and 交款金额 > 0 "
                          u"order by 收款日期"_s,
                    {{u"shop"_s, shopId}, {u"orderNo"_s, orderNo}}))
        return databaseFailure(list->errorText());
    return {};
}

Result<Money> Payments::paidAmount(qint64 orderNo)
{
    Query sum(m_db, u"select sum(交款金额) from huankuanbiao where 定单号 = :orderNo"_s);
    // An aggregate returns one row even over no payments, so an empty result is taken as a failed
    // read.
    if (!sum.bind(u"orderNo"_s, orderNo).exec() || sum.rows().isEmpty())
        return databaseFailure(sum.errorText());
    return Money::fromNumber(sum.rows().first().value(0));
}

Result<Money> Payments::openOrder(const QString &shopId, qint64 orderNo, Money signedAmount)
{
    if (const Status listed = listPayments(shopId, orderNo); !listed)
        return listed.error();
    const Result<Money> paid = paidAmount(orderNo);
    if (!paid)
        return paid;
    // Equal amounts leave the states as they are; this only ever reopens and never settles.
    if (signedAmount != *paid) {
        Query reopen(m_db, u"update huankuanbiao set 状态 = :open where 定单号 = :orderNo"_s);
        if (!reopen.bind(u"open"_s, PaymentState::Open).bind(u"orderNo"_s, orderNo).exec())
            return databaseFailure(reopen.errorText());
    }
    return paid;
}

Result<Money> Payments::parseAmount(const QString &typed)
{
    // Checked in order: blank text, then zero, then anything unparsed or negative. So blank text
    // gives AmountMissing, a parsed zero gives AmountMissing too, and a negative amount gives
    // AmountInvalid.
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return Error{AmountMissing, u"no amount typed"_s, ErrorKind::Input};
    const std::optional<Money> amount = Money::parse(text);
    if (amount && amount->isZero())
        return Error{AmountMissing, u"a zero amount typed"_s, ErrorKind::Input};
    if (!amount || *amount < Money())
        return Error{AmountInvalid, u"not an amount above zero: "_s + text, ErrorKind::Input};
    return *amount;
}

Result<Payments::Registration> Payments::registerPayment(const NewPayment &payment)
{
    // Non-positive amounts are refused here too, independent of parseAmount.
    if (payment.amount <= Money())
        return Error{AmountMissing, u"a payment of "_s + payment.amount.toString(), ErrorKind::Input};
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    // Another workstation paying the same order waits here until this payment is in.
    if (const Status held =
            lockChecked(m_db, {SqlDialect::checkLockKey(u"huankuanbiao"_s, {QString::number(payment.orderNo)})});
        !held)
        return held.error();

    // Read after the lock is held, so a payment on the same order from another workstation is
    // already included.
    Query rows(m_db, u"select 签单金额, 交款金额 from huankuanbiao where 定单号 = :orderNo"_s);
    if (!rows.bind(u"orderNo"_s, payment.orderNo).exec())
        return databaseFailure(rows.errorText());
    if (rows.rows().isEmpty())
        return Error{OrderGone, u"no payment row of order "_s + QString::number(payment.orderNo), ErrorKind::Refused};
    // The rows share the order's signed amount; should they ever disagree, the smallest one
    // counts, so no payment goes beyond any of them.
    std::optional<Money> signedAmount;
    Money paid;
    for (const QSqlRecord &row : rows.rows()) {
        const Money copy = Money::fromNumber(row.value(0));
        // With copies 5000, 5000 and 4800 the signed amount is 4800, while paid adds every row's
        // 交款金额.
        signedAmount = signedAmount ? std::min(*signedAmount, copy) : copy;
        paid += Money::fromNumber(row.value(1));
    }
    // Owed is that signed amount less paid. Signed 5000 and paid 3000 leave 2000, so 2500 is
    // refused, 2000 settles the order and 1500 leaves it open.
    Registration registration{.owedBefore = *signedAmount - paid, .amount = payment.amount};
    if (payment.amount > registration.owedBefore)
        return Error{AmountTooLarge,
                     u"paying "_s + payment.amount.toString() + u" of "_s + registration.owedBefore.toString()
                         + u" owed"_s,
                     ErrorKind::Input};
    registration.settled = payment.amount == registration.owedBefore;

    // The new row carries the smallest copy as its signed amount and an empty handler.
    const Status added = RowEditor::append(m_db, u"huankuanbiao"_s)
                             .set(u"定单号"_s, payment.orderNo)
                             .set(u"新郎"_s, payment.groom)
                             .set(u"新娘"_s, payment.bride)
                             .set(u"婚礼日期"_s, payment.wedding.isValid() ? QVariant(payment.wedding) : QVariant())
                             .set(u"签单金额"_s, signedAmount->sqlValue())
                             .set(u"交款类型"_s, FurtherPayment)
                             .set(u"交款金额"_s, payment.amount.sqlValue())
                             .set(u"收款日期"_s, payment.received)
                             .set(u"经办人"_s, u""_s)
                             .set(u"门店编号"_s, payment.shopId)
                             .set(u"状态"_s, registration.settled ? PaymentState::Settled : PaymentState::Open)
                             .post();
    if (!added)
        return added.error();
    // Settling rewrites every row of the order, earlier payments included, so all its rows share
    // 已结款.
    if (registration.settled) {
        Query settle(m_db, u"update huankuanbiao set 状态 = :settled where 定单号 = :orderNo"_s);
        if (!settle.bind(u"settled"_s, PaymentState::Settled).bind(u"orderNo"_s, payment.orderNo).exec())
            return databaseFailure(settle.errorText());
    }
    // The registration is returned only after the commit succeeds.
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());
    return registration;
}
