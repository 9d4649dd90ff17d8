#include "OrderMonthChart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QSaveFile>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QDate firstDay(const QString &month) { return QDate::fromString(month + u"-01"_s, Qt::ISODate); }

double yuan(Money amount) { return double(amount.cents()) / 100.0; }

// 1, 2, 5, 10, 20, 50… : the first of them that splits `most` into at most five steps.
int wholeStep(int most)
{
    for (int decade = 1;; decade *= 10)
        for (int factor : {1, 2, 5})
            if (most <= 5 * factor * decade)
                return factor * decade;
}

// Every `step`-th month of the calendar is labelled (every January for 12, every fifth year's
// for 60), so the labels stay on the same months however the span begins.
int monthStep(qsizetype months)
{
    for (int step : {1, 2, 3, 6, 12, 24, 60, 120, 240, 600})
        if ((months + step - 1) / step <= OrderMonthChart::MaxLabels)
            return step;
    return 1200;
}

} // namespace

const QString OrderMonthChart::EmptyNote = u"没有符合条件的定单"_s;

// The view is made with its chart: one made without makes a default chart, which setChart() would
// only release, never delete.
OrderMonthChart::OrderMonthChart(const QString &objectName, QWidget *parent)
    : QChartView(new QChart, parent)
{
    setObjectName(objectName);
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(320, 240);

    QChart *chart = this->chart();
    chart->legend()->setAlignment(Qt::AlignBottom);
    m_orders = new QBarSet(u"定单数"_s);
    m_bars = new QBarSeries(chart);
    m_bars->append(m_orders);
    m_amounts = new QLineSeries(chart);
    m_amounts->setName(u"签单金额（元）"_s);
    chart->addSeries(m_bars);
    chart->addSeries(m_amounts);

    m_timeAxis = new QCategoryAxis(chart);
    m_timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_timeAxis->setTitleText(u"婚礼月份"_s);
    m_timeAxis->setLabelsAngle(-90);
    m_ordersAxis = new QValueAxis(chart);
    m_ordersAxis->setLabelFormat(u"%d"_s);
    m_ordersAxis->setTickType(QValueAxis::TicksDynamic);
    m_ordersAxis->setTickAnchor(0);
    m_amountsAxis = new QValueAxis(chart);
    chart->addAxis(m_timeAxis, Qt::AlignBottom);
    chart->addAxis(m_ordersAxis, Qt::AlignLeft);
    chart->addAxis(m_amountsAxis, Qt::AlignRight);
    m_bars->attachAxis(m_timeAxis);
    m_bars->attachAxis(m_ordersAxis);
    m_amounts->attachAxis(m_timeAxis);
    m_amounts->attachAxis(m_amountsAxis);
    // No light outline, which would wash out the bars of a long span, a pixel wide each.
    m_orders->setPen(QPen(m_orders->color()));
    // The legend names the two; each value axis wears its series' colour.
    m_ordersAxis->setLabelsColor(m_orders->color());
    m_amountsAxis->setLabelsColor(m_amounts->color());

    connect(m_orders, &QBarSet::hovered, this, &OrderMonthChart::showMonthTip);
    clear();
}

void OrderMonthChart::setMonths(const QList<OrderStatistics::Month> &months)
{
    m_months = months;
    chart()->setTitle(months.isEmpty() ? EmptyNote : QString());
    draw();
}

void OrderMonthChart::clear()
{
    m_months.clear();
    chart()->setTitle({});
    draw();
}

void OrderMonthChart::draw()
{
    const bool drawn = !m_months.isEmpty();
    for (QAbstractAxis *axis : chart()->axes())
        axis->setVisible(drawn);
    chart()->legend()->setVisible(drawn);

    QList<qreal> counts;
    QList<QPointF> amounts;
    int mostOrders = 0;
    double lowest = 0, highest = 0;
    for (const OrderStatistics::Month &month : std::as_const(m_months)) {
        const double amount = yuan(month.signedAmount);
        counts << month.orders;
        amounts << QPointF(double(amounts.size()), amount);
        mostOrders = std::max(mostOrders, month.orders);
        lowest = std::min(lowest, amount);
        highest = std::max(highest, amount);
    }
    // Over many months a bar is a pixel or two wide: they touch, and the line loses its dots.
    const bool dense = m_months.size() > DenseMonths;
    m_bars->setBarWidth(dense ? 1.0 : 0.7);
    m_amounts->setPointsVisible(!dense); // a single month is a point, not a line
    m_orders->remove(0, m_orders->count());
    m_orders->append(counts);
    m_amounts->replace(amounts);

    for (const QString &label : m_timeAxis->categoriesLabels())
        m_timeAxis->remove(label);
    m_timeAxis->setStartValue(-0.5);
    const int step = monthStep(m_months.size());
    for (qsizetype i = 0; i < m_months.size(); ++i) {
        const QDate day = firstDay(m_months.at(i).month);
        if ((day.year() * 12 + day.month() - 1) % step == 0)
            m_timeAxis->append(m_months.at(i).month, double(i));
    }
    m_timeAxis->setRange(-0.5, std::max<double>(0.5, double(m_months.size()) - 0.5));

    // Whole orders only on the count axis.
    const int ordersStep = wholeStep(std::max(mostOrders, 1));
    m_ordersAxis->setTickInterval(ordersStep);
    m_ordersAxis->setRange(0, ordersStep * ((std::max(mostOrders, 1) + ordersStep - 1) / ordersStep));

    m_amountsAxis->setRange(lowest, highest > lowest ? highest : lowest + 1);
    m_amountsAxis->applyNiceNumbers();
    const double amountStep =
        (m_amountsAxis->max() - m_amountsAxis->min()) / std::max(1, m_amountsAxis->tickCount() - 1);
    m_amountsAxis->setLabelFormat(amountStep >= 1 ? u"%.0f"_s : amountStep >= 0.1 ? u"%.1f"_s : u"%.2f"_s);
}

void OrderMonthChart::showMonthTip(bool entered, int index)
{
    if (!entered || index < 0 || index >= m_months.size()) {
        QToolTip::hideText();
        return;
    }
    const OrderStatistics::Month &month = m_months.at(index);
    QToolTip::showText(QCursor::pos(),
                       month.month + u"：定单 "_s + QString::number(month.orders) + u" 个，签单金额 "_s
                           + month.signedAmount.toString() + u" 元"_s,
                       this);
}

Status OrderMonthChart::saveAsPng(const QString &fileName)
{
    const QImage image = grab().toImage();
    QSaveFile file(fileName);
    if (image.isNull() || !file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return Error{u"图表保存失败，请确认文件夹存在并且可以写入：\n"_s + QDir::toNativeSeparators(fileName),
                     file.errorString(), ErrorKind::Refused};
    return {};
}
