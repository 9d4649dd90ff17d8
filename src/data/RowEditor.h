#pragma once

#include "Query.h"
#include "Result.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class TDataModule1;

// Append a row to a table, or edit the rows a key selects, by assigning fields by name and
// posting. Column names are checked against the table; values are always bound.
//
//     RowEditor row = RowEditor::append(db, u"huankuanbiao"_s);
//     row.set(u"定单号"_s, 5).set(u"交款类型"_s, u"定金"_s);
//     if (!row.post()) ...
class RowEditor {
public:
    static RowEditor append(TDataModule1 &db, const QString &table);
    static RowEditor edit(TDataModule1 &db, const QString &table, const Bindings &key);

    RowEditor &set(const QString &column, const QVariant &value);
    // Runs the insert or update; an edit that matches no row fails.
    Status post();

private:
    RowEditor(TDataModule1 &db, QString table, Bindings key, bool appending);

    TDataModule1 &m_db;
    QString m_table;
    Bindings m_key;
    Bindings m_values;
    bool m_appending;
};
