/*
 * Loads the day sheet. load binds the clock's date once as :day and opens six shared datasets in
 * turn: orders, consumables, their totals, flower materials, their totals and staff. sheetLayout
 * arranges the six grids' sections, in that same order, into one workbook sheet headed by the day.
 */
#include "TodayOrders.h"

#include "app/Clock.h"
#include "data/Failure.h"
#include "data/SharedDataset.h"
#include "data/SqlDialect.h"
#include "data/TDataModule1.h"

using namespace Qt::StringLiterals;

namespace {

const QString OrdersStatement =
    u"select 定单号,新郎,新娘,新郎电话,新娘电话,新房地址,娘家地址,婚礼日期,典礼时间,定单日期,定单状态,"
    u"委托人,委托人电话,接待员,接待电话,预定酒店,典礼位置,签单金额,定金,门店编号 "
    u"from dingdanbiao where 婚礼日期=:day order by 定单号"_s;

// The consumables and flower materials lists share this statement and the totals one; load passes
// one of two literal table names.
QString allocatedStatement(const QString &table)
{
    return u"select * from "_s + table + u" where 婚礼日期=:day order by 定单号"_s;
}

// The costs are summed in whole cents, so the day's total is exact on SQLite too, whose numeric
// columns hold binary fractions; the grid shows the amount in yuan again.
QString totalsStatement(const QString &table)
{
    // Dividing by 100.0 rather than 100 keeps the fraction instead of integer division. Example:
    // lines of 0.10 and 0.20 yuan sum to 30 cents and give 0.3.
    return u"select 物品名称,sum(数量) as 总计数量,sum("_s + SqlDialect::centsOf(u"总价"_s)
           + u") / 100.0 as 总计费用 from "_s + table + u" where 婚礼日期=:day group by 物品名称 order by 物品名称"_s;
}

// Only the working date is filtered, so staff of every shop working that day are listed.
const QString StaffStatement =
    u"select 工作日期,姓名, 职务,费用,联系方式,备注 from renyuanfenpeibiao where 工作日期=:day order by 工作日期"_s;

} // namespace

TodayOrders::TodayOrders(TDataModule1 &db, const Clock &clock)
    : m_db(db)
    , m_clock(clock)
{
}

SharedDataset *TodayOrders::orders() { return m_db.dataset(ordersDatasetName()); }
SharedDataset *TodayOrders::goods() { return m_db.dataset(goodsDatasetName()); }
SharedDataset *TodayOrders::goodsTotals() { return m_db.dataset(goodsTotalsDatasetName()); }
SharedDataset *TodayOrders::flowers() { return m_db.dataset(flowersDatasetName()); }
SharedDataset *TodayOrders::flowersTotals() { return m_db.dataset(flowersTotalsDatasetName()); }
SharedDataset *TodayOrders::staff() { return m_db.dataset(staffDatasetName()); }

QDate TodayOrders::today() const { return m_clock.today(); }

Status TodayOrders::load()
{
    // The one binding serves all six statements, because each of them names only :day.
    const Bindings day{{u"day"_s, SqlDialect::dateValue(today())}};
    const QList<std::pair<SharedDataset *, QString>> lists{
        {orders(), OrdersStatement},
        {goods(), allocatedStatement(u"dingdanwupinbiao"_s)},
        {goodsTotals(), totalsStatement(u"dingdanwupinbiao"_s)},
        {flowers(), allocatedStatement(u"dingdanhuacaibiao"_s)},
        {flowersTotals(), totalsStatement(u"dingdanhuacaibiao"_s)},
        {staff(), StaffStatement},
    };
    // A failure returns at once, so the lists after it are not opened.
    for (const auto &[dataset, sql] : lists) {
        if (!dataset->open(sql, day))
            return databaseFailure(dataset->errorText());
    }
    return {};
}

QString TodayOrders::proposedFileName(const QDate &day) { return day.toString(Qt::ISODate) + u" 定单信息"_s; }

WorkbookLayout TodayOrders::sheetLayout(const QDate &day, Sections sections)
{
    // Captions are set here whatever the caller passed, so the orders and the two totals sections
    // carry none, and the other three get their fixed words.
    sections.orders.caption.clear();
    sections.goods.caption = u"耗材信息"_s;
    sections.goods.rowsBelow = 3; // two rows below the first empty row after the orders
    sections.goodsTotals.caption.clear();
    sections.goodsTotals.rowsBelow = 2;
    sections.flowers.caption = u"花材信息"_s;
    sections.flowers.rowsBelow = 2;
    sections.flowersTotals.caption.clear();
    sections.flowersTotals.rowsBelow = 2;
    sections.staff.caption = u"人员信息"_s;
    sections.staff.rowsBelow = 2;

    WorkbookLayout layout;
    layout.sheetName = sheetTitle();
    layout.title = sheetTitle();
    layout.titleRow = 1;
    layout.titleColumn = 2;
    // Row 3, column 2 is cell B3, and row 3 is also in boldRows.
    layout.cells = {{3, 2, u"婚礼日期："_s + day.toString(Qt::ISODate), true}};
    layout.titlesRow = 4;
    layout.recordsRow = 5;
    layout.firstColumn = 2;
    layout.boldRows = {1, 3, 4};
    layout.sections = {sections.orders,  sections.goods,         sections.goodsTotals,
                       sections.flowers, sections.flowersTotals, sections.staff};
    return layout;
}
