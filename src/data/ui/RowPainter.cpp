/*
 * Paints grid rows by what their own cells hold. coloursFor() finds a column by its header title,
 * reads the row's value and picks the background, the text colour, and whether these win over the
 * selection. initStyleOption() applies that choice to each cell's style option before the usual
 * painting. Columns are looked up by title again for every cell painted, so a grid without the
 * column keeps its normal look.
 */
#include "RowPainter.h"

#include "SystemColours.h"
#include "data/DateValue.h"

#include <QAbstractItemView>
#include <QDate>
#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// The column whose header reads `name`, or -1.
int columnNamed(const QAbstractItemModel *model, const QString &name)
{
    // The header title must match exactly, and the first column that matches wins.
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == name)
            return column;
    }
    return -1;
}

// The value of the row's column `name`; nothing when the grid has no such column.
std::optional<QVariant> rowValue(const QModelIndex &index, const QString &name, int role)
{
    const int column = columnNamed(index.model(), name);
    if (column < 0)
        return std::nullopt;
    return index.siblingAtColumn(column).data(role);
}

// A number of the row's column `name`; nothing when the column is missing or empty, as SQL
// compares nothing with a null.
std::optional<double> rowNumber(const QModelIndex &index, const QString &name)
{
    const std::optional<QVariant> value = rowValue(index, name, Qt::EditRole);
    // Blank or unreadable text counts as no number: "  " and "abc" give nothing, and "12" gives
    // 12.
    if (!value || value->isNull() || value->toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double number = value->toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

RowPainter::RowPainter(Style style, QObject *parent, bool trimState)
    : QStyledItemDelegate(parent)
    , m_style(style)
    , m_trimState(trimState)
{
}

RowPainter *RowPainter::install(QAbstractItemView *grid, Style style, bool trimState)
{
    auto *painter = new RowPainter(style, grid, trimState);
    grid->setItemDelegate(painter);
    return painter;
}

RowPainter::Colours RowPainter::coloursFor(Style style, const QModelIndex &index, bool selected, bool trimState)
{
    if (!index.isValid())
        return {};
    switch (style) {
    // Row 0 is record 1, so it takes 3-D light and row 1 takes the info-tip background. A selected
    // row keeps the usual highlight.
    case Style::Alternating:
        if (selected)
            return {};
        // Record numbers count from 1: the first row is odd.
        return {index.row() % 2 == 0 ? SystemColours::threeDLight : SystemColours::infoBackground, std::nullopt};
    case Style::Season: {
        const QDate date = dateOfValue(rowValue(index, u"婚礼日期"_s, Qt::EditRole).value_or(QVariant()));
        if (!date.isValid())
            return {};
        static const QColor quarters[] = {SystemColours::activeBorder, SystemColours::skyBlue,
                                          SystemColours::moneyGreen, SystemColours::gradientActiveCaption};
        // The quarter comes from the month: May gives (5-1)/3 = 1, sky blue, and December gives 3,
        // gradient active caption. overSelection is set, so a selected row keeps these colours.
        return {quarters[(date.month() - 1) / 3], SystemColours::black, true};
    }
    case Style::OpenState: {
        const auto state = rowValue(index, u"状态"_s, Qt::DisplayRole);
        if (!state || selected)
            return {};
        // With trimState, "已结款 " with a trailing blank still counts as settled. Without it, that
        // row is painted sky blue.
        const QString text = trimState ? state->toString().trimmed() : state->toString();
        if (text == u"已结款"_s)
            return {};
        return {SystemColours::skyBlue, SystemColours::black};
    }
    case Style::Role: {
        const auto role = rowValue(index, u"权限"_s, Qt::DisplayRole);
        if (!role || selected)
            return {};
        // Exact text only: " 1" or "4" paints normally.
        const QString text = role->toString();
        if (text == u"0"_s)
            return {SystemColours::activeBorder, SystemColours::black};
        if (text == u"1"_s)
            return {SystemColours::skyBlue, SystemColours::black};
        if (text == u"2"_s)
            return {SystemColours::moneyGreen, SystemColours::red};
        if (text == u"3"_s)
            return {SystemColours::skyBlue, SystemColours::red};
        return {};
    }
    case Style::StockLimits: {
        // Starts from the alternating colours, which are none on a selected row. The upper limit
        // is tested first: quantity 6 with upper 5 gets blue text, and quantity 5 with upper 5 and
        // lower 5 keeps the alternating colours.
        Colours colours = coloursFor(Style::Alternating, index, selected);
        const std::optional<double> quantity = rowNumber(index, u"数量"_s);
        const std::optional<double> upper = rowNumber(index, u"上限数量"_s);
        const std::optional<double> lower = rowNumber(index, u"下限数量"_s);
        // At a limit an item is neither over-stocked nor short.
        if (quantity && upper && *quantity > *upper)
            colours.text = SystemColours::blue;
        else if (quantity && lower && *quantity < *lower)
            colours.text = SystemColours::red;
        return colours;
    }
    }
    return {};
}

void RowPainter::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const Colours colours = coloursFor(m_style, index, option->state & QStyle::State_Selected, m_trimState);
    if (colours.paintsNormally())
        return;
    // Clearing the selected state lets the style's background show in place of the highlight.
    if (colours.overSelection)
        option->state &= ~QStyle::State_Selected;
    if (colours.background)
        option->backgroundBrush = *colours.background;
    if (colours.text) {
        // HighlightedText is set too, so a selected StockLimits row still shows blue or red text
        // over the usual highlight.
        option->palette.setColor(QPalette::Text, *colours.text);
        option->palette.setColor(QPalette::HighlightedText, *colours.text);
    }
}
