/*
 * Reads and writes an order's expense lines through TDataModule1. The order list and the line list
 * are named shared datasets opened with bound SQL, and the total is summed by a separate query.
 * add() checks its input, writes one row inside a write transaction and then lists the order's
 * lines again. Database failures come back as databaseFailure with the dataset's or query's error
 * text. Refusals and bad input come back as Error values for the caller to show.
 */
#include "Expenses.h"

#include "data/Failure.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"

using namespace Qt::StringLiterals;

namespace {

// Names under which the data module keeps the two datasets, and the table that add() writes to.
const QString OrdersDataset = u"qryddb"_s;
const QString LinesDataset = u"qryzcdjb"_s;
const QString LinesTable = u"dingdanzhichufeiyongbiao"_s;

// Typed text as written: an empty field is empty text, never null.
QString typed(const QString &text) { return text.isNull() ? u""_s : text; }

// An order number as bound: none matches no row.
QVariant orderNoValue(std::optional<qint64> orderNo)
{
    // A null of type qint64: 定单号=null is never true in SQL, so no order lists no lines.
    return orderNo ? QVariant(*orderNo) : QVariant(QMetaType::fromType<qint64>());
}

} // namespace

const QString Expenses::AmountInvalid = u"请重新输入金额"_s;
const QString Expenses::NoOrderChosen = u"请先在定单信息中选择要增加支出的定单"_s;
const QString Expenses::OrderGone = u"该定单已被删除（可能已在其他电脑上删除），支出未提交"_s;

Expenses::Expenses(TDataModule1 &db)
    : m_db(db)
{
}

// Looked up by name on every call rather than held.
SharedDataset *Expenses::orders() { return m_db.dataset(OrdersDataset); }

Status Expenses::listOrders(const QString &shopId)
{
    // 定单号 after the date keeps orders of one day in a fixed order and lets the index give the
    // whole ordering, so no sort of the shop's history comes before the first row.
    if (!orders()->open(u"select 婚礼日期,典礼时间,定单号,新郎,新郎电话,新娘,新娘电话,签单金额,定金,门店编号,"
                        u"定单状态,状态,定单日期 from dingdanbiao where 门店编号=:shop order by 婚礼日期, 定单号"_s,
                        {{u"shop"_s, shopId}}))
        return databaseFailure(orders()->errorText());
    return {};
}

std::optional<qint64> Expenses::orderNoAt(int row)
{
    if (!orders()->hasRow(row))
        return std::nullopt;
    const QVariant number = orders()->value(row, u"定单号"_s);
    bool ok = false;
    const qint64 orderNo = number.toLongLong(&ok);
    // A null number is refused even if the conversion reports success.
    if (number.isNull() || !ok)
        return std::nullopt;
    return orderNo;
}

SharedDataset *Expenses::lines() { return m_db.dataset(LinesDataset); }

Status Expenses::listLines(std::optional<qint64> orderNo)
{
    if (!lines()->open(u"select * from dingdanzhichufeiyongbiao where 定单号=:orderNo order by 支出类别, "_s
                           + m_db.dialect().storageOrder(),
                       {{u"orderNo"_s, orderNoValue(orderNo)}}))
        return databaseFailure(lines()->errorText());
    return {};
}

Result<Money> Expenses::total(qint64 orderNo)
{
    // Summed in Money rather than in SQL, so no floating-point sum is involved. No rows leave the
    // default Money.
    Query amounts(m_db, u"select 金额 from dingdanzhichufeiyongbiao where 定单号=:orderNo"_s);
    if (!amounts.bind(u"orderNo"_s, orderNo).exec())
        return databaseFailure(amounts.errorText());
    Money sum;
    for (const QSqlRecord &row : amounts.rows())
        sum += Money::fromNumber(row.value(0));
    return sum;
}

QString Expenses::totalText(Money total) { return u"费用总计："_s + total.toString() + u" 元"_s; }

Result<Money> Expenses::parseAmount(const QString &text)
{
    // A point is refused before parsing, so "12.0" fails just like "12.5". "0" and "-5" fail the
    // lower bound, and "2147483648" fails the upper one.
    const std::optional<Money> amount = text.contains(u'.') ? std::nullopt : Money::parse(text);
    if (!amount || *amount <= Money() || *amount > MaxAmount)
        return Error{AmountInvalid, u"amount not a whole number above 0: "_s + text, ErrorKind::Input};
    return *amount;
}

Status Expenses::add(const NewLine &line)
{
    if (!line.orderNo)
        return Error{NoOrderChosen, u"expense line without an order"_s, ErrorKind::Refused};
    // Checked again here for callers that build the amount without parseAmount: 12.50 is 1250
    // cents, not a multiple of 100, so it is refused.
    if (line.amount <= Money() || line.amount > MaxAmount || line.amount.cents() % 100 != 0)
        return Error{AmountInvalid, u"amount not a whole number above 0: "_s + line.amount.toString(),
                     ErrorKind::Input};

    {
        // The block ends the transaction's lifetime before the list is read again, so the refresh
        // runs outside it. Every early return inside leaves it uncommitted.
        Transaction transaction(m_db, Transaction::Mode::Write);
        if (!transaction.isActive())
            return databaseFailure(transaction.errorText());
        // Checked inside the write transaction: an order deleted since the list was read gets no line.
        Query order(m_db, u"select count(*) as n from dingdanbiao where 定单号=:orderNo"_s);
        if (!order.bind(u"orderNo"_s, *line.orderNo).exec() || !order.first())
            return databaseFailure(order.errorText());
        // A count of 0 is the order-gone case, and nothing has been appended yet.
        if (order.integer(u"n"_s) <= 0)
            return Error{OrderGone, u"order %1 has no row"_s.arg(*line.orderNo), ErrorKind::Refused};

        // 分类 and 名称 are written as empty text, and typed() turns a null kind, handler or remark
        // into empty text too.
        const Status posted = RowEditor::append(m_db, LinesTable)
                                  .set(u"定单号"_s, *line.orderNo)
                                  .set(u"支出类别"_s, typed(line.kind))
                                  .set(u"分类"_s, u""_s)
                                  .set(u"名称"_s, u""_s)
                                  .set(u"金额"_s, line.amount.sqlValue())
                                  .set(u"经办人"_s, typed(line.handler))
                                  .set(u"日期"_s, line.today)
                                  .set(u"备注"_s, typed(line.remark))
                                  .set(u"门店编号"_s, line.shopId)
                                  .post();
        // The user sees DataProcessingError instead of the posting's own message.
        if (!posted)
            return posted.error().withMessage(DataProcessingError);
        if (!transaction.commit())
            return databaseFailure(transaction.errorText());
    }
    // The line is in; a list that cannot be read again is logged and left as it was.
    (void)listLines(line.orderNo);
    return {};
}
