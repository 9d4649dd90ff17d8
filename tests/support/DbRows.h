#pragma once

#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"

#include <QList>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

#include <utility>

using namespace Qt::StringLiterals;

using Row = QVariantMap;

// The records a statement returns. A statement that fails ends the test run: the fixture itself
// is broken then.
inline QList<QSqlRecord> records(TDataModule1 &db, const QString &sql, const Bindings &bindings = {})
{
    Query query(db, sql);
    for (const auto &[name, value] : bindings)
        query.bind(name, value);
    if (!query.exec())
        qFatal("query failed: %s", qPrintable(query.errorText()));
    return query.rows();
}

// The rows a statement returns, each as column → text as the data layer reads it (null → "").
inline QList<Row> rows(TDataModule1 &db, const QString &sql, const Bindings &bindings = {})
{
    QList<Row> result;
    for (const QSqlRecord &record : records(db, sql, bindings)) {
        Row row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), Query::textOf(record.value(i)));
        result << row;
    }
    return result;
}

// The first column of the first row a statement returns, as text; "<none>" when it returns no row.
inline QString value(TDataModule1 &db, const QString &sql, const Bindings &bindings = {})
{
    const QList<QSqlRecord> found = records(db, sql, bindings);
    return found.isEmpty() ? u"<none>"_s : Query::textOf(found.first().value(0));
}

// The texts of one column of a dataset, top to bottom.
inline QStringList texts(SharedDataset *dataset, const QString &column)
{
    QStringList values;
    for (int row = 0; row < dataset->rowCount(); ++row)
        values << Query::textOf(dataset->value(row, column));
    return values;
}

// The order numbers a dataset lists, top to bottom.
inline QStringList orderNumbers(SharedDataset *dataset) { return texts(dataset, u"定单号"_s); }

// Every row the statements return, each column as the data layer reads it, one line a row: the
// same text before and after an action shows that it wrote nothing.
inline QString snapshot(TDataModule1 &db, const QStringList &statements)
{
    QStringList lines;
    for (const QString &sql : statements) {
        for (const Row &row : rows(db, sql)) {
            QStringList fields;
            for (auto it = row.begin(); it != row.end(); ++it)
                fields << it.key() + u'=' + it.value().toString();
            lines << fields.join(u',');
        }
    }
    return lines.join(u'\n');
}

// An order's rows (dingdanbiao and the tables that hold rows of it by 定单号).

// Sets the order's 状态 (未查看, 已查看).
inline void setViewed(TDataModule1 &db, qint64 orderNo, const QVariant &viewed)
{
    records(db, u"update dingdanbiao set 状态=:viewed where 定单号=:o"_s, {{u"viewed"_s, viewed}, {u"o"_s, orderNo}});
}

// The order's 定单状态.
inline QString stateOf(TDataModule1 &db, qint64 orderNo)
{
    return value(db, u"select 定单状态 from dingdanbiao where 定单号=:o"_s, {{u"o"_s, orderNo}});
}

// How many rows of the order `table` holds.
inline int rowsOf(TDataModule1 &db, const QString &table, qint64 orderNo)
{
    return value(db, u"select count(*) from "_s + table + u" where 定单号=:o"_s, {{u"o"_s, orderNo}}).toInt();
}

// Every row of the orders, their lines, host bookings and payments, read whole and in a fixed
// order, to show that an action wrote nothing.
inline QString orderSnapshot(TDataModule1 &db)
{
    return snapshot(db, {u"select * from dingdanbiao order by 定单号"_s,
                         u"select * from dingdanshujubiao order by 定单号, 编号"_s,
                         u"select * from zhuchibiao order by 定单号, 名称"_s,
                         u"select * from huankuanbiao order by 定单号, 交款类型, 交款金额"_s});
}
