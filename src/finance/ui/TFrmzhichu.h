#pragma once

#include <QDialog>

#include <optional>

struct AppContext;
class QGroupBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

// "支出明细": the orders of the shop, the expense lines of the chosen order with their total, and
// free-form expense lines added by hand. Made once and shown modally many times.
class TFrmzhichu : public QDialog {
    Q_OBJECT

public:
    explicit TFrmzhichu(AppContext &context, QWidget *parent = nullptr);
    ~TFrmzhichu() override;

    // Handlers.
    void FormShow();
    void dbgrd1CellClick(const QModelIndex &index);
    void btn4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    // Lists the chosen order's lines and shows their total; no order: no lines, no total.
    void showLines();
    // The chosen order's total in lbl12; empty when no order is chosen or it cannot be read.
    void showTotal();

    AppContext &m_context;
    // The order new lines are written for; none until a row with an order number is chosen.
    std::optional<qint64> m_orderNo;
    QTableView *m_dbgrd1 = nullptr;
    QTableView *m_dbgrd2 = nullptr;
    QLineEdit *m_edtlx = nullptr;
    QLineEdit *m_edtje = nullptr;
    QLineEdit *m_edtjbr = nullptr;
    QLineEdit *m_edtbz = nullptr;
    QPushButton *m_btn4 = nullptr;
    QLabel *m_lbl12 = nullptr;
};
