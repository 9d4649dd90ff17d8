#pragma once

#include "data/Result.h"

#include <QDate>
#include <QString>

class SharedDataset;
class TDataModule1;

// The staff query: every staff assignment of every shop whose working date lies in a range.
class StaffStatistics {
public:
    explicit StaffStatistics(TDataModule1 &db);

    static QString datasetName() { return QStringLiteral("qryryfpqrp"); }
    SharedDataset *dataset();

    // Lists the assignments from `from` to `to` (both days included) by working date; a range
    // given backwards lists the same days.
    Status search(const QDate &from, const QDate &to);

private:
    TDataModule1 &m_db;
};
