/*
 * Works on one effective order: opening it, recomputing and storing its totals, deleting a service
 * line, editing the hotel, place and remarks, and finding a line's picture. Each total change runs
 * in one write transaction. readAmounts gathers the line totals from OrderLines, the staff costs
 * and the sum paid. storeAmounts writes 费用总计 and 签单金额 with the viewed flag to dingdanbiao, then
 * settlePayments copies the signed amount and the settled state onto the order's payment rows. The
 * lines dataset is reloaded only after a commit, and a missing order row is reported as a refusal
 * carrying OrderGone, not as a database failure.
 */
#include "EffectiveOrderService.h"

#include "data/Failure.h"
#include "data/Number.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

// Texts shown to the user: OrderGone and the two signed-amount texts are the messages of the
// refusals and input errors returned below; the others are confirmation texts.
const QString EffectiveOrderService::OrderGone = u"该定单已被删除（可能已在其他电脑上删除），请重新查询。"_s;
const QString EffectiveOrderService::SignedAmountNotNumber = u"签单金额必须是数字，请重新填写签单金额。"_s;
const QString EffectiveOrderService::SignedAmountNegative = u"签单金额不能小于0，请重新填写签单金额。"_s;
const QString EffectiveOrderService::AmountsChanged = u"修改的信息提交成功。"_s;
const QString EffectiveOrderService::HotelChanged = u"预定酒店修改成功"_s;
const QString EffectiveOrderService::LocationChanged = u"典礼位置修改成功"_s;
const QString EffectiveOrderService::RemarksChanged = u"备注信息录入完毕"_s;

EffectiveOrderService::EffectiveOrderService(TDataModule1 &db)
    : m_db(db)
    , m_lines(db, DataProcessingError)
{
}

SharedDataset *EffectiveOrderService::linesDataset() { return m_db.dataset(linesDatasetName()); }

bool EffectiveOrderService::loadLines(qint64 orderNo)
{
    return OrderLines::open(
        linesDataset(), OrderLines::selectSql(OrderLines::Columns::Catalogue, OrderLines::Order::ByLineNo), orderNo);
}

// count(*) always returns one row, so getting no row is treated as a database failure, and a count
// of 0 becomes the refusal.
Status EffectiveOrderService::checkOrderExists(qint64 orderNo)
{
    Query order(m_db, u"select count(*) as n from dingdanbiao where 定单号=:orderNo"_s);
    order.bind(u"orderNo"_s, orderNo);
    if (!order.exec() || !order.first())
        return databaseFailure(order.errorText());
    if (order.integer(u"n"_s) == 0)
        return Error{OrderGone, u"order %1 has no row"_s.arg(orderNo), ErrorKind::Refused};
    return {};
}

// changeAmounts and deleteService pass this stored value to readAmounts, so their totals use the
// deposit as it stands in the database.
Result<Money> EffectiveOrderService::storedDeposit(qint64 orderNo)
{
    Query order(m_db, u"select 定金 from dingdanbiao where 定单号=:orderNo"_s);
    order.bind(u"orderNo"_s, orderNo);
    if (!order.exec())
        return databaseFailure(order.errorText());
    if (!order.first())
        return Error{OrderGone, u"order %1 has no row"_s.arg(orderNo), ErrorKind::Refused};
    return Money::fromNumber(order.value(u"定金"_s));
}

// Combines three reads: the running and venue totals from OrderLines, the sum of 费用 over the
// order's staff rows, and the sum of 交款金额 over its payments. The signed amount and the deposit are
// passed through as given.
Result<EffectiveOrderService::Amounts> EffectiveOrderService::readAmounts(qint64 orderNo, Money signedAmount,
                                                                          Money deposit)
{
    const Result<OrderLines::Totals> totals = m_lines.totals(orderNo);
    if (!totals)
        return totals.error();
    Query staff(m_db, u"select sum(费用) as hczj from renyuanfenpeibiao where 定单号=:orderNo"_s);
    staff.bind(u"orderNo"_s, orderNo);
    if (!staff.exec() || !staff.first())
        return databaseFailure(staff.errorText());
    Query paid(m_db, u"select sum(交款金额) as yfje from huankuanbiao where 定单号=:orderNo"_s);
    paid.bind(u"orderNo"_s, orderNo);
    if (!paid.exec() || !paid.first())
        return databaseFailure(paid.errorText());

    Amounts amounts;
    amounts.runningTotal = totals->running;
    amounts.venueTotal = totals->venue;
    amounts.staffTotal = Money::fromNumber(staff.value(u"hczj"_s));
    amounts.signedAmount = signedAmount;
    amounts.deposit = deposit;
    amounts.paid = Money::fromNumber(paid.value(u"yfje"_s));
    return amounts;
}

// Every payment row of the order gets the same signed amount and the same state, Settled or Open,
// as amounts.settled() decides.
Status EffectiveOrderService::settlePayments(qint64 orderNo, const Amounts &amounts)
{
    Query payments(m_db, u"update huankuanbiao set 签单金额=:signedAmount, 状态=:state where 定单号=:orderNo"_s);
    payments.bind(u"signedAmount"_s, amounts.signedAmount.sqlValue())
        .bind(u"state"_s, amounts.settled() ? PaymentState::Settled : PaymentState::Open)
        .bind(u"orderNo"_s, orderNo);
    if (!payments.exec())
        return databaseFailure(payments.errorText());
    return {};
}

// Opening an order is itself a write: the totals are recomputed from the lines and stored with the
// order marked viewed, in the same transaction as the read of the row.
Result<EffectiveOrderService::Order> EffectiveOrderService::open(qint64 orderNo, SignedAmount signedAmount)
{
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());

    Query row(m_db, u"select 新郎,新郎电话,新娘,新娘电话,新房地址,娘家地址,委托人,委托人电话,预定酒店,典礼位置,"
                    "接待员,接待电话,定单日期,婚礼日期,典礼时间,来店方式,备注,费用总计,签单金额,定金,折扣率,"
                    "折扣授权人,门店编号 from dingdanbiao where 定单号=:orderNo"_s);
    row.bind(u"orderNo"_s, orderNo);
    if (!row.exec())
        return databaseFailure(row.errorText());
    if (!row.first())
        return Error{OrderGone, u"order %1 has no row"_s.arg(orderNo), ErrorKind::Refused};

    Order order;
    order.orderNo = orderNo;
    order.groom = row.text(u"新郎"_s);
    order.groomPhone = row.text(u"新郎电话"_s);
    order.bride = row.text(u"新娘"_s);
    order.bridePhone = row.text(u"新娘电话"_s);
    order.newHome = row.text(u"新房地址"_s);
    order.parentsHome = row.text(u"娘家地址"_s);
    order.delegate = row.text(u"委托人"_s);
    order.delegatePhone = row.text(u"委托人电话"_s);
    order.hotel = row.text(u"预定酒店"_s);
    order.location = row.text(u"典礼位置"_s);
    order.receptionist = row.text(u"接待员"_s);
    order.receptionistPhone = row.text(u"接待电话"_s);
    order.orderDate = row.date(u"定单日期"_s);
    order.weddingDate = row.date(u"婚礼日期"_s);
    order.ceremonyTime = row.time(u"典礼时间"_s);
    order.howTheyCame = row.text(u"来店方式"_s);
    order.remarks = row.text(u"备注"_s);
    order.shop = row.text(u"门店编号"_s);
    // A null rate stays empty, so it is not shown as 0.
    order.discountRate = row.isNull(u"折扣率"_s) ? QString() : formatNumber(row.number(u"折扣率"_s));
    order.discountAuthoriser = row.text(u"折扣授权人"_s);

    Result<Amounts> amounts =
        readAmounts(orderNo, Money::fromNumber(row.value(u"签单金额"_s)), Money::fromNumber(row.value(u"定金"_s)));
    if (!amounts)
        return amounts.error();
    // With FullTotal the stored signed amount is replaced by the running total; otherwise it stays
    // as read from the row. For example, a running total of 12000 with 10000 stored gives 12000
    // signed.
    if (signedAmount == SignedAmount::FullTotal)
        amounts->signedAmount = amounts->runningTotal;

    // The deposit, the discount rate and its authoriser are not edited here: they stay as stored.
    if (const Status stored = storeAmounts(orderNo, *amounts, ViewedState::Viewed); !stored)
        return stored.error();
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());

    order.amounts = *amounts;
    // Runs after the commit, so the lines dataset reflects the committed state.
    loadLines(orderNo);
    return order;
}

Result<EffectiveOrderService::DeleteOutcome> EffectiveOrderService::deleteService(qint64 orderNo,
                                                                                  const OrderLineKey &line)
{
    DeleteOutcome outcome;
    // An order number of 0 or below, or line number 0, means nothing is selected: the outcome
    // comes back unchanged, before any transaction is opened.
    if (orderNo <= 0 || line.lineNo == 0)
        return outcome;

    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    const Result<Money> deposit = storedDeposit(orderNo);
    if (!deposit)
        return deposit.error();

    // Every line of the service goes, a host's as any other, with the bookings of its name.
    if (const Status removed = m_lines.removeReplacedLine(orderNo, line, false); !removed)
        return removed.error();

    // The signed amount passed here is replaced just below, so only the deposit and the recomputed
    // totals matter.
    Result<Amounts> amounts = readAmounts(orderNo, Money(), *deposit);
    if (!amounts)
        return amounts.error();
    // The order is signed for what is left, in full: the venue discount is given up here. A
    // deleted line that cost nothing (or less) leaves it at that total too, rather than at 0.
    amounts->signedAmount = std::max(Money(), amounts->runningTotal);

    // Unlike storeAmounts, this also marks the order modified, and it does not touch the payment
    // rows.
    if (const Status updated =
            updateOrder(orderNo, u"费用总计=:total, 签单金额=:signedAmount, 定单状态=:modified, 状态=:viewed"_s,
                        {{u"total"_s, amounts->runningTotal.sqlValue()},
                         {u"signedAmount"_s, amounts->signedAmount.sqlValue()},
                         {u"modified"_s, OrderState::Modified},
                         {u"viewed"_s, ViewedState::Viewed}});
        !updated)
        return updated.error();
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());

    loadLines(orderNo);
    outcome.changed = true;
    outcome.amounts = *amounts;
    return outcome;
}

Result<EffectiveOrderService::Amounts> EffectiveOrderService::changeAmounts(qint64 orderNo,
                                                                            const QString &signedAmountText)
{
    // Both checks run before any transaction, so bad input costs no database work; 0 is accepted,
    // while -1 is refused with SignedAmountNegative.
    const std::optional<Money> signedAmount = Money::parse(signedAmountText);
    if (!signedAmount)
        return Error{SignedAmountNotNumber, u"signed amount is not a number: "_s + signedAmountText, ErrorKind::Input};
    if (*signedAmount < Money())
        return Error{SignedAmountNegative, u"signed amount is negative: "_s + signedAmountText, ErrorKind::Input};

    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    const Result<Money> deposit = storedDeposit(orderNo);
    if (!deposit)
        return deposit.error();
    const Result<Amounts> amounts = readAmounts(orderNo, *signedAmount, *deposit);
    if (!amounts)
        return amounts.error();

    // An amount changed by hand marks the order unviewed again, the opposite of what open does.
    if (const Status stored = storeAmounts(orderNo, *amounts, ViewedState::Unviewed); !stored)
        return stored.error();
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());
    return amounts;
}

// The order row is written first; if it matches no row, the payments are not touched.
Status EffectiveOrderService::storeAmounts(qint64 orderNo, const Amounts &amounts, const QString &viewed)
{
    const Status updated = updateOrder(orderNo, u"费用总计=:total, 签单金额=:signedAmount, 状态=:viewed"_s,
                                       {{u"total"_s, amounts.runningTotal.sqlValue()},
                                        {u"signedAmount"_s, amounts.signedAmount.sqlValue()},
                                        {u"viewed"_s, viewed}});
    if (!updated)
        return updated;
    return settlePayments(orderNo, amounts);
}

// assignments is spliced into the statement text and the values are bound by name, with :orderNo
// bound last for the where clause; zero affected rows is read as the order having been deleted
// elsewhere.
Status EffectiveOrderService::updateOrder(qint64 orderNo, const QString &assignments, const Bindings &values)
{
    Query update(m_db, u"update dingdanbiao set "_s + assignments + u" where 定单号=:orderNo"_s);
    for (const auto &[name, value] : values)
        update.bind(name, value);
    update.bind(u"orderNo"_s, orderNo);
    if (!update.exec())
        return databaseFailure(update.errorText());
    if (update.rowsAffected() == 0)
        return Error{OrderGone, u"order %1 has no row"_s.arg(orderNo), ErrorKind::Refused};
    return {};
}

Status EffectiveOrderService::changeHotel(qint64 orderNo, const QString &hotel)
{
    return updateOrder(orderNo, u"预定酒店=:hotel, 定单状态=:modified"_s,
                       {{u"hotel"_s, hotel}, {u"modified"_s, OrderState::Modified}});
}

Status EffectiveOrderService::changeLocation(qint64 orderNo, const QString &location)
{
    return updateOrder(orderNo, u"典礼位置=:location, 定单状态=:modified"_s,
                       {{u"location"_s, location}, {u"modified"_s, OrderState::Modified}});
}

// Unlike the hotel and the place, the remarks leave 定单状态 as it is.
Status EffectiveOrderService::changeRemarks(qint64 orderNo, const QString &remarks)
{
    return updateOrder(orderNo, u"备注=:remarks"_s, {{u"remarks"_s, remarks}});
}

Result<QString> EffectiveOrderService::pictureLocation(qint64 orderNo, const OrderLineKey &line)
{
    Query picture(m_db, u"select 图片位置 from dingdanshujubiao where 定单号=:orderNo and 详细分类=:detail "
                        "and 服务分类=:category and 名称=:name"_s);
    picture.bind(u"orderNo"_s, orderNo)
        .bind(u"detail"_s, line.detail)
        .bind(u"category"_s, line.category)
        .bind(u"name"_s, line.name);
    if (!picture.exec())
        return databaseFailure(picture.errorText());
    // A line with no match gives an empty location, not an error.
    return picture.first() ? picture.text(u"图片位置"_s) : QString();
}

// Joins the media folder and a stored relative location. Backslashes become slashes, leading
// slashes are dropped, and the folder's trailing slashes are trimmed, though a lone "/" is kept.
// For example, "D:/media/" with "\flowers\a.jpg" gives "D:/media/flowers/a.jpg"; a location that
// is empty or only slashes gives an empty path.
QString EffectiveOrderService::picturePath(const QString &mediaFolder, const QString &location)
{
    // Rows written on Windows carry backslashes.
    QString inside = QString(location).replace(u'\\', u'/');
    while (inside.startsWith(u'/'))
        inside.remove(0, 1);
    if (inside.isEmpty())
        return {};
    QString folder = QDir::fromNativeSeparators(mediaFolder);
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return QDir::cleanPath(folder + u'/' + inside);
}
