#pragma once

#include "data/Money.h"
#include "data/Result.h"
#include "data/WorkbookExport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class SharedDataset;
class TDataModule1;
class Where;

// What the statistics lists share: their date ranges and the workbook they are saved as.
namespace StatisticsSheet {

// "婚礼日期：2026-05-01->2026-05-31".
QString dateLine(const QDate &from, const QDate &to);
// "2026-05-01至2026-05-31" + `suffix` (" 定单表"); the save dialog adds ".xlsx".
QString proposedName(const QDate &from, const QDate &to, const QString &suffix);

// `name` as sheet name and in B1, the date line (when not empty) in B3, the list's column
// titles in row 4 and its records from row 5, all from column B; rows 1, 3 and 4 bold.
WorkbookLayout layout(const QString &name, const QString &dateLine, WorkbookSection list);

} // namespace StatisticsSheet

// The order statistics: the orders of every shop whose wedding date lies in a range, of one
// state or of any, or every order there is, with all their customer and amount columns.
class OrderStatistics {
public:
    enum class Criterion {
        ByCondition, // wedding dates in the range, and the chosen state when there is one
        All,         // every order, whatever its dates and state
    };

    struct Search {
        Criterion criterion = Criterion::ByCondition;
        QDate from;
        QDate to;
        QString state; // one of stateChoices(); empty (or blanks) for any state
    };

    explicit OrderStatistics(TDataModule1 &db);

    static QString datasetName() { return QStringLiteral("qryddborderqrp"); }
    SharedDataset *dataset();

    // The states offered to choose from. "失效" stands for the orders the lost-order list shows,
    // those stored as lost (过期).
    static QStringList stateChoices();
    static const QString LostChoice;

    // Lists the orders the search finds, by wedding date (then order number). A range given
    // backwards lists the same days.
    Status search(const Search &search);

    // The orders a search lists, month by month of their wedding date.
    struct Month {
        QString month; // "2026-05"
        int orders = 0;
        Money signedAmount; // the orders' 签单金额 together (null counts as 0)
    };
    // The months from the first to the last that a listed order's wedding falls in, oldest
    // first; a month between them without a wedding is there with no orders, so the months read
    // as a time line. Orders without a wedding date have no month and are left out.
    Result<QList<Month>> byMonth(const Search &search);

private:
    // The condition of the orders a search finds, shared by the list and its months.
    Where criteria(const Search &search) const;

    TDataModule1 &m_db;
};
