#pragma once

#include "catalogue/CatalogueRequest.h"
#include "orders/ReservationService.h"

#include <QDialog>

struct AppContext;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

// "预定定单处理": staff find a reservation, open it, look at and change its services, adjust
// the signed amount and, once the customer has paid a deposit, make it an effective order.
// The window is made once and shown modally many times; every showing searches afresh.
class TFrmYudingOrder : public QDialog {
    Q_OBJECT

public:
    explicit TFrmYudingOrder(AppContext &context, QWidget *parent = nullptr);
    ~TFrmYudingOrder() override;

    // 增加服务 (mode 1) and a line double-clicked (mode 3) open the catalogue through the context.
    // What the catalogue reports while it adds services to the open reservation: the order's
    // new totals; the signed and unpaid amounts follow with this window's discount and deposit.
    void catalogueTotalsChanged(const CatalogueResult &totals);

    qint64 currentOrderNo() const { return m_orderNoValue; }

    // Handlers.
    void FormShow();
    void btnselectClick();
    void dbgrd1DblClick();
    void dbgrd2CellClick(const QModelIndex &index);
    void dbgrd2DblClick(const QModelIndex &index);
    void btnscClick();
    void btn2Click();
    void btn5Click();
    void btnokClick();
    void edtYFJEChange();
    void edtQDJEChange();
    void edtQDJEExit();

    static const QString MediaFolderUnusable;
    static const QString NoOrderForServices;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    ReservationService service() const;
    ReservationService::Search currentSearch() const;
    // Runs the search and selects the row last opened; the lines grid is left empty.
    void runSearch(bool tellFailure = true);
    // Refuses, with its message and a fresh list, an order that is no longer a reservation.
    bool stillReserved();
    void selectLastOpenedRow();
    ReservationService::Boxes boxes() const;
    void recomputeUnpaid();
    bool mediaFolderUsable();
    void reloadLines(ReservationService::LinesSql which);

    AppContext &m_context;

    // Working state.
    QString m_orderNo = QStringLiteral("0"); // the open order; "0" when none
    qint64 m_orderNoValue = 0;
    int m_lastOpenedRow = 1; // 1-based
    QString m_weddingDateText;
    QString m_ceremonyTime;
    ReservationService::Line m_line;

    // Search.
    QRadioButton *m_rbddh = nullptr;
    QSpinBox *m_edtddh = nullptr;
    QRadioButton *m_rbxlxm = nullptr;
    QLineEdit *m_edtxlxm = nullptr;
    QRadioButton *m_rbxnxm = nullptr;
    QLineEdit *m_edtxnxm = nullptr;
    QRadioButton *m_rbhlsj = nullptr;
    QDateEdit *m_dtphlrqf = nullptr;
    QDateEdit *m_dtphlrqt = nullptr;
    QRadioButton *m_rballorder = nullptr;
    QRadioButton *m_rbshopid = nullptr;
    QPushButton *m_btnselect = nullptr;

    // Orders and lines.
    QTableView *m_dbgrd1 = nullptr;
    QPushButton *m_btn5 = nullptr;
    QPushButton *m_btn3 = nullptr;
    QTableView *m_dbgrd2 = nullptr;
    QPushButton *m_btnsc = nullptr;
    QPushButton *m_btn2 = nullptr;
    QPushButton *m_btn9 = nullptr;

    // Amounts and commands.
    QLineEdit *m_edtFYZJ = nullptr;
    QLineEdit *m_edtQDJE = nullptr;
    QSpinBox *m_edtYFJE = nullptr;
    QLineEdit *m_edtWFJE = nullptr;
    QPushButton *m_btnok = nullptr;
    QPushButton *m_btn4 = nullptr;

    // Kept out of sight.
    QComboBox *m_cbbddzt = nullptr;
    QComboBox *m_cbbfdbh = nullptr;
    QSpinBox *m_edtZKL = nullptr;
    QLineEdit *m_edtSQR = nullptr;
    QLineEdit *m_edtxcfy = nullptr;
    QLineEdit *m_edtxl = nullptr;
    QLineEdit *m_edtxn = nullptr;
    QDateEdit *m_dtphlrq = nullptr;
    QDateEdit *m_dtpfkrq = nullptr;
    QDateEdit *m_dtpqdrq = nullptr;
    QLineEdit *m_edtydddh = nullptr;
};
