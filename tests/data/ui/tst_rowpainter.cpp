/*
 * Checks RowPainter's colour rules for each Style. The static coloursFor decides, for one model
 * index, a background, a text colour and whether they cover the selection highlight. An installed
 * painter must hand those same colours to the style through initStyleOption, so each colours row
 * compares both paths on both columns of a two-column grid that holds one value in the judged
 * column. The other slots check that the season rule separates March from April, that install
 * makes the painter the view's delegate, and the fixed system colour values.
 */
#include "data/ui/RowPainter.h"
#include "data/ui/SystemColours.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Style = RowPainter::Style;

// Exposes the option a painter hands to the style, to see the colours it really applies.
class ProbePainter : public RowPainter {
public:
    using RowPainter::RowPainter;
    // Pre-fills the option with the enabled state, the selected flag and dark grey text. If the
    // text is still dark grey after initStyleOption, the painter left the text colour alone.
    QStyleOptionViewItem optionFor(const QModelIndex &index, bool selected) const
    {
        QStyleOptionViewItem option;
        option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
        option.palette.setColor(QPalette::Text, Qt::darkGray);
        // Runs the painter's own option setup, the step that applies its colours.
        initStyleOption(&option, index);
        return option;
    }
};

// A grid of `row` + 1 rows whose column `header` holds `value` in the last row.
std::unique_ptr<QStandardItemModel> gridWith(const QString &header, const QVariant &value, int row)
{
    // Column 0 keeps a fixed header and column 1 takes the header under test, so a style that
    // finds its column by header only judges the value when header names that column. Every other
    // cell has no item.
    auto model = std::make_unique<QStandardItemModel>(row + 1, 2);
    model->setHorizontalHeaderLabels({u"定单号"_s, header});
    auto *item = new QStandardItem;
    // QStandardItem keeps edit and display data together, so the painter sees the value whichever
    // of the two it reads, whether it is text, a QDate or a QDateTime.
    item->setData(value, Qt::EditRole);
    model->setItem(row, 1, item);
    return model;
}

} // namespace

class TestRowPainter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colours_data()
    {
        QTest::addColumn<Style>("style");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("selected");
        // Passed to both coloursFor and the painter; the trimmed open-state rows show it ignores
        // blanks around the state text.
        QTest::addColumn<bool>("trimState");
        QTest::addColumn<QColor>("background"); // invalid: painted normally
        QTest::addColumn<QColor>("text");
        // True when the colours are painted even on a selected row, which then drops the selection
        // highlight.
        QTest::addColumn<bool>("overSelection");

        // A default QColor is invalid and stands for no colour in both colour columns.
        const QColor none;
        const QColor black = SystemColours::black;
        const QColor red = SystemColours::red;
        const QString any = u"定单号"_s;

        // Alternating colours follow row parity: rows 0 and 2 get threeDLight and row 1 gets
        // infoBackground, with no text colour.
        QTest::newRow("alternating first record") << Style::Alternating << any << QVariant() << 0 << false << false
                                                  << SystemColours::threeDLight << none << false;
        QTest::newRow("alternating second record") << Style::Alternating << any << QVariant() << 1 << false << false
                                                   << SystemColours::infoBackground << none << false;
        QTest::newRow("alternating third record") << Style::Alternating << any << QVariant() << 2 << false << false
                                                  << SystemColours::threeDLight << none << false;
        // A selected row gets no alternating colour, so the normal selection shows.
        QTest::newRow("alternating keeps the selection") << Style::Alternating << any << QVariant() << 1 << true
                                                         << false << none << none << false;

        const QString wedding = u"婚礼日期"_s;
        // The season style colours by quarter of the wedding month, always with black text and
        // over the selection: January–March activeBorder, April–June skyBlue, July–September
        // moneyGreen and October–December gradientActiveCaption. Each quarter boundary is checked
        // on both sides.
        QTest::newRow("season January") << Style::Season << wedding << QVariant(u"2026-01-01"_s) << 0 << false
                                        << false << SystemColours::activeBorder << black << true;
        QTest::newRow("season end of March") << Style::Season << wedding << QVariant(u"2026-03-31"_s) << 0 << false
                                             << false << SystemColours::activeBorder << black << true;
        QTest::newRow("season April") << Style::Season << wedding << QVariant(u"2026-04-01"_s) << 0 << false << false
                                      << SystemColours::skyBlue << black << true;
        // The date may come as a QDate, a QDateTime or ISO text, and each gives the same quarter.
        QTest::newRow("season June as a date") << Style::Season << wedding << QVariant(QDate(2026, 6, 30)) << 0
                                               << false << false << SystemColours::skyBlue << black << true;
        QTest::newRow("season July") << Style::Season << wedding << QVariant(u"2026-07-01"_s) << 0 << false << false
                                     << SystemColours::moneyGreen << black << true;
        QTest::newRow("season September with time") << Style::Season << wedding
                                                     << QVariant(QDateTime(QDate(2026, 9, 30), QTime(23, 0))) << 0
                                                     << false << false << SystemColours::moneyGreen << black << true;
        QTest::newRow("season October") << Style::Season << wedding << QVariant(u"2026-10-01"_s) << 0 << false
                                        << false << SystemColours::gradientActiveCaption << black << true;
        QTest::newRow("season December") << Style::Season << wedding << QVariant(u"2026-12-31"_s) << 0 << false
                                          << false << SystemColours::gradientActiveCaption << black << true;
        // Season colours ignore the selection: this selected row keeps skyBlue.
        QTest::newRow("season selected row alike") << Style::Season << wedding << QVariant(u"2026-04-15"_s) << 3
                                                   << true << false << SystemColours::skyBlue << black << true;
        // No value, text that is not a date, or a grid without the date header each fall back to
        // normal painting.
        QTest::newRow("season no date") << Style::Season << wedding << QVariant() << 0 << false << false << none
                                        << none << false;
        QTest::newRow("season unreadable date") << Style::Season << wedding << QVariant(u"下个月"_s) << 0 << false
                                                << false << none << none << false;
        QTest::newRow("season without the column") << Style::Season << u"日期"_s << QVariant(u"2026-04-01"_s) << 0
                                                   << false << false << none << none << false;

        const QString state = u"状态"_s;
        // Any state other than the exact paid text gets skyBlue with black text, not over the
        // selection. An empty value counts as unpaid.
        QTest::newRow("open state unpaid") << Style::OpenState << state << QVariant(u"未结款"_s) << 0 << false
                                           << false << SystemColours::skyBlue << black << false;
        QTest::newRow("open state paid") << Style::OpenState << state << QVariant(u"已结款"_s) << 0 << false << false
                                         << none << none << false;
        QTest::newRow("open state empty") << Style::OpenState << state << QVariant() << 0 << false << false
                                          << SystemColours::skyBlue << black << false;
        // Without trimming, the trailing blank makes the text differ from the paid text, so the
        // row is coloured. With trimState, blanks on both sides are ignored.
        QTest::newRow("open state blanks count") << Style::OpenState << state << QVariant(u"已结款 "_s) << 0 << false
                                                 << false << SystemColours::skyBlue << black << false;
        QTest::newRow("open state trimmed") << Style::OpenState << state << QVariant(u" 已结款  "_s) << 0 << false
                                            << true << none << none << false;
        QTest::newRow("open state trimmed unpaid") << Style::OpenState << state << QVariant(u" 未结款 "_s) << 0
                                                   << false << true << SystemColours::skyBlue << black << false;
        // overSelection is false in this style, so a selected row keeps the normal highlight.
        QTest::newRow("open state selected") << Style::OpenState << state << QVariant(u"未结款"_s) << 0 << true
                                             << false << none << none << false;
        QTest::newRow("open state without the column") << Style::OpenState << u"金额"_s << QVariant(u"未结款"_s)
                                                       << 0 << false << false << none << none << false;

        const QString role = u"权限"_s;
        // Role values '0' to '3' map to four background and text pairs, with red text for 2 and 3.
        QTest::newRow("role 0") << Style::Role << role << QVariant(u"0"_s) << 0 << false << false
                                << SystemColours::activeBorder << black << false;
        QTest::newRow("role 1") << Style::Role << role << QVariant(u"1"_s) << 1 << false << false
                                << SystemColours::skyBlue << black << false;
        QTest::newRow("role 2") << Style::Role << role << QVariant(u"2"_s) << 0 << false << false
                                << SystemColours::moneyGreen << red << false;
        QTest::newRow("role 3") << Style::Role << role << QVariant(u"3"_s) << 0 << false << false
                                << SystemColours::skyBlue << red << false;
        // Any other role value gets no colours.
        QTest::newRow("role unknown") << Style::Role << role << QVariant(u"9"_s) << 0 << false << false << none
                                      << none << false;
        QTest::newRow("role selected") << Style::Role << role << QVariant(u"2"_s) << 0 << true << false << none
                                       << none << false;
        QTest::newRow("role without the column") << Style::Role << u"职务"_s << QVariant(u"2"_s) << 0 << false
                                                 << false << none << none << false;
    }
    void colours()
    {
        QFETCH(Style, style);
        QFETCH(QString, header);
        QFETCH(QVariant, value);
        QFETCH(int, row);
        QFETCH(bool, selected);
        QFETCH(bool, trimState);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QFETCH(bool, overSelection);

        // Held for the whole slot, since the indexes used below point into it.
        const auto model = gridWith(header, value, row);
        // Every cell of the row takes the row's colours, not only the judged column.
        for (int column = 0; column < 2; ++column) {
            const RowPainter::Colours colours =
                RowPainter::coloursFor(style, model->index(row, column), selected, trimState);
            // value_or(QColor()) turns no colour into an invalid colour, which compares with the
            // invalid table entries.
            QCOMPARE(colours.background.value_or(QColor()), background);
            QCOMPARE(colours.text.value_or(QColor()), text);
            QCOMPARE(colours.overSelection, overSelection);

            // And the painter hands exactly these colours to the style.
            const ProbePainter painter(style, nullptr, trimState);
            const QStyleOptionViewItem option = painter.optionFor(model->index(row, column), selected);
            // A painter that sets no background leaves NoBrush, and that counts as an invalid
            // colour to match no colour.
            QCOMPARE(option.backgroundBrush.style() == Qt::NoBrush ? QColor() : option.backgroundBrush.color(),
                     background);
            // With no text colour, the dark grey set by optionFor must survive.
            QCOMPARE(option.palette.color(QPalette::Text), text.isValid() ? text : QColor(Qt::darkGray));
            // Painting over the selection must clear State_Selected so the style draws the row's
            // colours. Otherwise the selected flag passes through: selected true and overSelection
            // true gives false.
            QCOMPARE(bool(option.state & QStyle::State_Selected), selected && !overSelection);
        }
    }

    // Four days apart across a quarter boundary, both rows are coloured and their backgrounds
    // differ.
    void marchAndAprilRowsDiffer()
    {
        QStandardItemModel model(2, 1);
        model.setHorizontalHeaderLabels({u"婚礼日期"_s});
        model.setItem(0, 0, new QStandardItem(u"2026-03-28"_s));
        model.setItem(1, 0, new QStandardItem(u"2026-04-02"_s));
        const auto march = RowPainter::coloursFor(Style::Season, model.index(0, 0), false);
        const auto april = RowPainter::coloursFor(Style::Season, model.index(1, 0), false);
        QVERIFY(!march.paintsNormally() && !april.paintsNormally());
        QVERIFY(march.background != april.background);
    }

    // install sets the painter as the view's delegate and parents it to the view, so the view
    // deletes it.
    void installedAsTheGridsDelegate()
    {
        QTableView grid;
        RowPainter *painter = RowPainter::install(&grid, Style::Role);
        QCOMPARE(grid.itemDelegate(), painter);
        QCOMPARE(painter->parent(), &grid);
        QCOMPARE(painter->style(), Style::Role);
    }

    // Pins each constant as RGB so a change in value shows here, not only as a mismatch in
    // colours().
    void classicSystemColours()
    {
        QCOMPARE(SystemColours::threeDLight, QColor(227, 227, 227));
        QCOMPARE(SystemColours::infoBackground, QColor(255, 255, 225));
        QCOMPARE(SystemColours::activeBorder, QColor(180, 180, 180));
        QCOMPARE(SystemColours::gradientActiveCaption, QColor(185, 209, 234));
        QCOMPARE(SystemColours::skyBlue, QColor(166, 202, 240));
        QCOMPARE(SystemColours::moneyGreen, QColor(192, 220, 192));
    }
};

QTEST_MAIN(TestRowPainter)
#include "tst_rowpainter.moc"
