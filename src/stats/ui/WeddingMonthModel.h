#pragma once

#include "stats/WeddingCalendar.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>

// The six weeks a month is shown in, Monday to Sunday, one cell per day holding that day's
// weddings. Days of the neighbouring months are part of the grid but hold no weddings.
class WeddingMonthModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using Wedding = WeddingCalendar::Wedding;

    static constexpr int Weeks = 6;
    static constexpr int DaysOfWeek = 7;

    explicit WeddingMonthModel(QObject *parent = nullptr);

    // The month of `anyDay` with its weddings (those of other months are ignored); `today` is marked.
    void setMonth(const QDate &anyDay, const QDate &today, const QList<Wedding> &weddings);

    QDate month() const { return m_first; } // the first day of the month shown; invalid before setMonth
    QDate dayAt(const QModelIndex &index) const;
    QModelIndex indexOf(const QDate &day) const;
    bool inMonth(const QModelIndex &index) const;
    bool isToday(const QModelIndex &index) const;
    QList<Wedding> weddingsAt(const QModelIndex &index) const;

    // One wedding as a cell lists it: "10:00 新郎/新娘 酒店 [门店]".
    static QString weddingLine(const Wedding &wedding);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int cellOf(const QModelIndex &index) const;

    QDate m_first; // the month's first day
    QDate m_shown; // the grid's first day
    QDate m_today;
    QList<QList<Wedding>> m_days; // per cell
};
