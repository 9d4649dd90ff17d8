#pragma once

#include "Query.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <optional>
#include <utility>

class TDataModule1;

// A read-only grid model owned by the data module under a name ("qryddsjb"). Windows set its
// statement and parameters and bind their grids to it; refresh() re-runs the statement and every
// bound grid shows the new rows. Each row is kept as its bare values, the column names once for
// all rows.
//
// On SQLite the rows are read a block at a time, as the grid scrolls to them (canFetchMore /
// fetchMore), so a list of a hundred thousand orders shows at once: rowCount() is the rows read so
// far, totalRows() the whole count, value() and record() read up to the row asked for. The open
// statement holds the connection's read snapshot, so the data module has every dataset read to
// the end before anything writes (TDataModule1::readDatasetsToEnd). Inside a transaction, and on
// PostgreSQL (whose driver drops a streamed result when the connection runs another statement),
// the rows are read whole at once.
class SharedDataset : public QAbstractTableModel {
    Q_OBJECT

public:
    // Rows read at once: the first block when the statement runs, then one block per fetchMore().
    static constexpr int BlockRows = 256;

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

    // Whether rows of the statement remain to be read.
    bool hasUnreadRows() const { return m_unread; }
    // Reads every remaining row (the grids see them inserted) and ends the statement.
    void readToEnd();
    // Every row of the statement, read or not: the rows read when none remain, else counted by the
    // database in the same snapshot the rows come from.
    int totalRows() const;

    // The rows read so far.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Null shows as empty text, dates as yyyy-MM-dd, times as HH:mm:ss, numbers in the general format.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Whether the statement has `row`; the rows up to it are read first.
    bool hasRow(int row) const;
    // The raw value of a column of a row, by column name; a row not read yet is read first.
    QVariant value(int row, const QString &column) const;
    QSqlRecord record(int row) const;

private:
    // Reads up to `limit` rows of the open statement (all when negative), inserting them.
    void readRows(int limit);
    QList<QVariantList> takeRows(int limit);
    void endStatement();

    TDataModule1 &m_db;
    QString m_name;
    QString m_sql;
    Bindings m_bindings;
    QSqlRecord m_columns;
    QList<QVariantList> m_rows;
    // The running statement, positioned on its first unread row while m_unread.
    std::optional<QSqlQuery> m_query;
    bool m_unread = false;
    // Rows are being replaced or inserted: a view or tester asking for more (fetchMore) from inside
    // the model's own signals gets nothing until they are in. readToEnd() and value() still read,
    // since a write must never meet an open statement.
    bool m_changing = false;
    bool m_active = false;
    QString m_error;
};
