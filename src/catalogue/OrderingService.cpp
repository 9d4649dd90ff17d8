#include "OrderingService.h"

#include "HostScheduleCheck.h"
#include "app/Clock.h"
#include "data/Failure.h"
#include "data/Number.h"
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

const QString HostMark = u"主持人"_s;

} // namespace

const QString OrderingService::Failed = DataProcessingFailed;
const QString OrderingService::RemovalFailed = DataProcessingError;
const QString OrderingService::PriceNotNumber = u"单价必须是数字，请重新填写单价。"_s;
const QString OrderingService::QuantityNotNumber = u"预定数量必须是数字，请重新填写预定数量。"_s;

struct OrderingService::LineRow {
    qint64 orderNo = 0;
    QString category;
    QString detail;
    QString name;
    double quantity = 0;
    double unitPrice = 0;
    QDate weddingDate;
    QTime ceremonyTime;
    QString remark;
    QString picture;
};

OrderingService::OrderingService(TDataModule1 &db, QString shopId, const Clock &clock)
    : m_db(db), m_shopId(std::move(shopId)), m_clock(clock)
{
}

QString OrderingService::linesSql(LinesSql which)
{
    switch (which) {
    case LinesSql::Ordered:
        return u"select 定单号,编号,服务分类,详细分类,名称,数量, 签单单价,签单总价,门店编号,备注 from dingdanshujubiao "
               "where 定单号=:orderNo and 编号>0 order by 编号"_s;
    case LinesSql::Plain:
        return u"select 定单号,编号,服务分类,详细分类,名称,数量, 签单单价,签单总价,门店编号,备注 from dingdanshujubiao "
               "where 定单号=:orderNo and 编号>0"_s;
    case LinesSql::Reservation:
        return u"select 定单号,服务分类,详细分类,名称,数量,签单单价,签单总价,门店编号,编号,备注 from dingdanshujubiao "
               "where 定单号=:orderNo and 编号<>0"_s;
    case LinesSql::WithDateTime:
        break;
    }
    return u"select 定单号,编号,服务分类,详细分类,名称,数量, 签单单价,签单总价,婚礼日期,典礼时间,门店编号,备注 "
           "from dingdanshujubiao where 定单号=:orderNo and 编号>0"_s;
}

OrderingService::LowerButtons OrderingService::buttonsFor(int mode)
{
    LowerButtons buttons;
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
    return linesDataset()->open(linesSql(which), {{u"orderNo"_s, orderNo}});
}

bool OrderingService::loadReservationLines(LinesSql which, qint64 orderNo)
{
    return m_db.dataset(reservationLinesDatasetName())->open(linesSql(which), {{u"orderNo"_s, orderNo}});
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
    return retryOnUniqueViolation(MaxNumberAttempts, [this]() -> Result<qint64> {
        Query highest(m_db, u"select max(定单号) as ddh  from dingdanshujubiao"_s);
        if (!highest.exec() || !highest.first())
            return databaseFailure(Failed, highest.errorText());
        const qint64 number = highest.isNull(u"ddh"_s) ? 1 : highest.integer(u"ddh"_s) + 1;
        const Status taken =
            RowEditor::append(m_db, u"dingdanshujubiao"_s).set(u"定单号"_s, number).set(u"编号"_s, 0).post();
        if (!taken)
            return taken.error().withMessage(Failed);
        return number;
    });
}

Result<int> OrderingService::appendLine(const LineRow &line)
{
    return retryOnUniqueViolation(MaxNumberAttempts, [&]() -> Result<int> {
        const Result<int> highest = highestLineNo(line.orderNo);
        if (!highest)
            return highest.error();
        const int lineNo = *highest + 1;
        const Status added = RowEditor::append(m_db, u"dingdanshujubiao"_s)
                                 .set(u"定单号"_s, line.orderNo)
                                 .set(u"编号"_s, lineNo)
                                 .set(u"服务分类"_s, line.category)
                                 .set(u"详细分类"_s, line.detail)
                                 .set(u"名称"_s, line.name)
                                 .set(u"数量"_s, line.quantity)
                                 .set(u"签单单价"_s, line.unitPrice)
                                 .set(u"签单总价"_s, line.unitPrice * line.quantity)
                                 .set(u"婚礼日期"_s, line.weddingDate)
                                 .set(u"定单日期"_s, m_clock.today())
                                 .set(u"典礼时间"_s, line.ceremonyTime)
                                 .set(u"门店编号"_s, m_shopId)
                                 .set(u"备注"_s, line.remark)
                                 .set(u"图片位置"_s, line.picture)
                                 .post();
        if (!added)
            return added.error().withMessage(Failed);
        return lineNo;
    });
}

Result<CatalogueResult> OrderingService::totals(qint64 orderNo)
{
    Query running(m_db, u"select sum(签单总价)  as fyzj  from dingdanshujubiao where 定单号=:orderNo"_s);
    running.bind(u"orderNo"_s, orderNo);
    if (!running.exec() || !running.first())
        return databaseFailure(Failed, running.errorText());
    Query venue(m_db, u"select sum(签单总价)  as xcfy  from dingdanshujubiao where 定单号=:orderNo and "_s
                          + m_db.dialect().likeNoCase(u"服务分类"_s, u":venue"_s));
    venue.bind(u"orderNo"_s, orderNo).bind(u"venue"_s, SqlDialect::startsWithPattern(u"C"_s));
    if (!venue.exec() || !venue.first())
        return databaseFailure(Failed, venue.errorText());

    CatalogueResult result;
    result.noLines = running.isNull(u"fyzj"_s);
    result.runningTotal = result.noLines ? u"0"_s : formatNumber(running.number(u"fyzj"_s));
    result.venueTotal = venue.number(u"xcfy"_s);
    return result;
}

Result<OrderingService::Preparation> OrderingService::prepare(const CatalogueRequest &request)
{
    Preparation preparation;
    preparation.buttons = buttonsFor(request.mode);
    if (!CatalogueMode::isKnown(request.mode))
        return preparation;

    const bool newOrder = request.mode == CatalogueMode::NewOrder;
    Transaction transaction(m_db, newOrder ? Transaction::Mode::Write : Transaction::Mode::Deferred);
    if (!transaction.isActive())
        return databaseFailure(Failed, transaction.errorText());

    if (newOrder) {
        const Result<qint64> number = reserveNewOrderNo();
        if (!number)
            return number.error();
        preparation.orderNo = preparation.newOrderNo = *number;
        preparation.lineCounter = 0;
        preparation.runningTotal = u"0"_s;
        preparation.grid = LinesSql::Ordered;
    } else {
        preparation.orderNo = request.orderNo;
        const Result<int> highest = highestLineNo(request.orderNo);
        if (!highest)
            return highest.error();
        preparation.lineCounter = *highest;
        preparation.runningTotal = request.runningTotal;
        preparation.grid = LinesSql::WithDateTime;
        const Result<CatalogueResult> sums = totals(request.orderNo);
        if (!sums)
            return sums.error();
        preparation.venueTotal = sums->venueTotal;
        if (request.mode == CatalogueMode::AddToEffectiveOrder)
            preparation.runningTotal = sums->runningTotal;
    }
    if (!transaction.commit())
        return databaseFailure(Failed, transaction.errorText());
    preparation.prepared = true;
    return preparation;
}

Status OrderingService::removeReplacedLine(const CatalogueRequest &context)
{
    const OrderLineKey &line = context.replacedLine;
    QString sql = u"delete  from  dingdanshujubiao where 定单号=:orderNo and 服务分类=:category "
                  "and 详细分类=:detail and 名称=:name"_s;
    const bool byNumber = context.mode == CatalogueMode::ReplaceOrderEntryLine;
    if (byNumber)
        sql += u" and 编号=:lineNo"_s;
    Query lines(m_db, sql);
    lines.bind(u"orderNo"_s, context.orderNo)
        .bind(u"category"_s, line.category)
        .bind(u"detail"_s, line.detail)
        .bind(u"name"_s, line.name);
    if (byNumber)
        lines.bind(u"lineNo"_s, line.lineNo);
    if (!lines.exec())
        return databaseFailure(Failed, lines.errorText());
    Query bookings(m_db, u"delete  from  zhuchibiao where 定单号=:orderNo and 名称=:name"_s);
    bookings.bind(u"orderNo"_s, context.orderNo).bind(u"name"_s, line.name);
    if (!bookings.exec())
        return databaseFailure(Failed, bookings.errorText());
    return {};
}

Status OrderingService::appendBooking(const CatalogueRequest &context, const QString &name)
{
    // Only bookings of effective orders and of confirmations hold a slot at once; the others
    // get theirs when the order is confirmed.
    int morning = 0;
    int afternoon = 0;
    if (context.mode == CatalogueMode::AddToEffectiveOrder || CatalogueMode::replacesLine(context.mode)) {
        const bool pm = context.ceremonyTime.hour() > 12;
        morning = pm ? 0 : 1;
        afternoon = pm ? 1 : 0;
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
            .set(u"状态"_s, context.mode == CatalogueMode::AddToEffectiveOrder ? u"生效"_s : u"预定"_s)
            .post();
    if (!posted)
        return posted.error().withMessage(Failed);
    return {};
}

Result<QString> OrderingService::raiseEffectiveOrder(qint64 orderNo, const QString &runningTotal, double addedAmount)
{
    Query current(m_db, u"select 签单金额  from dingdanbiao where 定单号=:orderNo"_s);
    current.bind(u"orderNo"_s, orderNo);
    if (!current.exec())
        return databaseFailure(Failed, current.errorText());
    // The added line counts in full: the discount applies to what was signed before.
    const double signedAmount = (current.first() ? current.number(u"签单金额"_s) : 0.0) + addedAmount;
    Query update(m_db, u"update dingdanbiao set 费用总计=:total,签单金额=:signedAmount,定单状态='修改' "
                       "where 定单号=:orderNo"_s);
    update.bind(u"total"_s, parseNumber(runningTotal).value_or(0.0))
        .bind(u"signedAmount"_s, signedAmount)
        .bind(u"orderNo"_s, orderNo);
    if (!update.exec())
        return databaseFailure(Failed, update.errorText());
    return formatNumber(signedAmount);
}

Result<OrderingService::ChoiceOutcome> OrderingService::chooseService(const CatalogueRequest &context,
                                                                     const ServiceChoice &choice,
                                                                     const QString &mediaFolder)
{
    ChoiceOutcome outcome;
    if (!CatalogueMode::isKnown(context.mode))
        return outcome;
    const std::optional<double> unitPrice = parseNumber(choice.unitPrice);
    if (!unitPrice)
        return Error{PriceNotNumber, u"unit price is not a number: "_s + choice.unitPrice, ErrorKind::Input};
    const std::optional<double> quantity = parseNumber(choice.quantity);
    if (!quantity)
        return Error{QuantityNotNumber, u"quantity is not a number: "_s + choice.quantity, ErrorKind::Input};

    const bool host = choice.nodePath.join(u'\\').contains(HostMark);
    const QString name = serviceNameWithoutExtension(choice.name);
    const int mode = context.mode;

    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(Failed, transaction.errorText());

    if (CatalogueMode::replacesLine(mode)) {
        const Status removed = removeReplacedLine(context);
        if (!removed)
            return removed.error();
    }
    if (host && (mode == CatalogueMode::AddToEffectiveOrder || CatalogueMode::replacesLine(mode))) {
        const QString refusal = HostScheduleCheck(m_db).check(name, context.weddingDate,
                                                             context.ceremonyTime.toString(u"HH:mm:ss"_s));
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
    line.detail = choice.nodePath.value(choice.nodePath.size() - 1);
    line.category = choice.nodePath.size() > 1 ? choice.nodePath.at(choice.nodePath.size() - 2) : line.detail;
    line.name = name;
    line.quantity = *quantity;
    line.unitPrice = *unitPrice;
    line.weddingDate = context.weddingDate;
    line.ceremonyTime = context.ceremonyTime;
    line.remark = choice.remark;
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
    if (mode == CatalogueMode::NewOrder)
        outcome.result.newOrderNo = context.orderNo;
    if (mode == CatalogueMode::AddToEffectiveOrder) {
        const Result<QString> signedAmount =
            raiseEffectiveOrder(context.orderNo, outcome.result.runningTotal, *quantity * *unitPrice);
        if (!signedAmount)
            return signedAmount.error();
        outcome.result.signedAmount = *signedAmount;
    }
    if (!transaction.commit())
        return databaseFailure(Failed, transaction.errorText());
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
        const Result<CatalogueResult> sums = totals(orderNo);
        if (!sums)
            return sums.error().withMessage(RemovalFailed);
        outcome.result = *sums;
        return outcome;
    }

    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(RemovalFailed, transaction.errorText());
    Query byNumber(m_db, u"delete from dingdanshujubiao where 定单号=:orderNo and 编号=:lineNo"_s);
    byNumber.bind(u"orderNo"_s, orderNo).bind(u"lineNo"_s, line.lineNo);
    if (!byNumber.exec())
        return databaseFailure(RemovalFailed, byNumber.errorText());
    if (line.category.contains(HostMark)) {
        // A host is one service however often it was chosen: all its lines go.
        Query hostLines(m_db, u"delete from dingdanshujubiao where 定单号=:orderNo and 服务分类=:category "
                              "and 详细分类=:detail and 名称=:name"_s);
        hostLines.bind(u"orderNo"_s, orderNo)
            .bind(u"category"_s, line.category)
            .bind(u"detail"_s, line.detail)
            .bind(u"name"_s, line.name);
        if (!hostLines.exec())
            return databaseFailure(RemovalFailed, hostLines.errorText());
    }
    Query bookings(m_db, u"delete from zhuchibiao where 定单号=:orderNo and 名称=:name"_s);
    bookings.bind(u"orderNo"_s, orderNo).bind(u"name"_s, line.name);
    if (!bookings.exec())
        return databaseFailure(RemovalFailed, bookings.errorText());

    const Result<CatalogueResult> sums = totals(orderNo);
    if (!sums)
        return sums.error().withMessage(RemovalFailed);
    Query left(m_db, u"select count(*) as n from dingdanshujubiao where 定单号=:orderNo and 编号>0"_s);
    left.bind(u"orderNo"_s, orderNo);
    if (!left.exec() || !left.first())
        return databaseFailure(RemovalFailed, left.errorText());
    if (!transaction.commit())
        return databaseFailure(RemovalFailed, transaction.errorText());

    const int remaining = int(left.integer(u"n"_s));
    outcome.removed = true;
    outcome.result = *sums;
    outcome.rowToSelect = remaining == 0 ? -1 : std::clamp(row, 0, remaining - 1);
    return outcome;
}

QString serviceNameWithoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return name;
    const qsizetype separator = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    return separator > dot ? name : name.left(dot);
}

QString pictureLocation(const QString &mediaFolder, const QString &selectedFile)
{
    if (selectedFile.isEmpty())
        return {};
    const QString file = QDir::fromNativeSeparators(selectedFile);
    QString folder = QDir::fromNativeSeparators(mediaFolder);
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (!folder.isEmpty() && file.startsWith(folder + u'/'))
        return file.mid(folder.size());
    return file;
}
