#pragma once

#include <QDialog>

struct AppContext;
class QCompleter;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStringListModel;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

// "采购物品": books a purchase into stock. The tree lists the goods in stock and the grid shows
// the chosen item (or all of them); the form below takes the purchase, offering the catalogue's
// goods names while the name is typed. Made once and shown modally many times.
class TFrmAddgoods : public QDialog {
    Q_OBJECT

public:
    explicit TFrmAddgoods(AppContext &context, QWidget *parent = nullptr);
    ~TFrmAddgoods() override;

    // Handlers.
    void FormShow();
    void tv1Click(QTreeWidgetItem *node);
    void btn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void rebuildTree();
    void refillSuggestions();

    AppContext &m_context;
    QTreeWidget *m_tv1 = nullptr;
    QTableView *m_dbgrd1 = nullptr;
    QTabWidget *m_pgc1 = nullptr;
    QLineEdit *m_edtwpmc = nullptr;
    QStringListModel *m_lstSourceList = nullptr;
    QCompleter *m_completer = nullptr;
    QLineEdit *m_edtdj = nullptr;
    QSpinBox *m_edtsl = nullptr;
    QSpinBox *m_edtxxsl = nullptr;
    QSpinBox *m_edtsxxl = nullptr;
    QLineEdit *m_edtzjfy = nullptr;
    QDateEdit *m_dtp1 = nullptr;
    QPushButton *m_btn1 = nullptr;
    QPushButton *m_btn5 = nullptr;
};
