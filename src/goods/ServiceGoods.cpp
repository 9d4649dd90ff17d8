/*
 * Maintains the needed-goods records of catalogue services. The grid lists them through a shared
 * dataset; add and replace pass the boxes' texts through validate and then store, and remove
 * deletes. store and remove each run in their own write transaction and, once committed, refresh
 * the grid with a service's records. replace and remove match a record by category, detail, name
 * and item alone, so every matching row goes, whatever its quantity or price.
 */
#include "ServiceGoods.h"

#include "data/BatchTable.h"
#include "data/Failure.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
const QString Table = u"fenleibiao"_s;
const QString Columns = u"服务分类,详细分类,名称,所需物品,数量,单价"_s;

// Within one service, records come back in rid order.
const QString ServiceSql = u"select "_s + Columns
                           + u" from fenleibiao where 服务分类=:category and 详细分类=:detail and 名称=:name "
                             "order by rid"_s;
// The all-records list is ordered by 服务分类 and then by rid, not by service name.
const QString AllSql = u"select "_s + Columns + u" from fenleibiao order by 服务分类, rid"_s;
// Quantity and price are not part of the match, so two records of the same item for one service
// are both deleted.
const QString DeleteSql = u"delete from fenleibiao where 服务分类=:category and 详细分类=:detail and 名称=:name "
                          "and 所需物品=:item"_s;

std::optional<int> wholeQuantity(const QString &text)
{
    // One to nine digits after trimming, so toInt cannot overflow, since 999999999 is below the
    // int limit. Signs, decimals and blanks inside the number fail the match.
    static const QRegularExpression digits(u"^\\d{1,9}$"_s);
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    const int quantity = trimmed.toInt();
    // Example: "12" gives 12; "0" and "32768" match the pattern but fall outside 1 to 32767.
    if (quantity < 1 || quantity > ServiceGoods::MaxQuantity)
        return std::nullopt;
    return quantity;
}
} // namespace

const QString ServiceGoods::ItemMissing = u"请输入该项服务需要的物品名称！"_s;
const QString ServiceGoods::ServiceMissing = u"请先在左边选择服务项目：服务分类、详细分类和名称都不能为空。"_s;
const QString ServiceGoods::QuantityInvalid = u"数量必须是1到32767之间的整数，请重新填写数量。"_s;
const QString ServiceGoods::PriceInvalid = u"单价必须是0到99999.99之间的数字，请重新填写单价。"_s;
const QString ServiceGoods::NothingChosenToChange = u"请先在列表中点击要修改的物品。"_s;
const QString ServiceGoods::NothingChosenToRemove = u"请先在列表中点击要取消的物品。"_s;

ServiceGoods::ServiceGoods(TDataModule1 &db)
    : m_db(db)
{
}

SharedDataset *ServiceGoods::dataset() { return m_db.dataset(datasetName()); }

bool ServiceGoods::listService(const ServiceKey &service)
{
    return dataset()->open(
        ServiceSql, {{u"category"_s, service.category}, {u"detail"_s, service.detail}, {u"name"_s, service.name}});
}

bool ServiceGoods::listAll() { return dataset()->open(AllSql); }

ServiceGoods::Record ServiceGoods::recordAt(int row)
{
    const SharedDataset *goods = dataset();
    const auto text = [goods, row](const QString &column) { return Query::textOf(goods->value(row, column)); };
    return Record{{text(u"服务分类"_s), text(u"详细分类"_s), text(u"名称"_s)},
                  text(u"所需物品"_s),
                  text(u"数量"_s),
                  text(u"单价"_s)};
}

Result<ServiceGoods::Valid> ServiceGoods::validate(const Entry &entry)
{
    Valid valid;
    // Only the item name is trimmed; the service values are checked as given, apart from the
    // shortening of the name.
    valid.item = entry.item.trimmed();
    if (valid.item.isEmpty())
        return Error{ItemMissing, u"no item name"_s, ErrorKind::Input};
    valid.service = entry.service;
    // The name is shortened before the emptiness test, so a name that shortening leaves empty
    // counts as missing.
    valid.service.name = serviceNameWithoutExtension(entry.service.name);
    if (valid.service.category.isEmpty() || valid.service.detail.isEmpty() || valid.service.name.isEmpty())
        return Error{ServiceMissing, u"no service"_s, ErrorKind::Input};
    const std::optional<int> quantity = wholeQuantity(entry.quantity);
    if (!quantity)
        return Error{QuantityInvalid, u"quantity: "_s + entry.quantity, ErrorKind::Input};
    valid.quantity = *quantity;
    const std::optional<Money> price = Money::parse(entry.price);
    // The range is inclusive: 0 and 99999.99 (MaxPrice is 9999999 cents) pass, while a negative
    // amount or an unreadable text does not.
    if (!price || *price < Money() || MaxPrice < *price)
        return Error{PriceInvalid, u"price: "_s + entry.price, ErrorKind::Input};
    valid.price = *price;
    return valid;
}

Status ServiceGoods::appendRecord(const Valid &record)
{
    // The goods list is edited as a batch: the new row is held, then sent with the others.
    BatchTable table(m_db, Table);
    table.setRowFilter(u"名称"_s, record.service.name);
    if (const Status opened = table.open(); !opened)
        return opened;
    table.appendRow({{u"服务分类"_s, record.service.category},
                     {u"详细分类"_s, record.service.detail},
                     {u"名称"_s, record.service.name},
                     {u"所需物品"_s, record.item},
                     {u"数量"_s, record.quantity},
                     {u"单价"_s, record.price.sqlValue()}});
    return table.updateBatch();
}

Status ServiceGoods::deleteRecords(const Record &record)
{
    // A failing delete returns the database's text; deleting no rows is not an error.
    Query remove(m_db, DeleteSql);
    remove.bind(u"category"_s, record.service.category)
        .bind(u"detail"_s, record.service.detail)
        .bind(u"name"_s, record.service.name)
        .bind(u"item"_s, record.item);
    if (!remove.exec())
        return databaseFailure(remove.errorText());
    return {};
}

Result<ServiceKey> ServiceGoods::add(Entry entry)
{
    // The item is tested before the defaults are filled, so an empty item still reports
    // ItemMissing. Only add fills an empty quantity with 1 and an empty price with 0.
    if (entry.item.trimmed().isEmpty())
        return Error{ItemMissing, u"no item name"_s, ErrorKind::Input};
    if (entry.quantity.trimmed().isEmpty())
        entry.quantity = u"1"_s;
    if (entry.price.trimmed().isEmpty())
        entry.price = u"0"_s;
    const Result<Valid> valid = validate(entry);
    if (!valid)
        return valid.error();
    return store(*valid, nullptr);
}

Result<ServiceKey> ServiceGoods::replace(const Record &remembered, const Entry &entry)
{
    // Without a clicked record nothing is stored. Otherwise every box must hold a valid value,
    // because replace fills no defaults.
    if (remembered.isEmpty())
        return Error{NothingChosenToChange, u"no record clicked"_s, ErrorKind::Input};
    const Result<Valid> valid = validate(entry);
    if (!valid)
        return valid.error();
    return store(*valid, &remembered);
}

Result<ServiceKey> ServiceGoods::store(const Valid &record, const Record *replaced)
{
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    // The delete comes before the append, so the new record is not itself deleted when it equals
    // the old one. If the old record no longer exists, the new one is still appended.
    if (replaced) {
        if (const Status removed = deleteRecords(*replaced); !removed)
            return removed.error();
    }
    // An append failure is shown to the user as DataProcessingError.
    if (const Status appended = appendRecord(record); !appended)
        return appended.error().withMessage(DataProcessingError);
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());
    // The grid is refreshed only after a successful commit, using the stored (possibly shortened)
    // service, which is also returned.
    listService(record.service);
    return record.service;
}

Status ServiceGoods::remove(const Record &remembered, const ServiceKey &listed)
{
    if (remembered.isEmpty())
        return Error{NothingChosenToRemove, u"no record clicked"_s, ErrorKind::Input};
    Transaction transaction(m_db, Transaction::Mode::Write);
    if (!transaction.isActive())
        return databaseFailure(transaction.errorText());
    if (const Status removed = deleteRecords(remembered); !removed)
        return removed.error();
    if (!transaction.commit())
        return databaseFailure(transaction.errorText());
    // The grid lists the caller's service, which may differ from the removed record's.
    listService(listed);
    return {};
}
