#pragma once

#include "data/Result.h"
#include "stats/OrderStatistics.h"

#include <QChartView>
#include <QList>
#include <QString>

class QBarSeries;
class QBarSet;
class QCategoryAxis;
class QLineSeries;
class QValueAxis;

// The listed orders month by month of their wedding date: the number of orders as bars on the
// left axis, their signed amount in 元 as a line on the right one.
class OrderMonthChart : public QChartView {
    Q_OBJECT

public:
    explicit OrderMonthChart(const QString &objectName, QWidget *parent = nullptr);

    // What the chart says when a search found no order.
    static const QString EmptyNote;
    // At most this many months are labelled on the time axis; a longer span labels every 2nd,
    // 3rd, 6th, 12th… month, on the same calendar months whatever the span.
    static constexpr int MaxLabels = 12;

    // Draws `months`; none draws an empty chart with EmptyNote.
    void setMonths(const QList<OrderStatistics::Month> &months);
    // Nothing drawn and no note: nothing has been searched, or the search failed.
    void clear();
    bool hasMonths() const { return !m_months.isEmpty(); }

    // The chart as the user sees it, as a PNG file. It is written under a temporary name and
    // renamed into place, so a failure never leaves half a picture under `fileName`.
    Status saveAsPng(const QString &fileName);

private:
    void draw();
    void showMonthTip(bool entered, int index);

    QList<OrderStatistics::Month> m_months;
    // From this many months on bars and dots get too thin to tell apart.
    static constexpr int DenseMonths = 60;

    QBarSeries *m_bars = nullptr;
    QBarSet *m_orders = nullptr;
    QLineSeries *m_amounts = nullptr;
    QCategoryAxis *m_timeAxis = nullptr;
    QValueAxis *m_ordersAxis = nullptr;
    QValueAxis *m_amountsAxis = nullptr;
};
