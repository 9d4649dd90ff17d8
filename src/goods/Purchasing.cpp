/*
 * Validates a purchase typed in the purchasing window and books it. check turns the form's texts
 * into a trimmed name, a quantity, a unit price and a total. book then works in one write
 * transaction that holds a stock lock for the name: it creates the stock row or adds to it, moves
 * the line through the user's purchase list into the purchase records, and enters the total in the
 * expense register. Any failure after the transaction starts returns before commit, and the user
 * sees the class's message constants while the database text is kept as detail. suggestions reads
 * the catalogue's needed-item names to help while a name is typed.
 */
#include "Purchasing.h"

#include "data/Failure.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SqlDialect.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A whole number from 1 to the largest quantity, or nothing.
std::optional<qint64> wholeQuantity(const QString &text)
{
    // Blanks around the number are allowed. More than nine characters are refused before
    // conversion, so toLongLong never sees a value near its limits; "0000000001" (ten characters)
    // is refused even though it means 1.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 9)
        return std::nullopt;
    for (QChar c : trimmed) {
        // isDigit also accepts digits of other scripts, and those all lie above u'9', so the code
        // point test keeps only the ASCII digits 0 to 9.
        if (!c.isDigit() || c.unicode() > u'9')
            return std::nullopt;
    }
    const qint64 value = trimmed.toLongLong();
    // Example: " 0042 " trims to "0042" and gives 42; "40000" passes the digit test but is above
    // 32767 and is refused, as is "0".
    if (value < 1 || value > PurchasingService::MaxQuantity)
        return std::nullopt;
    return value;
}

// A positive amount no larger than the largest one, or nothing.
std::optional<Money> positiveAmount(const QString &text)
{
    const std::optional<Money> amount = Money::parse(text);
    // Zero and negative amounts are refused, so price and total are strictly positive, while
    // MaxAmount itself is accepted. A text Money::parse cannot read gives no amount and is refused
    // the same way.
    if (!amount || *amount <= Money() || *amount > PurchasingService::MaxAmount)
        return std::nullopt;
    return amount;
}

} // namespace

const QString PurchasingService::NameMissing = u"请输入采购的物品名称"_s;
const QString PurchasingService::QuantityNotValid = u"采购数量必须是1到32767之间的整数，请重新填写采购数量。"_s;
const QString PurchasingService::PriceNotValid = u"单价必须是大于0的数字，请重新填写单价。"_s;
const QString PurchasingService::TotalNotValid = u"总计费用必须是大于0的数字，请重新填写总计费用。"_s;
const QString PurchasingService::LimitNotValid =
    u"上限数量和下限数量必须是1到32767之间的整数，请重新填写库存上下限。"_s;
const QString PurchasingService::Booked = u"物品入库成功"_s;
const QString PurchasingService::BookingFailed = u"物品入库错误，请重试"_s;

// The user name is written as 经手人 in the purchase list and records and as 经办人 in the expense line,
// and it also selects which purchase-list rows book moves.
PurchasingService::PurchasingService(TDataModule1 &db, QString userName)
    : m_db(db)
    , m_userName(std::move(userName))
{
}

Result<QStringList> PurchasingService::suggestions()
{
    // distinct with order by gives each non-empty name once, sorted by the database. A failing
    // query returns a database failure, never a partial list.
    Query names(m_db, u"select distinct 所需物品 from fenleibiao where 所需物品 is not null and 所需物品 <> '' "
                      u"order by 所需物品"_s);
    if (!names.exec())
        return databaseFailure(names.errorText());
    QStringList out;
    for (names.first(); !names.eof(); names.next())
        out << names.text(u"所需物品"_s);
    return out;
}

Result<PurchasingService::Checked> PurchasingService::check(const PurchaseForm &form) const
{
    // Checks run in the order name, quantity, unit price, total, and the first failure is
    // returned, so the user sees one message at a time. The limits are left to book because they
    // matter only for a new item.
    Checked checked;
    checked.itemName = form.itemName.trimmed();
    if (checked.itemName.isEmpty())
        return Error{NameMissing, u"no goods name"_s, ErrorKind::Input};
    const std::optional<qint64> quantity = wholeQuantity(form.quantity);
    if (!quantity)
        return Error{QuantityNotValid, u"quantity: "_s + form.quantity, ErrorKind::Input};
    checked.quantity = *quantity;
    const std::optional<Money> price = positiveAmount(form.unitPrice);
    if (!price)
        return Error{PriceNotValid, u"unit price: "_s + form.unitPrice, ErrorKind::Input};
    checked.unitPrice = *price;
    const std::optional<Money> total = positiveAmount(form.total);
    if (!total)
        return Error{TotalNotValid, u"total: "_s + form.total, ErrorKind::Input};
    checked.total = *total;
    return checked;
}

Result<PurchasingService::Booking> PurchasingService::book(const PurchaseForm &form)
{
    // Validation runs before the transaction is opened, so a typing error never touches the
    // database.
    const Result<Checked> checked = check(form);
    if (!checked)
        return checked.error();
    const Checked &purchase = *checked;
    // Every database failure is shown to the user as BookingFailed, with the database's own text
    // kept as detail.
    auto failed = [](const QString &detail) { return databaseFailure(BookingFailed, detail); };

    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return failed(transaction.errorText());
    // Another workstation buying the same new goods name waits here, then finds its row.
    if (const Status held = lockChecked(m_db, {SqlDialect::checkLockKey(u"stock"_s, {purchase.itemName})}); !held)
        return held.error().withMessage(BookingFailed);

    Query existing(m_db, u"select 物品名称 from kucunbiao where 物品名称 = :name"_s);
    if (!existing.bind(u"name"_s, purchase.itemName).exec())
        return failed(existing.errorText());
    Booking booking;
    // The lookup uses the trimmed name, so "rose " and "rose" book into the same stock row.
    booking.newItem = existing.recordCount() == 0;
    if (booking.newItem) {
        // Limits are checked only for a new name, with the same 1 to 32767 rule as quantities. For
        // an existing item the limit boxes are ignored, whatever they hold.
        const std::optional<qint64> lower = wholeQuantity(form.lowerLimit);
        const std::optional<qint64> upper = wholeQuantity(form.upperLimit);
        if (!lower || !upper)
            return Error{LimitNotValid, u"limits: "_s + form.lowerLimit + u" / "_s + form.upperLimit, ErrorKind::Input};
        // The new stock row starts with this purchase's quantity, price and total.
        const Status added = RowEditor::append(m_db, u"kucunbiao"_s)
                                 .set(u"物品名称"_s, purchase.itemName)
                                 .set(u"数量"_s, purchase.quantity)
                                 .set(u"单价"_s, purchase.unitPrice.sqlValue())
                                 .set(u"总计费用"_s, purchase.total.sqlValue())
                                 .set(u"上限数量"_s, *upper)
                                 .set(u"下限数量"_s, *lower)
                                 .post();
        if (!added)
            return added.error().withMessage(BookingFailed);
    } else {
        // Added in the statement itself, so a purchase or an allocation on another workstation
        // at the same moment is never lost. Price and limits of an existing item stay.
        if (!execute(m_db,
                     u"update kucunbiao set 数量 = coalesce(数量, 0) + :quantity, "
                     u"总计费用 = coalesce(总计费用, 0) + :total where 物品名称 = :name"_s,
                     {{u"quantity"_s, purchase.quantity},
                      {u"total"_s, purchase.total.sqlValue()},
                      {u"name"_s, purchase.itemName}}))
            return failed(u"stock update of "_s + purchase.itemName);
    }

    // The line goes through the user's purchase list into the purchase records. The list has a
    // key column of its own, so the columns are named on both sides.
    const Status listed = RowEditor::append(m_db, u"tempcaigoumingxibiao"_s)
                              .set(u"物品名称"_s, purchase.itemName)
                              .set(u"数量"_s, purchase.quantity)
                              .set(u"单价"_s, purchase.unitPrice.sqlValue())
                              .set(u"总计费用"_s, purchase.total.sqlValue())
                              .set(u"经手人"_s, m_userName)
                              .post();
    if (!listed)
        return listed.error().withMessage(BookingFailed);
    // Every row of the purchase list under this user's name moves, not only the one just added.
    // The insert must run before the delete, or the line would be cleared without being recorded.
    const Bindings user{{u"user"_s, m_userName}};
    if (!execute(m_db,
                 u"insert into caigoumingxibiao (物品名称, 数量, 单价, 总计费用, 经手人) "
                 u"select 物品名称, 数量, 单价, 总计费用, 经手人 from tempcaigoumingxibiao where 经手人 = :user"_s,
                 user))
        return failed(u"moving the purchase list into the records"_s);
    if (!execute(m_db, u"delete from tempcaigoumingxibiao where 经手人 = :user"_s, user))
        return failed(u"clearing the purchase list"_s);

    // The payment goes into the expense register as 成本支出 under the goods name, for the typed
    // total, dated with the form's date rather than today.
    const Status paid = RowEditor::append(m_db, u"zhichudengjibiao"_s)
                            .set(u"收款单位"_s, u""_s)
                            .set(u"支出类别"_s, u"成本支出"_s)
                            .set(u"支出项目"_s, purchase.itemName)
                            .set(u"付款金额"_s, purchase.total.sqlValue())
                            .set(u"经办人"_s, m_userName)
                            .set(u"备注"_s, u""_s)
                            .set(u"付款日期"_s, SqlDialect::dateValue(form.date))
                            .post();
    if (!paid)
        return paid.error().withMessage(BookingFailed);

    // Nothing above is final until this point: a failed commit reports BookingFailed and the
    // caller gets no Booking.
    if (!transaction.commit())
        return failed(transaction.errorText());
    // newItem tells the caller whether a stock row was created, as opposed to added to.
    return booking;
}
