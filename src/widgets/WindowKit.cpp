/*
 * Builds the controls and grid behaviours that the list windows share. Behaviours are attached to
 * a grid through signal connections and an event filter that have the grid as context or parent,
 * so they go away with it; those that read the model or selection model need the grid's model set
 * first. The row readers accept only a SharedDataset and give their empty result for anything
 * else. Export and opening files go through the AppContext passed in, which must outlive the
 * widgets that use it.
 */
#include "WindowKit.h"

#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/ui/ExportGridToExcel.h"
#include "data/ui/KeyFilter.h"
#include "widgets/AppContext.h"
#include "widgets/Desktop.h"
#include "widgets/Prompter.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace WindowKit {

namespace {

// Each fitted width gets ColumnPadding more and is capped at MaxFittedWidth: contents needing 80
// pixels give 92, contents needing 300 give 260.
constexpr int ColumnPadding = 12;
constexpr int MaxFittedWidth = 260;

// Runs an action on Enter in the grid and swallows the key.
class EnterFilter : public QObject {
public:
    // Parented to the grid, so the grid deletes the filter and its action along with itself.
    EnterFilter(QTableView *grid, std::function<void()> action)
        : QObject(grid)
        , m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_action();
                // Returning true keeps Return and Enter from the grid; every other event goes on
                // as usual.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

QTableView *makeGrid(const QString &name, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    // With no edit triggers, no cell can be edited from the grid.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // Each row is the font's line height plus 8 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Neither auto-default nor default, so giving the button focus does not make it the one Enter
    // presses.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QDateEdit *makeDateEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(u"yyyy-MM-dd"_s);
    return edit;
}

QSpinBox *makeAmountBox(const QString &name, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, 999999);
    box->setSingleStep(100);
    KeyFilter::install(box, KeyFilter::Kind::Decimal);
    return box;
}

QSpinBox *makeDiscountBox(const QString &name, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(1, 100);
    box->setSingleStep(5);
    box->setValue(100);
    KeyFilter::install(box, KeyFilter::Kind::WholeNumber);
    return box;
}

QLineEdit *makeLineEdit(const QString &name, QWidget *parent, bool readOnly)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    return edit;
}

QLabel *makeBoldLabel(const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void setTabChain(std::initializer_list<QWidget *> widgets)
{
    // Links each widget to the next: for a, b, c it sets a to b and b to c; a single widget sets
    // nothing.
    for (auto it = widgets.begin(); it + 1 < widgets.end(); ++it)
        QWidget::setTabOrder(*it, *(it + 1));
}

void fitColumns(QTableView *grid)
{
    if (!grid->model())
        return;
    // The stretch is lifted while sizing, so the last column is fitted too and then takes the rest.
    QHeaderView *header = grid->horizontalHeader();
    header->setStretchLastSection(false);
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        grid->resizeColumnToContents(column);
        // resizeColumnToContents measures the title and the values; the padding and the cap are
        // then applied to that width.
        header->resizeSection(column, std::min(header->sectionSize(column) + ColumnPadding, MaxFittedWidth));
    }
    header->setStretchLastSection(true);
}

void fitColumnsOnReset(QTableView *grid)
{
    Q_ASSERT(grid->model());
    // Asserts that a model is set now; a model set on the grid later is not followed, and with the
    // grid as context the connection ends when the grid is destroyed.
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, [grid] { fitColumns(grid); });
}

void openRowOnEnter(QTableView *grid, std::function<void()> open)
{
    grid->installEventFilter(new EnterFilter(grid, std::move(open)));
}

void clickOnKeyboardSelection(QTableView *grid, std::function<void(const QModelIndex &)> click)
{
    Q_ASSERT(grid->selectionModel());
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, grid,
                     [grid, click = std::move(click)] {
                         // Runs on any change of selection, by keyboard or mouse, and calls back
                         // only when exactly one whole row is selected, so a cleared selection
                         // calls nothing.
                         const QModelIndexList rows = grid->selectionModel()->selectedRows();
                         if (rows.size() == 1)
                             click(rows.first());
                     });
}

bool fetchRowsUpTo(QAbstractItemModel *model, int row)
{
    if (!model || row < 0)
        return false;
    // Keeps fetching at the root until the model holds more than `row` rows or has nothing more to
    // give; no model or a negative row is false without fetching.
    while (row >= model->rowCount() && model->canFetchMore({}))
        model->fetchMore({});
    return row < model->rowCount();
}

OrderLineKey lineKeyAt(const QAbstractItemModel *lines, int row)
{
    const auto *dataset = qobject_cast<const SharedDataset *>(lines);
    if (!dataset || !dataset->hasRow(row))
        return {};
    auto text = [&](const QString &column) { return Query::textOf(dataset->value(row, column)); };
    // The number column is trimmed and read as a whole number, so text that is not one gives 0.
    return OrderLineKey{text(u"服务分类"_s), text(u"详细分类"_s), text(u"名称"_s), text(u"编号"_s).trimmed().toInt()};
}

QString orderNoAt(const QAbstractItemModel *orders, int row)
{
    const auto *dataset = qobject_cast<const SharedDataset *>(orders);
    if (!dataset || !dataset->hasRow(row))
        return u"0"_s;
    const QVariant number = dataset->value(row, u"定单号"_s);
    // A null number gives "0" just as a missing row does; any other value is turned into text by
    // Query::textOf.
    return number.isNull() ? u"0"_s : Query::textOf(number);
}

void exportOnClick(QPushButton *button, AppContext &context, QAbstractItemView *grid, const QString &title,
                   std::function<QString()> proposedFileName)
{
    // The context is captured by reference and must outlive the grid; with the grid as context,
    // the connection ends when the grid is destroyed. The file name function is called afresh on
    // each click.
    QObject::connect(button, &QPushButton::clicked, grid,
                     [&context, grid, title, proposedFileName = std::move(proposedFileName)] {
                         ExportGridToExcel(context, grid, title, proposedFileName());
                     });
}

void openWithSystem(AppContext &context, QWidget *parent, const QString &path)
{
    // The warning names only the file, not its folder.
    if (!context.desktop.open(path))
        context.prompter.message(parent,
                                 u"无法打开“%1”：系统中没有能打开这种文件的程序"_s.arg(QFileInfo(path).fileName()),
                                 QString(), Prompter::Icon::Warning);
}

} // namespace WindowKit
