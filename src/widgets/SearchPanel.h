#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The search criteria of a list window: one radio button per criterion, each with its field.
// Typing in a text field chooses its criterion; Enter in any field, like the search button,
// asks for the search (searchRequested). The controls are placed on a grid of rows and columns.
class SearchPanel : public QGroupBox {
    Q_OBJECT

public:
    SearchPanel(const QString &name, const QString &title, QWidget *parent);

    // A criterion's radio button; all of the panel's criteria are mutually exclusive.
    QRadioButton *addCriterion(const QString &name, const QString &caption, int row, int column, int columnSpan = 1);
    // A text field of `criterion`: typing in it chooses the criterion.
    QLineEdit *addText(QRadioButton *criterion, const QString &name, int row, int column);
    // A whole-number field.
    QSpinBox *addNumber(const QString &name, int minimum, int maximum, int row, int column);
    // Two date pickers "from > to" on one cell of the grid. A range picked backwards is put in
    // order before a search is asked for, so the pickers show the days that are listed.
    struct DateRange {
        QDateEdit *from;
        QDateEdit *to;
    };
    DateRange addDateRange(const QString &fromName, const QString &toName, int row, int column, int columnSpan = 1);
    // A drop-down list of `items` for `criterion`, the first chosen: picking an item chooses the criterion.
    QComboBox *addChoice(QRadioButton *criterion, const QString &name, const QStringList &items, int row, int column);
    // A shop chooser (门店编号); the window fills it.
    QComboBox *addShop(const QString &name, int row, int column);
    // The search button; a stretch keeps it at the right-hand end.
    QPushButton *addSearchButton(const QString &name, const QString &caption, int row, int column);

    QRadioButton *checkedCriterion() const;
    QGridLayout *grid() const { return m_grid; }

Q_SIGNALS:
    void searchRequested();

private:
    void searchOnEnter(QWidget *field);
    void requestSearch();

    QButtonGroup *m_criteria;
    QGridLayout *m_grid;
    QList<DateRange> m_dateRanges;
};
