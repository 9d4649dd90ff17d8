/*
 * Builds a titled search box whose criteria are radio buttons in one exclusive QButtonGroup, laid
 * on a grid together with their input fields. Typing in a text field or picking from a choice list
 * checks that field's criterion. Enter in any field, or a click on the search button, runs
 * requestSearch(). That call first puts every date range in order and then emits searchRequested.
 * The owner then reads checkedCriterion() and the fields it got back from the add calls.
 */
#include "SearchPanel.h"

#include "WindowKit.h"
#include "data/ui/KeyFilter.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {
// Fixed pixel widths keep the fields aligned down the grid; number boxes are narrower.
constexpr int NumberWidth = 100;
constexpr int FieldWidth = 160;
} // namespace

SearchPanel::SearchPanel(const QString &name, const QString &title, QWidget *parent)
    : QGroupBox(title, parent)
    , m_criteria(new QButtonGroup(this))
    , m_grid(new QGridLayout(this))
{
    setObjectName(name);
}

void SearchPanel::searchOnEnter(QWidget *field)
{
    // Each field hands KeyFilter a callback that runs requestSearch(), so Enter reorders the dates
    // and emits the signal just as the button does.
    KeyFilter::install(field, KeyFilter::Kind::EnterMovesOn, [this] { requestSearch(); });
}

QRadioButton *SearchPanel::addCriterion(const QString &name, const QString &caption, int row, int column,
                                        int columnSpan)
{
    auto *button = new QRadioButton(caption, this);
    button->setObjectName(name);
    m_criteria->addButton(button);
    m_grid->addWidget(button, row, column, 1, columnSpan);
    return button;
}

QLineEdit *SearchPanel::addText(QRadioButton *criterion, const QString &name, int row, int column)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    field->setFixedWidth(FieldWidth);
    // textEdited fires only when the user types, not on setText, so filling the field from code
    // leaves the criterion alone.
    connect(field, &QLineEdit::textEdited, criterion, [criterion] { criterion->setChecked(true); });
    searchOnEnter(field);
    m_grid->addWidget(field, row, column);
    return field;
}

QSpinBox *SearchPanel::addNumber(const QString &name, int minimum, int maximum, int row, int column)
{
    auto *field = new QSpinBox(this);
    field->setObjectName(name);
    field->setRange(minimum, maximum);
    // Starts at the lowest allowed value, for example 0 for a range of 0 to 99.
    field->setValue(minimum);
    field->setFixedWidth(NumberWidth);
    searchOnEnter(field);
    m_grid->addWidget(field, row, column);
    return field;
}

SearchPanel::DateRange SearchPanel::addDateRange(const QString &fromName, const QString &toName, int row, int column,
                                                 int columnSpan)
{
    const DateRange range{WindowKit::makeDateEdit(fromName, this), WindowKit::makeDateEdit(toName, this)};
    auto *dates = new QHBoxLayout;
    for (QDateEdit *picker : {range.from, range.to}) {
        picker->setFixedWidth(FieldWidth);
        searchOnEnter(picker);
    }
    auto *to = new QLabel(u">"_s, this);
    to->setObjectName(u"lblto"_s);
    dates->addWidget(range.from);
    dates->addWidget(to);
    dates->addWidget(range.to);
    dates->addStretch();
    m_grid->addLayout(dates, row, column, 1, columnSpan);
    // Kept so that requestSearch() can swap a reversed range before the search runs.
    m_dateRanges << range;
    return range;
}

QComboBox *SearchPanel::addChoice(QRadioButton *criterion, const QString &name, const QStringList &items, int row,
                                  int column)
{
    auto *choice = new QComboBox(this);
    choice->setObjectName(name);
    choice->addItems(items);
    // activated fires only when the user picks an item, not on setCurrentIndex.
    connect(choice, &QComboBox::activated, criterion, [criterion] { criterion->setChecked(true); });
    searchOnEnter(choice);
    m_grid->addWidget(choice, row, column);
    return choice;
}

QComboBox *SearchPanel::addShop(const QString &name, int row, int column)
{
    auto *shops = new QComboBox(this);
    shops->setObjectName(name);
    // Editable and tied to no criterion, so the caller decides how the shop narrows the search.
    shops->setEditable(true);
    searchOnEnter(shops);
    m_grid->addWidget(shops, row, column);
    return shops;
}

QPushButton *SearchPanel::addSearchButton(const QString &name, const QString &caption, int row, int column)
{
    QPushButton *button = WindowKit::makeButton(name, caption, this);
    connect(button, &QPushButton::clicked, this, &SearchPanel::requestSearch);
    m_grid->addWidget(button, row, column);
    // The column left of the button takes the spare width, which pushes the button to the right.
    m_grid->setColumnStretch(column - 1, 1);
    return button;
}

void SearchPanel::requestSearch()
{
    for (const DateRange &range : std::as_const(m_dateRanges)) {
        // A range entered backwards is swapped rather than refused, so the search gets a from-date
        // no later than its to-date.
        if (range.to->date() < range.from->date()) {
            const QDate later = range.from->date();
            range.from->setDate(range.to->date());
            range.to->setDate(later);
        }
    }
    Q_EMIT searchRequested();
}

QRadioButton *SearchPanel::checkedCriterion() const
{
    // Null when no criterion has been checked yet.
    return qobject_cast<QRadioButton *>(m_criteria->checkedButton());
}
