/*
 * Builds the order statistics lists. criteria turns a Search into one Where condition. search
 * opens the shared order dataset with that condition, and byMonth counts orders and sums signed
 * amounts per wedding month with the same condition. For a given search, the months therefore
 * cover the orders the list shows. The StatisticsSheet helpers build the workbook layout, its date
 * line and the proposed file name from a date range.
 */
#include "OrderStatistics.h"

#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/SqlDialect.h"
#include "data/TDataModule1.h"
#include "data/Where.h"

using namespace Qt::StringLiterals;

namespace {

// The trailing space after the table name separates it from whatever where.text() appends, and
// Ordering starts with a space for the same reason.
const QString OrderColumns = u"select 婚礼日期,典礼时间,定单号,新郎,新娘,新郎电话,新娘电话,新房地址,娘家地址,定单日期,"
                             u"定单状态,委托人,委托人电话,接待员,接待电话,预定酒店,典礼位置,签单金额,定金,门店编号 "
                             u"from dingdanbiao "_s;
// The order number keeps weddings of one day in a steady order.
const QString Ordering = u" order by 婚礼日期, 定单号"_s;

} // namespace

QString StatisticsSheet::dateLine(const QDate &from, const QDate &to)
{
    // The dates are written in ISO form as given, and are not swapped here.
    return u"婚礼日期："_s + from.toString(Qt::ISODate) + u"->"_s + to.toString(Qt::ISODate);
}

QString StatisticsSheet::proposedName(const QDate &from, const QDate &to, const QString &suffix)
{
    return from.toString(Qt::ISODate) + u"至"_s + to.toString(Qt::ISODate) + suffix;
}

WorkbookLayout StatisticsSheet::layout(const QString &name, const QString &dateLine, WorkbookSection list)
{
    WorkbookLayout layout;
    layout.sheetName = name;
    layout.title = name;
    // Rows and columns count from 1, so row 1, column 2 is cell B1.
    layout.titleRow = 1;
    layout.titleColumn = 2;
    // An empty date line leaves layout.cells as constructed, so this function places nothing at
    // row 3.
    if (!dateLine.isEmpty())
        layout.cells = {{3, 2, dateLine, true}};
    layout.titlesRow = 4;
    layout.recordsRow = 5;
    layout.firstColumn = 2;
    layout.boldRows = {1, 3, 4};
    layout.sections = {std::move(list)};
    return layout;
}

const QString OrderStatistics::LostChoice = u"失效"_s;

OrderStatistics::OrderStatistics(TDataModule1 &db)
    : m_db(db)
{
}

SharedDataset *OrderStatistics::dataset() { return m_db.dataset(datasetName()); }

QStringList OrderStatistics::stateChoices()
{
    // LostChoice goes last and is mapped to the stored lost state in criteria; the other three are
    // compared as stored.
    return {OrderState::Effective, OrderState::Reserved, OrderState::Modified, LostChoice};
}

Where OrderStatistics::criteria(const Search &search) const
{
    Where where(m_db.dialect());
    // Criterion::All adds no condition, so every order is listed whatever its dates or state.
    if (search.criterion == Criterion::ByCondition) {
        where.dateRange(u"婚礼日期"_s, search.from, search.to);
        // Trimming makes a state of only blanks add no condition, and keeps surrounding blanks out
        // of the compared value.
        const QString state = search.state.trimmed();
        // No operation writes "失效": the lost orders it means are stored as 过期.
        if (!state.isEmpty())
            where.equals(u"定单状态"_s, state == LostChoice ? OrderState::Lost : state);
    }
    return where;
}

Status OrderStatistics::search(const Search &search)
{
    const Where where = criteria(search);
    // The Where's text and bindings go to open together, so each placeholder it writes gets its
    // value.
    if (!dataset()->open(OrderColumns + where.text() + Ordering, where.bindings()))
        return databaseFailure(dataset()->errorText());
    return {};
}

Result<QList<OrderStatistics::Month>> OrderStatistics::byMonth(const Search &search)
{
    // These are the same criteria as search uses, so the months sum exactly the orders the list
    // shows.
    const Where where = criteria(search);
    // Amounts are summed in whole cents, so 0.1 and 0.2 make exactly 0.3 on SQLite too.
    Query query(m_db, u"select 月份, count(*) as orders, sum(signedCents) as signedCents from (select "_s
                          + m_db.dialect().monthOf(u"婚礼日期"_s) + u" as 月份, "_s + SqlDialect::centsOf(u"签单金额"_s)
                          + u" as signedCents from dingdanbiao "_s + where.text()
                          + u") listed where 月份 is not null group by 月份 order by 月份"_s);
    // Each name and value pair of the Where is bound before exec.
    for (const auto &[name, value] : where.bindings())
        query.bind(name, value);
    if (!query.exec())
        return databaseFailure(query.errorText());

    QList<Month> months;
    // "2026-05" becomes the date 2026-05-01; a month text that cannot be read gives an invalid
    // date.
    const auto firstDay = [](const QString &month) { return QDate::fromString(month + u"-01"_s, Qt::ISODate); };
    for (bool more = query.first(); more; more = query.next()) {
        const QString month = query.text(u"月份"_s);
        // The months without a wedding since the one before, as empty months.
        if (!months.isEmpty()) {
            const QDate current = firstDay(month);
            // Example: rows 2026-02 then 2026-05 start the gap at 2026-03-01 and append 2026-03
            // and 2026-04 with 0 orders before 2026-05. This relies on the query's ascending order
            // by 月份, and an invalid date ends the loop.
            for (QDate gap = firstDay(months.last().month).addMonths(1); gap.isValid() && gap < current;
                 gap = gap.addMonths(1))
                months << Month{gap.toString(u"yyyy-MM"_s), 0, {}};
        }
        // A null sum of cents reads as 0 through toLongLong.
        months << Month{month, int(query.integer(u"orders"_s)),
                        Money::fromCents(query.value(u"signedCents"_s).toLongLong())};
    }
    return months;
}
