#pragma once

#include <QDialog>

struct AppContext;
class QAbstractItemModel;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QTableView;
class OrderProfitBox;

// "收支查询": what the shop has received on its orders in a settlement state, which expense lines
// it has booked, and what its weddings earned month by month, in one result grid with its total;
// the order of a clicked row shows its profit beneath. Made once and shown modally many times.
class TFrmshouzhizhonglan : public QDialog {
    Q_OBJECT

public:
    explicit TFrmshouzhizhonglan(AppContext &context, QWidget *parent = nullptr);
    ~TFrmshouzhizhonglan() override;

    // The result grid, showing the income or the expense list.
    QTableView *resultGrid() const { return m_dbgrd1; }

    // Handlers.
    void FormShow();
    void btn1Click();
    void btn2Click();
    void btn6Click();
    void FormClose();

Q_SIGNALS:
    // A result row of an order was clicked or reached with the keyboard.
    void orderClicked(qint64 orderNo);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildControls();
    // Shows `list` in the grid (the income or the expense list).
    void showList(QAbstractItemModel *list);
    void dbgrd1CellClick(const QModelIndex &index);

    AppContext &m_context;
    QComboBox *m_cbbhkzt = nullptr;
    QRadioButton *m_rbshouruall = nullptr;
    QRadioButton *m_rbjkrq = nullptr;
    QDateEdit *m_dtpjkrqbegin = nullptr;
    QDateEdit *m_dtpjkrqend = nullptr;
    QPushButton *m_btn1 = nullptr;
    QRadioButton *m_rbzhichuall = nullptr;
    QRadioButton *m_rbfkrq = nullptr;
    QDateEdit *m_dtpfkrqbegin = nullptr;
    QDateEdit *m_dtpfkrqend = nullptr;
    QPushButton *m_btn2 = nullptr;
    QDateEdit *m_dtplrbegin = nullptr;
    QDateEdit *m_dtplrend = nullptr;
    QPushButton *m_btn6 = nullptr;
    OrderProfitBox *m_profit = nullptr;
    QTableView *m_dbgrd1 = nullptr;
    QLabel *m_lblsum = nullptr;
    QPushButton *m_btn4 = nullptr;
    QPushButton *m_btn5 = nullptr;
    // The query groups side by side, and the grid with room on its right, so the window can
    // take more of either.
    QHBoxLayout *m_queries = nullptr;
    QHBoxLayout *m_results = nullptr;
    // The row whose order was last reported (orderClicked), -1 for none.
    int m_reportedRow = -1;
};
