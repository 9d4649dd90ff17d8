#pragma once

#include "catalogue/ServiceKey.h"
#include "data/Money.h"
#include "data/Result.h"

#include <QString>

class SharedDataset;
class TDataModule1;

// The goods each catalogue service needs (fenleibiao): one record per service and needed item,
// with the item's quantity per service and its unit price. A service is named by the same three
// values as its order lines (ServiceKey), so the processing window finds a line's goods by them.
// No key is enforced: the same item may be recorded twice for one service.
class ServiceGoods {
public:
    explicit ServiceGoods(TDataModule1 &db);

    // What the six boxes hold when a record is added or replaced, as typed.
    struct Entry {
        ServiceKey service; // the name as typed; a final extension-like part is removed when stored
        QString item;
        QString quantity;
        QString price;
    };

    // A record as the grid shows it; the one last clicked is what 修改 and 取消 act on.
    struct Record {
        ServiceKey service;
        QString item;
        QString quantity; // as text, as the boxes take it
        QString price;
        bool isEmpty() const
        {
            return service.category.isEmpty() && service.detail.isEmpty() && service.name.isEmpty() && item.isEmpty();
        }
    };

    // The goods grid's shared dataset, and what it lists.
    static QString datasetName() { return QStringLiteral("qrywpflmx"); }
    SharedDataset *dataset();
    bool listService(const ServiceKey &service);
    bool listAll(); // every record, by 服务分类
    Record recordAt(int row);

    // Adds a record. An empty quantity counts as 1, an empty price as 0; an empty item name, a
    // quantity that is not a whole number from 1 to 32767 and a price that is not a number from
    // 0 to 99999.99 are refused before anything is written. On success the grid lists the
    // service under the stored (shortened) name, which is returned.
    Result<ServiceKey> add(Entry entry);
    // Replaces every record equal to `remembered` with one made from `entry` (no empty-box
    // rules: every box must hold a valid value), in one transaction.
    Result<ServiceKey> replace(const Record &remembered, const Entry &entry);
    // Deletes every record equal to `remembered`; the grid then lists `listed`.
    Status remove(const Record &remembered, const ServiceKey &listed);

    static const QString ItemMissing;
    static const QString ServiceMissing;
    static const QString QuantityInvalid;
    static const QString PriceInvalid;
    static const QString NothingChosenToChange;
    static const QString NothingChosenToRemove;
    static constexpr int MaxQuantity = 32767;
    static constexpr Money MaxPrice = Money::fromCents(9999999);

private:
    struct Valid {
        ServiceKey service;
        QString item;
        int quantity = 0;
        Money price;
    };
    static Result<Valid> validate(const Entry &entry);
    Status appendRecord(const Valid &record);
    Status deleteRecords(const Record &record);
    // In one transaction: deletes the records equal to `replaced` (when given) and appends `record`;
    // then lists the record's service.
    Result<ServiceKey> store(const Valid &record, const Record *replaced);

    TDataModule1 &m_db;
};
