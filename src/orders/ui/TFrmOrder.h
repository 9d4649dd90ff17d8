#pragma once

#include "catalogue/CatalogueRequest.h"
#include "orders/OrderEntry.h"

#include <QWidget>

#include <functional>

struct AppContext;
class ColumnLayoutStore;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimeEdit;

// "定单信息录入": the couple, their phones, addresses, hotel, wedding date and ceremony time,
// the reception staff and the deposit of the order whose services were just chosen in the
// catalogue, saved as a reservation or as an effective order. One window for the whole run,
// shown without blocking the main window and kept above the other windows.
class TFrmOrder : public QWidget {
    Q_OBJECT

public:
    // `mainWindow` owns the window; it stays on top of it and of every other window.
    TFrmOrder(AppContext &context, QWidget *mainWindow);
    ~TFrmOrder() override;

    // "增加服务" and a double-click on a line open the catalogue modally through the context.
    // The catalogue tree's node texts in tree order, to preselect the category of a line being
    // changed; without it the first node is preselected.
    void setCatalogueNodes(std::function<QStringList()> nodes) { m_catalogueNodes = std::move(nodes); }

    // What the catalogue hands over. The order number it took for a new order: edtDDBH takes it
    // when the window is shown.
    void setNewOrderNo(qint64 orderNo) { m_newOrderNo = orderNo; }
    qint64 newOrderNo() const { return m_newOrderNo; }
    // After a service was chosen or replaced (catalogue modes 0, 6 and 5): the new totals.
    void catalogueLinesChanged(int mode, const CatalogueResult &result);
    // "填写定单信息": the catalogue's date, time and totals, then the window is shown.
    void goOnFromCatalogue(const CatalogueRequest &context, const CatalogueResult &totals);

    // The boxes as a value, and back.
    OrderForm form() const;
    void setForm(const OrderForm &form);
    // The line a click on the grid remembered; 编号 0 when none.
    const OrderLineKey &currentLine() const { return m_currentLine; }

    // Handlers.
    void FormShow();
    void edtZKLChange();
    void edtYFJEChange();
    void edtQDJEChange();
    void edtQDJEExit();
    void dbgrd1CellClick(const QModelIndex &index);
    void dbgrd1DblClick(const QModelIndex &index);
    void btnscClick();
    void btn1Click();
    void btnydddClick();
    void btnqrddClick();
    void btn3Click();

    static const QString Caption;
    // The grid's column layout under the program folder.
    static QString layoutFile(const QString &appFolder);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    bool connectionCheck();
    void save(OrderEntryService::SaveKind kind);
    void recomputeSignedAndUnpaid();
    void recomputeUnpaid();
    void takeOrderNo(qint64 orderNo);
    OrderEntryService service() const;
    qint64 orderNo() const;
    void setAmount(QLineEdit *box, const std::optional<QString> &text);

    AppContext &m_context;
    std::function<QStringList()> m_catalogueNodes;
    qint64 m_newOrderNo = 0;
    OrderLineKey m_currentLine;
    int m_currentRow = -1;
    ColumnLayoutStore *m_layoutStore = nullptr; // the lines grid's column layout

    QLineEdit *m_EdtXL = nullptr;
    QLineEdit *m_EdtXN = nullptr;
    QLineEdit *m_EdtXLDH = nullptr;
    QLineEdit *m_EdtXNDH = nullptr;
    QDateEdit *m_dtpHLRQ = nullptr;
    QTimeEdit *m_dtpDLSJ = nullptr;
    QLineEdit *m_edtJD = nullptr;
    QLineEdit *m_edtJDDH = nullptr;
    QComboBox *m_cbbLDFS = nullptr;
    QPlainTextEdit *m_mmo1 = nullptr;
    QLineEdit *m_edtXFDZ = nullptr;
    QLineEdit *m_edtNJDZ = nullptr;
    QLineEdit *m_edtJDMC = nullptr;
    QLineEdit *m_edtDLWZ = nullptr;
    QDateEdit *m_dtpYD = nullptr;
    QLineEdit *m_edtWTR = nullptr;
    QLineEdit *m_edtWTDH = nullptr;
    QLineEdit *m_edtFYZJ = nullptr;
    QLineEdit *m_edtQDJE = nullptr;
    QSpinBox *m_edtYFJE = nullptr;
    QLineEdit *m_edtWFJE = nullptr;
    QSpinBox *m_edtZKL = nullptr;
    QLineEdit *m_edtSQR = nullptr;
    QLineEdit *m_edtxcfy = nullptr;
    QLineEdit *m_edtDDBH = nullptr;
    QTableView *m_dbgrd1 = nullptr;
    QPushButton *m_btnsc = nullptr;
    QPushButton *m_btn1 = nullptr;
    QPushButton *m_btn2 = nullptr;
    QPushButton *m_btnyddd = nullptr;
    QPushButton *m_btnqrdd = nullptr;
    QPushButton *m_btnscht = nullptr;
    QPushButton *m_btn3 = nullptr;
};
