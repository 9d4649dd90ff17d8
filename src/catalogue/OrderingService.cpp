/*
 * Handles the catalogue window's database work on an order. prepare either reserves a new order
 * number or reads an existing order's highest line number and totals. chooseService adds the
 * chosen service as an order line, may book a host, and may raise an effective order's signed
 * amount. removeCurrentLine deletes a line. Each step runs in one Transaction. New numbers come
 * from reading the highest value taken and then inserting, repeated through retryOnUniqueViolation
 * while another workstation takes the same number first. Totals and line removal go through
 * m_lines.
 */
#include "OrderingService.h"

#include "HostScheduleCheck.h"
#include "app/Clock.h"
#include "data/Failure.h"
#include "data/Number.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "data/SqlDialect.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Another workstation may take the same number between our read and our insert (see
// retryOnUniqueViolation).
constexpr int MaxNumberAttempts = 100;

} // namespace

// Failed and RemovalFailed reuse the shared failure texts. The two Input texts are shown when the
// price box or the quantity box cannot be parsed.
const QString OrderingService::Failed = DataProcessingFailed;
const QString OrderingService::RemovalFailed = DataProcessingError;
const QString OrderingService::PriceNotNumber = u"单价必须是数字，请重新填写单价。"_s;
const QString OrderingService::QuantityNotNumber = u"预定数量必须是数字，请重新填写预定数量。"_s;

// Holds one order line's values, gathered by chooseService and written by appendLine. The total
// price is derived from unitPrice and quantity when the line is written.
struct OrderingService::LineRow {
    qint64 orderNo = 0;
    QString category;
    QString detail;
    QString name;
    double quantity = 0;
    Money unitPrice;
    QDate weddingDate;
    QTime ceremonyTime;
    QString remark;
    QString picture;
};

OrderingService::OrderingService(TDataModule1 &db, QString shopId, const Clock &clock)
    : m_db(db)
    , m_shopId(std::move(shopId))
    , m_clock(clock)
    , m_lines(db, Failed)
{
}

QString OrderingService::linesSql(LinesSql which)
{
    using Columns = OrderLines::Columns;
    using Order = OrderLines::Order;
    // WithDateTime breaks out to the return after the switch, so any value not listed also gets
    // that query.
    switch (which) {
    case LinesSql::Ordered:
        return OrderLines::selectSql(Columns::Catalogue, Order::ByLineNo);
    case LinesSql::Plain:
        return OrderLines::selectSql(Columns::Catalogue, Order::AsStored);
    case LinesSql::Reservation:
        return OrderLines::selectSql(Columns::Reservation, Order::AsStored);
    case LinesSql::WithDateTime:
        break;
    }
    return OrderLines::selectSql(Columns::CatalogueWithDateTime, Order::AsStored);
}

OrderingService::LowerButtons OrderingService::buttonsFor(int mode)
{
    LowerButtons buttons;
    // Any other mode, an unknown one included, leaves every button off.
    switch (mode) {
    case CatalogueMode::NewOrder:
    case CatalogueMode::AddToOrderEntry:
        buttons.btntxdd = true;
        break;
    case CatalogueMode::AddToReservation:
    case CatalogueMode::ReplaceReservationLine:
    case CatalogueMode::ReplaceOrderEntryLine:
        buttons.btnyddd = true;
        break;
    case CatalogueMode::AddToEffectiveOrder:
        buttons.btnsxdgl = true;
        break;
    default:
        break;
    }
    return buttons;
}

SharedDataset *OrderingService::linesDataset() { return m_db.dataset(linesDatasetName()); }

bool OrderingService::loadLines(LinesSql which, qint64 orderNo)
{
    return OrderLines::open(linesDataset(), linesSql(which), orderNo);
}

bool OrderingService::loadReservationLines(LinesSql which, qint64 orderNo)
{
    return OrderLines::open(m_db.dataset(reservationLinesDatasetName()), linesSql(which), orderNo);
}

Result<int> OrderingService::highestLineNo(qint64 orderNo)
{
    Query query(m_db, u"select max(编号) as wpbh  from dingdanshujubiao where 定单号=:orderNo"_s);
    query.bind(u"orderNo"_s, orderNo);
    if (!query.exec() || !query.first())
        return databaseFailure(Failed, query.errorText());
    return int(query.integer(u"wpbh"_s));
}

Result<qint64> OrderingService::reserveNewOrderNo()
{
    // Each attempt reads the highest number afresh. An insert that hits a number another
    // workstation has just taken runs the lambda again, up to MaxNumberAttempts times.
    return retryOnUniqueViolation(MaxNumberAttempts, [this]() -> Result<qint64> {
        // Deleting an order keeps its payments and contract states: their numbers stay taken, or
        // the next new order would inherit them.
        Query highest(m_db, u"select max(n) as ddh from (select max(定单号) as n from dingdanshujubiao "
                            u"union all select max(定单号) from huankuanbiao "
                            u"union all select max(定单号) from hetongbiao) taken"_s);
        if (!highest.exec() || !highest.first())
            return databaseFailure(Failed, highest.errorText());
        // For example, if the highest number across the three tables is 41, the new order gets 42;
        // when all three are empty it gets 1.
        const qint64 number = highest.isNull(u"ddh"_s) ? 1 : highest.integer(u"ddh"_s) + 1;
        // This placeholder row with line number 0 keeps the order number taken before the order
        // has any line.
        const Status taken =
            RowEditor::append(m_db, u"dingdanshujubiao"_s).set(u"定单号"_s, number).set(u"编号"_s, 0).post();
        if (!taken)
            return taken.error().withMessage(Failed);
        return number;
    });
}

Result<int> OrderingService::claimLineNo(qint64 orderNo)
{
    const Result<int> highest = highestLineNo(orderNo);
    if (!highest)
        return highest.error();
    Query mark(m_db, u"select 最大编号 from dingdanbianhaobiao where 定单号=:orderNo"_s);
    mark.bind(u"orderNo"_s, orderNo);
    if (!mark.exec())
        return databaseFailure(Failed, mark.errorText());
    // Taking the higher of the two keeps the numbers of removed lines from being reused. With
    // lines up to 5 and a mark of 7, the claim is 8; with no mark row it is the highest line plus
    // 1.
    const int lineNo = std::max(*highest, mark.first() ? int(mark.integer(u"最大编号"_s)) : 0) + 1;

    // The mark only ever rises: when another workstation raised it since our read, nothing is
    // changed and the caller reads again. On PostgreSQL the row stays locked until our commit,
    // so the next claim for this order waits for our line.
    Query claim(m_db, u"insert into dingdanbianhaobiao (定单号, 最大编号) values (:orderNo, :lineNo) "
                      "on conflict (定单号) do update set 最大编号=excluded.最大编号 "
                      "where dingdanbianhaobiao.最大编号 < excluded.最大编号"_s);
    claim.bind(u"orderNo"_s, orderNo).bind(u"lineNo"_s, lineNo);
    if (!claim.exec())
        return databaseFailure(Failed, claim.errorText());
    // A count other than 1 means the where clause kept the mark because it is already at or above
    // lineNo. This is reported as a UniqueViolation so that appendLine's retry claims again.
    if (claim.rowsAffected() != 1)
        return Error{Failed, u"line number %1 of order %2 was taken meanwhile"_s.arg(lineNo).arg(orderNo),
                     ErrorKind::UniqueViolation};
    return lineNo;
}

Result<int> OrderingService::appendLine(const LineRow &line)
{
    // Both the claim and the insert are inside the retried lambda, so a collision at either step
    // starts over with a fresh claim.
    return retryOnUniqueViolation(MaxNumberAttempts, [&]() -> Result<int> {
        const Result<int> lineNo = claimLineNo(line.orderNo);
        if (!lineNo)
            return lineNo;
        const Status added = RowEditor::append(m_db, u"dingdanshujubiao"_s)
                                 .set(u"定单号"_s, line.orderNo)
                                 .set(u"编号"_s, *lineNo)
                                 .set(u"服务分类"_s, line.category)
                                 .set(u"详细分类"_s, line.detail)
                                 .set(u"名称"_s, line.name)
                                 .set(u"数量"_s, line.quantity)
                                 .set(u"签单单价"_s, line.unitPrice.sqlValue())
                                 .set(u"签单总价"_s, line.unitPrice.times(line.quantity).sqlValue())
                                 .set(u"婚礼日期"_s, line.weddingDate)
                                 .set(u"定单日期"_s, m_clock.today())
                                 .set(u"典礼时间"_s, line.ceremonyTime)
                                 .set(u"门店编号"_s, m_shopId)
                                 .set(u"备注"_s, line.remark)
                                 .set(u"图片位置"_s, line.picture)
                                 .post();
        if (!added)
            return added.error().withMessage(Failed);
        return *lineNo;
    });
}

Result<CatalogueResult> OrderingService::totals(qint64 orderNo)
{
    const Result<OrderLines::Totals> sums = m_lines.totals(orderNo);
    if (!sums)
        return sums.error();
    // The running total is returned as text, while the venue total stays a Money value for the
    // discount arithmetic.
    CatalogueResult result;
    result.noLines = sums->noLines;
    result.runningTotal = sums->running.toString();
    result.venueTotal = sums->venue;
    return result;
}

Result<OrderingService::Preparation> OrderingService::prepare(const CatalogueRequest &request)
{
    Preparation preparation;
    preparation.buttons = buttonsFor(request.mode);
    // An unknown mode returns only the buttons, with prepared still false and the database
    // untouched.
    if (!CatalogueMode::isKnown(request.mode))
        return preparation;

    const bool newOrder = request.mode == CatalogueMode::NewOrder;
    // Only a new order writes (its placeholder row), so the other modes open a deferred
    // transaction that just reads.
    Transaction transaction(m_db, newOrder ? Transaction::Mode::Write : Transaction::Mode::Deferred);
    if (!transaction.isActive())
        return databaseFailure(Failed, transaction.errorText());

    if (newOrder) {
        const Result<qint64> number = reserveNewOrderNo();
        if (!number)
            return number.error();
        // Setting newOrderNo as well tells the caller that this number was created here.
        preparation.orderNo = preparation.newOrderNo = *number;
        preparation.lineCounter = 0;
        preparation.runningTotal = u"0"_s;
        preparation.grid = LinesSql::Ordered;
    } else {
        preparation.orderNo = request.orderNo;
        const Result<int> highest = highestLineNo(request.orderNo);
        if (!highest)
            return highest.error();
        // The window counts lines up from the order's current highest line number.
        preparation.lineCounter = *highest;
        preparation.runningTotal = request.runningTotal;
        preparation.grid = LinesSql::WithDateTime;
        const Result<CatalogueResult> sums = totals(request.orderNo);
        if (!sums)
            return sums.error();
        preparation.venueTotal = sums->venueTotal;
        // For an effective order the running total is taken from the database, replacing the one
        // the caller passed in.
        if (request.mode == CatalogueMode::AddToEffectiveOrder)
            preparation.runningTotal = sums->runningTotal;
    }
    if (!transaction.commit())
        return databaseFailure(Failed, transaction.errorText());
    // prepared becomes true only after the commit has succeeded.
    preparation.prepared = true;
    return preparation;
}

Status OrderingService::appendBooking(const CatalogueRequest &context, const QString &name)
{
    // Only bookings of effective orders and of confirmations hold a slot at once; the others
    // get theirs when the order is confirmed.
    int morning = 0;
    int afternoon = 0;
    // Both counts stay 0 in the other modes, so those bookings count against no half day.
    if (context.mode == CatalogueMode::AddToEffectiveOrder || CatalogueMode::replacesLine(context.mode)) {
        const HalfDay slot = HalfDaySlot::noonHourInMorning(context.ceremonyTime);
        morning = HalfDaySlot::morningCount(slot);
        afternoon = HalfDaySlot::afternoonCount(slot);
    }
    const Status posted =
        RowEditor::append(m_db, u"zhuchibiao"_s)
            .set(u"定单号"_s, context.orderNo)
            .set(u"名称"_s, name)
            .set(u"婚礼日期"_s, context.weddingDate)
            .set(u"典礼时间"_s, context.ceremonyTime)
            .set(u"定单日期"_s, m_clock.today())
            .set(u"上午场数"_s, morning)
            .set(u"下午场数"_s, afternoon)
            .set(u"状态"_s,
                 context.mode == CatalogueMode::AddToEffectiveOrder ? BookingState::Effective : BookingState::Tentative)
            .post();
    if (!posted)
        return posted.error().withMessage(Failed);
    return {};
}

Result<Money> OrderingService::raiseEffectiveOrder(qint64 orderNo, Money runningTotal, Money addedAmount)
{
    Query current(m_db, u"select 签单金额  from dingdanbiao where 定单号=:orderNo"_s);
    current.bind(u"orderNo"_s, orderNo);
    if (!current.exec())
        return databaseFailure(Failed, current.errorText());
    // The added line counts in full: the discount applies to what was signed before.
    const Money signedAmount =
        (current.first() ? Money::fromNumber(current.value(u"签单金额"_s)) : Money()) + addedAmount;
    Query update(m_db, u"update dingdanbiao set 费用总计=:total,签单金额=:signedAmount,定单状态=:modified "
                       "where 定单号=:orderNo"_s);
    update.bind(u"total"_s, runningTotal.sqlValue())
        .bind(u"signedAmount"_s, signedAmount.sqlValue())
        .bind(u"modified"_s, OrderState::Modified)
        .bind(u"orderNo"_s, orderNo);
    if (!update.exec())
        return databaseFailure(Failed, update.errorText());
    return signedAmount;
}

Result<OrderingService::ChoiceOutcome>
OrderingService::chooseService(const CatalogueRequest &context, const ServiceChoice &choice, const QString &mediaFolder)
{
    ChoiceOutcome outcome;
    if (!CatalogueMode::isKnown(context.mode))
        return outcome;
    // Both boxes are parsed before any transaction opens, so bad input changes nothing.
    const std::optional<Money> unitPrice = Money::parse(choice.unitPrice);
    if (!unitPrice)
        return Error{PriceNotNumber, u"unit price is not a number: "_s + choice.unitPrice, ErrorKind::Input};
    const std::optional<double> quantity = parseNumber(choice.quantity);
    if (!quantity)
        return Error{QuantityNotNumber, u"quantity is not a number: "_s + choice.quantity, ErrorKind::Input};

    // Whether the service is a host is judged from the node path joined with backslashes.
    const bool host = isHostCategory(choice.nodePath.join(u'\\'));
    const ServiceKey key = ServiceKey::of(choice.nodePath, choice.name);
    const QString &name = key.name;
    const int mode = context.mode;

    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(Failed, transaction.errorText());
    // The schedule is checked only for host services in the effective-order and replacement modes.
    // Other host bookings are still written below without a check.
    const bool checksHost = host && (mode == CatalogueMode::AddToEffectiveOrder || CatalogueMode::replacesLine(mode));
    const HostScheduleCheck schedule(m_db);
    if (checksHost) {
        // The day is held before the replaced line is removed, so the removal, the check and the
        // insert all happen under the hold.
        if (const Status held = schedule.holdDay({name}, context.weddingDate); !held)
            return held.error().withMessage(Failed);
    }

    if (CatalogueMode::replacesLine(mode)) {
        const Status removed = m_lines.removeReplacedLine(context.orderNo, context.replacedLine,
                                                          mode == CatalogueMode::ReplaceOrderEntryLine);
        if (!removed)
            return removed.error();
    }
    if (checksHost) {
        // The time is formatted as HH:mm:ss, which readTimeText reads. An invalid time gives an
        // empty text, and the check then accepts the booking.
        const QString refusal = schedule.check(name, context.weddingDate, context.ceremonyTime.toString(u"HH:mm:ss"_s));
        if (!refusal.isEmpty()) {
            // What was done before the check (a replaced line's removal) stands, so the opener
            // needs the totals without that line.
            Result<CatalogueResult> sums = totals(context.orderNo);
            if (!sums)
                return sums.error();
            if (!transaction.commit())
                return databaseFailure(Failed, transaction.errorText());
            outcome.refusal = refusal;
            outcome.result = *sums;
            return outcome;
        }
    }

    LineRow line;
    line.orderNo = context.orderNo;
    line.category = key.category;
    line.detail = key.detail;
    line.name = key.name;
    line.quantity = *quantity;
    line.unitPrice = *unitPrice;
    line.weddingDate = context.weddingDate;
    line.ceremonyTime = context.ceremonyTime;
    line.remark = choice.remark;
    // The picture is stored relative to the media folder when the file lies inside it.
    line.picture = pictureLocation(mediaFolder, choice.selectedFile);
    const Result<int> lineNo = appendLine(line);
    if (!lineNo)
        return lineNo.error();

    if (host) {
        const Status booked = appendBooking(context, name);
        if (!booked)
            return booked.error();
    }

    Result<CatalogueResult> sums = totals(context.orderNo);
    if (!sums)
        return sums.error();
    outcome.result = *sums;
    // Only a new order reports its number back, so the opener can take it over.
    if (mode == CatalogueMode::NewOrder)
        outcome.result.newOrderNo = context.orderNo;
    if (mode == CatalogueMode::AddToEffectiveOrder) {
        const Result<Money> signedAmount = raiseEffectiveOrder(
            context.orderNo, Money::parse(outcome.result.runningTotal).value_or(Money()), unitPrice->times(*quantity));
        if (!signedAmount)
            return signedAmount.error();
        outcome.result.signedAmount = signedAmount->toString();
    }
    if (!transaction.commit())
        return databaseFailure(Failed, transaction.errorText());
    // added and lineNo are set only once everything has been committed.
    outcome.added = true;
    outcome.lineNo = *lineNo;
    return outcome;
}

Result<OrderingService::RemovalOutcome> OrderingService::removeCurrentLine(qint64 orderNo, const OrderLineKey &line,
                                                                           int row)
{
    RemovalOutcome outcome;
    // No line clicked yet: 编号 0 would be the placeholder that keeps the order number taken.
    if (line.lineNo <= 0) {
        // This path opens no transaction and changes nothing; it only reports the current totals.
        const Result<CatalogueResult> sums = totals(orderNo);
        if (!sums)
            return sums.error().withMessage(RemovalFailed);
        outcome.result = *sums;
        return outcome;
    }

    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(RemovalFailed, transaction.errorText());
    if (const Status removed = m_lines.removeLine(orderNo, line); !removed)
        return removed.error().withMessage(RemovalFailed);
    const Result<CatalogueResult> sums = totals(orderNo);
    if (!sums)
        return sums.error().withMessage(RemovalFailed);
    const Result<int> remaining = m_lines.count(orderNo);
    if (!remaining)
        return remaining.error().withMessage(RemovalFailed);
    if (!transaction.commit())
        return databaseFailure(RemovalFailed, transaction.errorText());

    outcome.removed = true;
    outcome.result = *sums;
    // For example, with row 4 and 3 lines left, the selection moves to row 2. A negative row
    // becomes 0, and an order with no lines left gives -1.
    outcome.rowToSelect = *remaining == 0 ? -1 : std::clamp(row, 0, *remaining - 1);
    return outcome;
}

// Returns the file's path below the media folder, keeping its leading slash. For example,
// "D:\media\" and "D:\media\A\x.jpg" give "/A/x.jpg". A file outside the folder is returned whole
// with forward slashes, and an empty selection gives an empty text.
QString pictureLocation(const QString &mediaFolder, const QString &selectedFile)
{
    if (selectedFile.isEmpty())
        return {};
    const QString file = QDir::fromNativeSeparators(selectedFile);
    QString folder = QDir::fromNativeSeparators(mediaFolder);
    // Trailing slashes are dropped so that "D:/media/" and "D:/media" match alike. The size check
    // keeps a lone "/".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (!folder.isEmpty() && file.startsWith(folder + u'/'))
        return file.mid(folder.size());
    return file;
}
