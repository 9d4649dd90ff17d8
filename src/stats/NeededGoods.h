#pragma once

#include "data/Result.h"
#include "data/WorkbookExport.h"
#include "goods/Allocation.h"

#include <QDate>
#include <QString>

class SharedDataset;
class TDataModule1;

// The consumables or flower materials that the orders of a wedding-date range use: every
// allocation line of the range, and per goods name the quantity and cost they add up to. The two
// kinds differ only in their table and texts, as in allocation.
class NeededGoods {
public:
    using Kind = Allocation::Kind;

    // An inclusive wedding-date range, from the earlier day to the later one.
    struct Range {
        QDate from;
        QDate to;
        friend bool operator==(const Range &, const Range &) = default;
    };
    // The two days in order: a range typed backwards means the same days, never no days.
    static Range range(const QDate &first, const QDate &second);

    NeededGoods(TDataModule1 &db, Kind kind);

    Kind kind() const { return m_kind; }
    // The lines grid's dataset (qryddbqrp / qryddhcqrp) and the totals grid's (qryddwpqrpsum /
    // qryddhcqrpsum).
    SharedDataset *lines();
    SharedDataset *totals();

    // Lists the range's allocation lines by wedding date, and their totals per goods name (总计数量,
    // 总计费用 summed in whole cents, so the cost is exact). Returns the range listed.
    Result<Range> search(const QDate &first, const QDate &second);

    // Sheet name and title ("所需耗材信息"), file name suffix (" 耗材信息") and totals caption
    // ("所需耗材统计：") of the kind.
    QString sheetName() const;
    QString fileSuffix() const;
    QString totalsCaption() const;
    // "2026-05-01至2026-05-31 耗材信息".
    QString proposedFileName(const Range &range) const;

    // The saved workbook: the title in B1, "婚礼日期：" and the range in B3, the lines' column titles
    // in row 4 and their records from row 5; two empty rows after the last record the totals
    // caption, then the totals' column titles and records. Rows 1, 3 and 4 are bold.
    WorkbookLayout exportLayout(const Range &range, WorkbookSection lines, WorkbookSection totals) const;

private:
    QString table() const;

    TDataModule1 &m_db;
    Kind m_kind;
};
