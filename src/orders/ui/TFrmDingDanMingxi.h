#pragma once

#include "catalogue/CatalogueRequest.h"
#include "data/Money.h"
#include "orders/EffectiveOrderService.h"

#include <QDialog>

struct AppContext;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimeEdit;
class QTimer;

// "生效定单处理": one effective order at a time, with its customer, its service lines, its
// amounts and remarks. Staff delete or add services, change the hotel, the ceremony location,
// the signed amount and the remarks, and save the lines as a workbook. Its tabs host the
// allocation of consumables, flowers and staff and the contracts of the order.
//
// The window is made once and shown, modally or not, for the selected order number
// (RunState::selectedOrderNo); every showing loads that order afresh.
class TFrmDingDanMingxi : public QDialog {
    Q_OBJECT

public:
    // The service line last clicked in the lines grid; 编号 0 when none.
    struct CurrentLine {
        OrderLineKey key;   // 服务分类, 详细分类, 名称, 编号
        QString quantity;   // 数量
        qint64 orderNo = 0; // 定单号
        Money total;        // 签单总价
    };

    explicit TFrmDingDanMingxi(AppContext &context, QWidget *parent = nullptr);
    ~TFrmDingDanMingxi() override;

    // The catalogue reports "提交预定的服务": once it returns, the order is signed for the full
    // total of its lines.
    void catalogueFinished(qint64 orderNo);

    qint64 currentOrderNo() const { return m_orderNo; }
    const CurrentLine &currentLine() const { return m_line; }
    // The tab pages the allocation and contract work fills ("选择所需耗材", "选择所需花材",
    // "选择工作人员", "合同信息").
    QWidget *consumablesPage() const { return m_tshaocai; }
    QWidget *flowersPage() const { return m_tshuacai; }
    QWidget *staffPage() const { return m_tsrenyuan; }
    QWidget *contractPage() const { return m_tshetong; }
    // "定单费用": its box layout ends with a stretch; more figures go before it.
    QWidget *amountsPage() const { return m_tsdingdanfeiyong; }
    // The order number the contract tab works on (edthtddh) and "生成&&预览合同", for the tab.
    QLineEdit *contractOrderBox() const { return m_edthtddh; }
    QPushButton *ceremonyButton() const { return m_Button6; }
    // The customer boxes as shown.
    struct Customer {
        QString groom;      // EdtXL
        QString bride;      // EdtXN
        QString groomPhone; // EdtXLDH
        QString newHome;    // edtXFDZ
    };
    Customer customerShown() const;

    // Handlers.
    void FormShow();
    void Timer1Timer();
    void dbgrd1CellClick(const QModelIndex &index);
    void dbgrd1DblClick(const QModelIndex &index);
    void btnscClick();
    void btn1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void btn3Click();
    void Button5Click();

    static const QString MediaFolderUnusable;
    static const QString DeleteQuestion;
    static const QString AddQuestion;
    static const QString ExportSaved;

Q_SIGNALS:
    // A line of the lines grid became the current line: the goods, flowers and staff tabs
    // follow it.
    void lineSelected(const TFrmDingDanMingxi::CurrentLine &line);
    // The window is shown for an order (0 when none): the tabs list all its allocations and
    // assignments.
    void orderShown(qint64 orderNo);
    // "修改定单金额" stored a new signed amount for the order.
    void amountsChanged(qint64 orderNo);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    QWidget *buildCustomerGroup();
    QWidget *buildLinesGroup();
    QWidget *buildPages();
    EffectiveOrderService service() const;
    void clearCustomerBoxes();
    // Loads the current order into the boxes and the lines grid; marks it viewed.
    void loadOrder(EffectiveOrderService::SignedAmount signedAmount);
    void showAmounts(const EffectiveOrderService::Amounts &amounts);
    void clearCurrentLine();
    bool mediaFolderUsable();
    // Tells the user `failure`'s message, or `success` when the action went through.
    void report(const Status &outcome, const QString &success);

    AppContext &m_context;
    QTimer *m_loadTimer = nullptr;

    // Working state.
    qint64 m_orderNo = 0;
    EffectiveOrderService::Order m_order; // as loaded
    CurrentLine m_line;
    bool m_servicesAdded = false; // the catalogue was finished with "提交预定的服务"

    // Customer (read only).
    QLineEdit *m_EdtXL = nullptr;
    QLineEdit *m_EdtXLDH = nullptr;
    QLineEdit *m_EdtXN = nullptr;
    QLineEdit *m_EdtXNDH = nullptr;
    QLineEdit *m_edtXFDZ = nullptr;
    QLineEdit *m_edtNJDZ = nullptr;
    QDateEdit *m_dtpHLRQ = nullptr;
    QTimeEdit *m_dtpDLSJ = nullptr;
    QComboBox *m_cbbLDFS = nullptr;
    QLineEdit *m_edtJD = nullptr;
    QLineEdit *m_edtJDDH = nullptr;
    QPlainTextEdit *m_mmo1 = nullptr;
    QLineEdit *m_edtJDMC = nullptr;
    QPushButton *m_Button2 = nullptr;
    QLineEdit *m_edtDLWZ = nullptr;
    QPushButton *m_Button3 = nullptr;

    // Lines.
    QTableView *m_dbgrd1 = nullptr;
    QPushButton *m_btnsc = nullptr;
    QPushButton *m_btn1 = nullptr;
    QPushButton *m_Button4 = nullptr;
    QPushButton *m_Button6 = nullptr;

    // Tabs.
    QTabWidget *m_pgc1 = nullptr;
    QWidget *m_tshaocai = nullptr;
    QWidget *m_tshuacai = nullptr;
    QWidget *m_tsrenyuan = nullptr;
    QWidget *m_tshetong = nullptr;
    QWidget *m_tsdingdanfeiyong = nullptr;
    QLineEdit *m_edtFYZJ = nullptr;
    QLineEdit *m_edtQDJE = nullptr;
    QLineEdit *m_edtYFJE = nullptr;
    QPushButton *m_btn3 = nullptr;
    QPlainTextEdit *m_membeizhu = nullptr;
    QPushButton *m_Button5 = nullptr;

    // Kept out of sight: the order number every action uses, values the tabs read, and the
    // current line.
    QLineEdit *m_edtDDBH = nullptr;
    QLineEdit *m_edtxcfy = nullptr;
    QLineEdit *m_edtZKL = nullptr;
    QLineEdit *m_edtSQR = nullptr;
    QLineEdit *m_edtWFJE = nullptr;
    QLineEdit *m_edtbeizhuorder = nullptr;
    QDateEdit *m_dtpYD = nullptr;
    QLineEdit *m_edtWTR = nullptr;
    QLineEdit *m_edtWTDH = nullptr;
    QLineEdit *m_edtfwfl = nullptr;
    QLineEdit *m_edtxxfl = nullptr;
    QLineEdit *m_edtmc = nullptr;
    QLineEdit *m_edtsl = nullptr;
    QLineEdit *m_edtfy = nullptr;
    QLineEdit *m_edtydddh = nullptr;
    QLineEdit *m_edthtddh = nullptr;
};
