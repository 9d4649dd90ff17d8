#pragma once

#include "data/Result.h"
#include "data/WorkbookExport.h"

#include <QDate>
#include <QList>
#include <QString>

class Clock;
class SharedDataset;
class TDataModule1;

// The day sheet: every order of every shop whose wedding is today, the consumables and flower
// materials allocated to them with the day's totals per goods name, and the staff working today.
// "Today" is the clock's date.
class TodayOrders {
public:
    TodayOrders(TDataModule1 &db, const Clock &clock);

    static QString ordersDatasetName() { return QStringLiteral("qrytodayorder"); }
    static QString goodsDatasetName() { return QStringLiteral("qrytodayhaocai"); }
    static QString goodsTotalsDatasetName() { return QStringLiteral("qrytodaysumhaocai"); }
    static QString flowersDatasetName() { return QStringLiteral("qrytodayhuacai"); }
    static QString flowersTotalsDatasetName() { return QStringLiteral("qrytodaysumhuacai"); }
    static QString staffDatasetName() { return QStringLiteral("qrytodayrenyuan"); }

    SharedDataset *orders();
    SharedDataset *goods();
    SharedDataset *goodsTotals();
    SharedDataset *flowers();
    SharedDataset *flowersTotals();
    SharedDataset *staff();

    QDate today() const;

    // Runs the six lists for today. Stops at the first that fails.
    Status load();

    // The workbook's name, sheet name and title.
    static QString sheetTitle() { return QStringLiteral("定单信息"); }
    // The proposed file name for the sheet of `day`: "2026-05-01 定单信息".
    static QString proposedFileName(const QDate &day);

    // The sections of the sheet, in the order they are written.
    struct Sections {
        WorkbookSection orders, goods, goodsTotals, flowers, flowersTotals, staff;
    };
    // The sheet of `day`: the title in B1, "婚礼日期：" and the day in B3, the orders' titles in row
    // 4 and their records below; two rows below the first empty row the consumables headed
    // "耗材信息", one empty row, their totals; one empty row, the flower materials headed
    // "花材信息", one empty row, their totals; one empty row, the staff headed "人员信息".
    // Captions set on `sections` are replaced.
    static WorkbookLayout sheetLayout(const QDate &day, Sections sections);

private:
    TDataModule1 &m_db;
    const Clock &m_clock;
};
