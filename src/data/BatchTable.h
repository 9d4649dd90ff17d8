#pragma once

#include "Query.h"
#include "Result.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>
#include <QVariant>

#include <utility>

class TDataModule1;

// A table whose edits are held until updateBatch() sends all of them in one transaction (the
// goods-per-service list and the purchase list being entered). It may show only the rows whose
// column equals a value, such as the purchase list of the user who entered it. The table needs
// the surrogate key column "rid" to find its rows again.
class BatchTable : public QAbstractTableModel {
    Q_OBJECT

public:
    BatchTable(TDataModule1 &db, QString table);

    const QString &tableName() const { return m_table; }
    // Only rows whose `column` equals `value` are loaded; applies at the next open().
    void setRowFilter(const QString &column, const QVariant &value);
    void clearRowFilter();

    // Loads the rows; held changes are dropped.
    Status open();
    // Appends a row with the given values, held until updateBatch(); returns its row number.
    int appendRow(const Bindings &values);
    bool setValue(int row, const QString &column, const QVariant &value);
    QVariant value(int row, const QString &column) const;
    bool hasPendingChanges() const;
    // Sends every held change in one transaction. On failure nothing is written and every change
    // stays held, so the user can mend the row and send again.
    Status updateBatch();
    Status cancelBatch() { return open(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

private:
    struct Row {
        QVariant rid; // null for a row not yet sent
        QSqlRecord values;
        bool changed = false;
    };

    TDataModule1 &m_db;
    QString m_table;
    QString m_filterColumn;
    QVariant m_filterValue;
    QSqlRecord m_columns; // without rid
    QList<Row> m_rows;
    QList<QVariant> m_deleted;
};
