#pragma once

#include <QDialog>

struct AppContext;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// "库存盘点": the read-only view of the stock. The tree shows one item or all of them; the query
// lists items by name, the over-stocked (超储), the short (缺货) or all, the rows out of their
// limits in their own text colour; the list can be saved as a workbook. Made once and shown
// modally many times.
class TFrmKucunPandian : public QDialog {
    Q_OBJECT

public:
    explicit TFrmKucunPandian(AppContext &context, QWidget *parent = nullptr);
    ~TFrmKucunPandian() override;

    // Handlers.
    void FormShow();
    void tv1Click(QTreeWidgetItem *node);
    void btn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();

    AppContext &m_context;
    QTreeWidget *m_tv1 = nullptr;
    QRadioButton *m_rbwpmc = nullptr;
    QLineEdit *m_edtwpmc = nullptr;
    QRadioButton *m_rbcc = nullptr;
    QRadioButton *m_rbqh = nullptr;
    QRadioButton *m_rbqb = nullptr;
    QPushButton *m_btn1 = nullptr;
    QTableView *m_dbgrd2 = nullptr;
    QPushButton *m_btn2 = nullptr;
    QPushButton *m_btn3 = nullptr;
};
