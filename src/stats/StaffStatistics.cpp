/*
 * Opens the shared staff dataset with the assignments whose working date lies in a range, sorted
 * by date, order number and name. The Where's text and bindings go to open together, and a failed
 * open returns the dataset's error as a database failure.
 */
#include "StaffStatistics.h"

#include "OrderStatistics.h"
#include "data/Failure.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/Where.h"

using namespace Qt::StringLiterals;

StaffStatistics::StaffStatistics(TDataModule1 &db)
    : m_db(db)
{
}

SharedDataset *StaffStatistics::dataset() { return m_db.dataset(datasetName()); }

Status StaffStatistics::search(const QDate &from, const QDate &to)
{
    Where where(m_db.dialect());
    where.dateRange(u"工作日期"_s, from, to);
    // Within a day, by order and name, so the list reads the same each time.
    const QString sql = u"select 工作日期,姓名,职务,费用,联系方式,备注 from renyuanfenpeibiao "_s + where.text()
                        + u" order by 工作日期, 定单号, 姓名"_s;
    if (!dataset()->open(sql, where.bindings()))
        return databaseFailure(dataset()->errorText());
    return {};
}
