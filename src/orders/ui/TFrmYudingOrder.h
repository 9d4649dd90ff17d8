#pragma once

#include "catalogue/CatalogueRequest.h"
#include "orders/ReservationService.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

struct AppContext;
class QButtonGroup;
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

    // Shows the catalogue window modally for a request (增加服务: mode 1; a line double-clicked:
    // mode 3). Set by whoever owns the catalogue window; without it the two commands do nothing.
    using CatalogueOpener = std::function<void(const CatalogueRequest &request)>;
    void setCatalogueOpener(CatalogueOpener opener) { m_catalogueOpener = std::move(opener); }
    // The settings window shown when the media folder is unusable; without one the window makes
    // its own. Give it the program's shared settings window so its switches stay as set.
    void setSettingsWindow(QDialog *window) { m_sharedSettings = window; }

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
    void btn3Click();
    void btn9Click();
    void btnokClick();
    void edtYFJEChange();
    void edtQDJEChange();
    void edtQDJEExit();

    static const QString MediaFolderUnusable;
    static const QString NoOrderForServices;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    ReservationService service() const;
    ReservationService::Search currentSearch() const;
    // Runs the search and selects the row last opened; the lines grid is left empty.
    void runSearch(bool tellFailure = true);
    void selectLastOpenedRow();
    ReservationService::Boxes boxes() const;
    void recomputeUnpaid();
    bool mediaFolderUsable();
    void openCatalogue(const CatalogueRequest &request);
    void fitColumns(QTableView *grid);
    void reloadLines(ReservationService::LinesSql which);

    AppContext &m_context;
    CatalogueOpener m_catalogueOpener;
    QPointer<QDialog> m_sharedSettings;
    std::unique_ptr<QDialog> m_ownSettings;

    // Working state.
    QString m_orderNo = QStringLiteral("0"); // the open order; "0" when none
    qint64 m_orderNoValue = 0;
    int m_lastOpenedRow = 1; // 1-based
    QString m_weddingDateText;
    QString m_ceremonyTime;
    ReservationService::Line m_line;
    QString m_mediaFolder;

    // Search.
    QButtonGroup *m_criteria = nullptr;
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
