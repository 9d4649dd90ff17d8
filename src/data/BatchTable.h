#pragma once

#include "Result.h"

#include <QSqlTableModel>

class TDataModule1;

// A table whose edits are held until updateBatch() sends all of them in one transaction
// (the goods-per-service list and the purchase list being entered). It may be limited to the
// rows whose `column` equals a value, such as the purchase list of the user who entered it.
class BatchTable : public QSqlTableModel {
    Q_OBJECT

public:
    BatchTable(TDataModule1 &db, const QString &table);

    // Only rows whose `column` equals `value` are shown; applied at the next open().
    void setRowFilter(const QString &column, const QVariant &value);
    void clearRowFilter();

    Status open();
    // Appends a row with the given values, held until updateBatch(); returns its row number.
    int appendRow(const QList<std::pair<QString, QVariant>> &values);
    bool setValue(int row, const QString &column, const QVariant &value);
    QVariant value(int row, const QString &column) const;
    bool hasPendingChanges() const { return isDirty(); }
    // Sends every held change in one transaction; on failure nothing is written and the changes stay held.
    Status updateBatch();
    void cancelBatch() { revertAll(); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    TDataModule1 &m_db;
};
