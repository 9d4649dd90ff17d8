#pragma once

#include "data/Query.h"
#include "data/RowEditor.h"

#include <QString>
#include <QStringList>
#include <QTest>

// Stock rows for the goods tests, and the stock as the tests read it back.

struct StockRow {
    QString name;
    QVariant quantity = 0;
    QVariant lower = 0;
    QVariant upper = 0;
    QVariant unitPrice = 1;
    QVariant total = 0;
};

inline bool addStock(TDataModule1 &db, const StockRow &row)
{
    return RowEditor::append(db, QStringLiteral("kucunbiao"))
        .set(QStringLiteral("物品名称"), row.name)
        .set(QStringLiteral("数量"), row.quantity)
        .set(QStringLiteral("上限数量"), row.upper)
        .set(QStringLiteral("下限数量"), row.lower)
        .set(QStringLiteral("单价"), row.unitPrice)
        .set(QStringLiteral("总计费用"), row.total)
        .set(QStringLiteral("状态"), QStringLiteral("正常"))
        .post()
        .ok();
}

// Every row of a table as texts of the given columns, joined by "|", in the table's name order.
inline QStringList tableRows(TDataModule1 &db, const QString &table, const QString &columns)
{
    Query rows(db, QStringLiteral("select ") + columns + QStringLiteral(" from ") + table
                       + QStringLiteral(" order by 1, 2"));
    if (!rows.exec())
        return {QStringLiteral("error: ") + rows.errorText()};
    QStringList out;
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList cells;
        for (const QString &column : columns.split(u','))
            cells << rows.text(column.trimmed());
        out << cells.join(u'|');
    }
    return out;
}
