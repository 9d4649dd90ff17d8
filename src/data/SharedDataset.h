#pragma once

#include "Query.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>
#include <QVariant>

#include <utility>

class TDataModule1;

// A read-only grid model owned by the data module under a name ("qryddsjb"). Windows set its
// statement and parameters and bind their grids to it; refresh() re-runs the statement and every
// bound grid shows the new rows. The rows are read whole, so rowCount() is exact; each row is
// kept as its bare values, the column names once for all rows.
class SharedDataset : public QAbstractTableModel {
    Q_OBJECT

public:
    SharedDataset(TDataModule1 &db, QString name);

    const QString &name() const { return m_name; }

    // Sets statement and parameters (names without the colon) and runs it.
    bool open(const QString &sql, const Bindings &bindings = {});
    // Runs the last statement again with the same parameters.
    bool refresh();
    void clearRows();
    bool isActive() const { return m_active; }
    QString errorText() const { return m_error; }
    // The statement and parameters of the last open().
    const QString &sql() const { return m_sql; }
    const Bindings &bindings() const { return m_bindings; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Null shows as empty text, dates as yyyy-MM-dd, times as HH:mm:ss, numbers in the general format.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The raw value of a column of a row, by column name.
    QVariant value(int row, const QString &column) const;
    QSqlRecord record(int row) const;

private:
    TDataModule1 &m_db;
    QString m_name;
    QString m_sql;
    Bindings m_bindings;
    QSqlRecord m_columns;
    QList<QVariantList> m_rows;
    bool m_active = false;
    QString m_error;
};
