#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <optional>

class QAbstractItemView;

// The grids' row colours. A grid gets one of four styles; each cell then takes the colours the
// style decides for its row, and is otherwise painted as usual. A row the style cannot judge
// (its column is missing, its date unreadable) paints normally, so painting never fails.
class RowPainter : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Style {
        Alternating, // odd records 3-D light, even records info-tip background; selection kept
        Season,      // by the quarter of 婚礼日期, black text, the selected row painted alike
        OpenState,   // rows whose 状态 is not "已结款" sky blue with black text
        Role,        // user list by 权限 "0" to "3"
        StockLimits, // alternating; an item over its upper limit has blue text, one under its lower limit red
    };

    struct Colours {
        std::optional<QColor> background;
        std::optional<QColor> text;
        // The colours replace the selection highlight instead of giving way to it.
        bool overSelection = false;

        bool paintsNormally() const { return !background && !text; }
        friend bool operator==(const Colours &, const Colours &) = default;
    };

    // `trimState`: 状态 is compared with blanks around it removed (the staff-fee list).
    RowPainter(Style style, QObject *parent = nullptr, bool trimState = false);

    // Makes a painter the grid's item delegate; the grid owns it.
    static RowPainter *install(QAbstractItemView *grid, Style style, bool trimState = false);

    // The colours of the cell at `index` in `style`; paintsNormally() when the style leaves it as it is.
    static Colours coloursFor(Style style, const QModelIndex &index, bool selected, bool trimState = false);

    Style style() const { return m_style; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    Style m_style;
    bool m_trimState;
};
