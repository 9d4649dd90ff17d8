/*
 * Lists the flowers or other goods allocated to orders whose weddings fall in a date range, sums
 * them per item, and lays out their export to a workbook. The kind chosen at construction picks
 * the table, the two shared datasets, and the sheet and file captions. search must run before the
 * datasets hold anything: it opens the lines and the per-item totals with the same date filter and
 * returns the range it used. proposedFileName and exportLayout take that range for the file name
 * and the date cell.
 */
#include "NeededGoods.h"

#include "data/Failure.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/Where.h"

#include <utility>

using namespace Qt::StringLiterals;

NeededGoods::NeededGoods(TDataModule1 &db, Kind kind)
    : m_db(db)
    , m_kind(kind)
{
}

NeededGoods::Range NeededGoods::range(const QDate &first, const QDate &second)
{
    // Dates given in either order make one range: a first day later than the second is swapped, so
    // the filter never comes out empty for that reason.
    return second < first ? Range{second, first} : Range{first, second};
}

QString NeededGoods::table() const { return m_kind == Kind::Flowers ? u"dingdanhuacaibiao"_s : u"dingdanwupinbiao"_s; }

SharedDataset *NeededGoods::lines() { return m_db.dataset(m_kind == Kind::Flowers ? u"qryddhcqrp"_s : u"qryddbqrp"_s); }

SharedDataset *NeededGoods::totals()
{
    return m_db.dataset(m_kind == Kind::Flowers ? u"qryddhcqrpsum"_s : u"qryddwpqrpsum"_s);
}

Result<NeededGoods::Range> NeededGoods::search(const QDate &first, const QDate &second)
{
    const Range days = range(first, second);
    Where where(m_db.dialect());
    where.dateRange(u"婚礼日期"_s, days.from, days.to);
    // Lines of the same day keep the order of their orders, so every workstation lists them alike.
    SharedDataset *allocations = lines();
    if (!allocations->open(u"select * from "_s + table() + u' ' + where.text() + u" order by 婚礼日期, 定单号"_s,
                           where.bindings()))
        return databaseFailure(allocations->errorText());
    // Costs are summed in whole cents: numeric columns hold binary fractions on SQLite.
    SharedDataset *sums = totals();
    // Lines of 0.1 and 0.2 sum as 10 + 20 = 30 cents, then divide to 0.30, free of sub-cent binary
    // error.
    if (!sums->open(u"select 物品名称, sum(数量) as 总计数量, sum(round(总价 * 100)) / 100 as 总计费用 from "_s
                        + table() + u' ' + where.text() + u" group by 物品名称 order by 物品名称"_s,
                    where.bindings()))
        return databaseFailure(sums->errorText());
    return days;
}

QString NeededGoods::sheetName() const { return m_kind == Kind::Flowers ? u"所需花材信息"_s : u"所需耗材信息"_s; }

QString NeededGoods::fileSuffix() const { return m_kind == Kind::Flowers ? u" 花材信息"_s : u" 耗材信息"_s; }

QString NeededGoods::totalsCaption() const
{
    return m_kind == Kind::Flowers ? u"所需花材统计："_s : u"所需耗材统计："_s;
}

QString NeededGoods::proposedFileName(const Range &range) const
{
    return range.from.toString(Qt::ISODate) + u"至"_s + range.to.toString(Qt::ISODate) + fileSuffix();
}

WorkbookLayout NeededGoods::exportLayout(const Range &range, WorkbookSection lines, WorkbookSection totals) const
{
    WorkbookLayout layout;
    layout.sheetName = sheetName();
    layout.title = sheetName();
    layout.titleRow = 1;
    layout.titleColumn = 2;
    layout.cells = {
        {3, 2, u"婚礼日期："_s + range.from.toString(Qt::ISODate) + u"->"_s + range.to.toString(Qt::ISODate), true}};
    layout.titlesRow = 4;
    layout.recordsRow = 5;
    layout.firstColumn = 2;
    // The bold rows are the title, the date cell and the column titles.
    layout.boldRows = {1, 3, 4};
    // The caption goes on the second row after the first empty one below the lines.
    totals.caption = totalsCaption();
    totals.rowsBelow = 3;
    layout.sections = {std::move(lines), std::move(totals)};
    return layout;
}
