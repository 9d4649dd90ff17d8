#pragma once

#include "data/Query.h"
#include "data/TDataModule1.h"

#include <QList>
#include <QSqlRecord>
#include <QVariantMap>

#include <utility>

using Row = QVariantMap;

// The rows a statement returns, each as column → text as the data layer reads it (null → "").
// A statement that fails ends the test run: the fixture itself is broken then.
inline QList<Row> rows(TDataModule1 &db, const QString &sql, const Bindings &bindings = {})
{
    Query query(db, sql);
    for (const auto &[name, value] : bindings)
        query.bind(name, value);
    if (!query.exec())
        qFatal("query failed: %s", qPrintable(query.errorText()));
    QList<Row> result;
    for (const QSqlRecord &record : query.rows()) {
        Row row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), Query::textOf(record.value(i)));
        result << row;
    }
    return result;
}
