#pragma once

#include "data/Result.h"

#include <QString>

class Clock;
class SharedDataset;
class TDataModule1;

// The orders that have become contracts (effective, modified and lost orders), as the contract
// management list shows them: wedding date, hotel, shop, order number, state and viewed flag.
// Administrators see every shop's orders; everybody else only the logged-on shop's.
class ContractList {
public:
    ContractList(TDataModule1 &db, QString shopId, bool isAdmin, const Clock &clock);

    static QString datasetName() { return QStringLiteral("qryddb"); }
    SharedDataset *dataset();

    // Turns the logged-on shop's unviewed orders whose wedding date has passed into lost ones
    // (only that shop's, administrators included), then lists. A failed sweep changes nothing
    // and lists nothing.
    Status load(const QString &phone = {});

    // Lists the contracts, ordered by wedding date and order number; with a phone, only those
    // whose groom's or bride's phone holds it (trimmed, matched literally, % and _ included).
    Status list(const QString &phone = {});

    // Deletes the order with everything it owns but its payments and contract row, and lists
    // again, all in one transaction. Order number 0 (nothing selected) deletes nothing.
    Status deleteOrder(qint64 orderNo, const QString &phone = {});

private:
    TDataModule1 &m_db;
    QString m_shopId;
    bool m_isAdmin;
    const Clock &m_clock;
};
