/*
 * Builds a box of read-only figures for one order's profit and fills them from
 * OrderProfit::ofOrder. orderShown stores the order number and calls refresh, and refresh also
 * runs on every showing that is not spontaneous. With no order, the figures are blanked. While the
 * box is hidden nothing is read. A failed read blanks the figures and shows its message in the
 * status label. showFigures writes the amounts and the margin and colours a loss, and clearFigures
 * undoes all of it.
 */
#include "OrderProfitBox.h"

#include "widgets/AppContext.h"

#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

using namespace Qt::StringLiterals;

OrderProfitBox::OrderProfitBox(AppContext &context, QWidget *parent)
    : QGroupBox(u"定单利润"_s, parent)
    , m_context(context)
{
    setObjectName(u"grplirun"_s);
    // Three columns of figures: what the customer owes, what the order cost, what it earned.
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(12);
    // Some air between the three columns.
    for (int column : {2, 4})
        grid->setColumnMinimumWidth(column, 110);
    // Each figure takes two grid columns: figure column c puts its caption in grid column 2c and
    // its value in 2c+1. Figure column 1 therefore uses grid columns 2–3 and figure column 2 uses
    // 4–5, and the minimum widths above apply to those caption columns.
    const auto figure = [this, grid](int row, int column, const QString &name, const QString &caption) {
        auto *value = new QLabel(this);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(90);
        auto *label = new QLabel(caption, this);
        label->setBuddy(value);
        grid->addWidget(label, row, 2 * column);
        grid->addWidget(value, row, 2 * column + 1);
        return value;
    };
    m_lblqdje = figure(0, 0, u"lblqdje"_s, u"签单金额"_s);
    m_lblysje = figure(1, 0, u"lblysje"_s, u"已收金额"_s);
    m_lblwfje = figure(2, 0, u"lblwfje"_s, u"未付金额"_s);
    m_lblhczc = figure(0, 1, u"lblhczc"_s, OrderProfit::Consumables);
    m_lblhuacai = figure(1, 1, u"lblhuacai"_s, OrderProfit::Flowers);
    m_lblryzc = figure(2, 1, u"lblryzc"_s, OrderProfit::Staff);
    m_lblqtzc = figure(3, 1, u"lblqtzc"_s, OrderProfit::Other);
    m_lblzczj = figure(4, 1, u"lblzczj"_s, u"支出合计"_s);
    m_lbllr = figure(0, 2, u"lbllr"_s, u"利润"_s);
    m_lbllrl = figure(1, 2, u"lbllrl"_s, u"利润率"_s);
    QFont bold = m_lbllr->font();
    bold.setBold(true);
    m_lbllr->setFont(bold);
    m_lblzczj->setFont(bold);
    m_lblzt = new QLabel(this);
    m_lblzt->setObjectName(u"lblzt"_s);
    m_lblzt->setWordWrap(true);
    // The status label spans rows 3–4 under the third figure column, which has only two figures,
    // and column 6 takes any spare width.
    grid->addWidget(m_lblzt, 3, 4, 2, 2);
    grid->setColumnStretch(6, 1);
    // The box starts blank with no message, as m_orderNo is 0 until orderShown is called.
    clearFigures(QString());
}

QString OrderProfitBox::amountText(Money amount) { return amount.toString() + u" 元"_s; }

QString OrderProfitBox::marginText(std::optional<double> percent)
{
    // One decimal is kept: 23.46 gives "23.5%"; no percent gives a dash.
    return percent ? QString::number(*percent, 'f', 1) + u'%' : u"—"_s;
}

void OrderProfitBox::orderShown(qint64 orderNo)
{
    m_orderNo = orderNo;
    refresh();
}

void OrderProfitBox::showEvent(QShowEvent *event)
{
    QGroupBox::showEvent(event);
    if (!event->spontaneous())
        refresh();
}

void OrderProfitBox::refresh()
{
    // Zero or a negative number clears the figures even while hidden, so figures of an earlier
    // order never stay.
    if (m_orderNo <= 0) {
        clearFigures(QString());
        return;
    }
    // Read only while visible: a hidden tab is read when it is shown.
    if (!isVisible())
        return;
    // Nothing is cached: every visible refresh reads the order again.
    const Result<OrderProfit::Figures> figures = OrderProfit(m_context.db).ofOrder(m_orderNo);
    if (!figures) {
        clearFigures(figures.message());
        return;
    }
    showFigures(*figures);
}

void OrderProfitBox::showFigures(const OrderProfit::Figures &figures)
{
    const QList<std::pair<QLabel *, Money>> amounts{
        {m_lblqdje, figures.signedAmount}, {m_lblysje, figures.received},  {m_lblwfje, figures.owed},
        {m_lblhczc, figures.consumables},  {m_lblhuacai, figures.flowers}, {m_lblryzc, figures.staff},
        {m_lblqtzc, figures.other},        {m_lblzczj, figures.costs},     {m_lbllr, figures.profit}};
    for (const auto &[label, amount] : amounts)
        label->setText(amountText(amount));
    m_lbllrl->setText(marginText(figures.marginPercent));
    // A loss stands out in red.
    const QString colour = figures.profit < Money() ? u"color: #c00000;"_s : QString();
    m_lbllr->setStyleSheet(colour);
    m_lbllrl->setStyleSheet(colour);
    // An earlier error message must not stay beside valid figures.
    m_lblzt->clear();
}

void OrderProfitBox::clearFigures(const QString &why)
{
    for (QLabel *label :
         {m_lblqdje, m_lblysje, m_lblwfje, m_lblhczc, m_lblhuacai, m_lblryzc, m_lblqtzc, m_lblzczj, m_lbllr, m_lbllrl})
        label->clear();
    m_lbllr->setStyleSheet(QString());
    m_lbllrl->setStyleSheet(QString());
    m_lblzt->setText(why);
}
