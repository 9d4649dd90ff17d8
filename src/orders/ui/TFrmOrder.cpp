/*
 * Runs the order entry window. It collects the customer, lists the order's service lines from the
 * catalogue's lines dataset, and keeps the amounts in step. The running total, the venue total and
 * the discount give the signed amount. The signed amount less the deposit gives the unpaid amount,
 * and every change recomputes along that chain. Lines are added or replaced in the catalogue
 * through openCatalogue, which reports back through takeOrderNo, catalogueLinesChanged and
 * goOnFromCatalogue. Lines are removed through OrderEntryService. The order number lives in a
 * hidden box that every action reads. Saving validates the whole form, stores it as a reservation
 * or an effective order, then clears and closes the window.
 */
#include "TFrmOrder.h"

#include "app/Clock.h"
#include "app/RunState.h"
#include "catalogue/OrderingService.h"
#include "data/Number.h"
#include "data/SharedDataset.h"
#include "data/TDataModule1.h"
#include "data/ui/KeyFilter.h"
#include "data/ui/RowPainter.h"
#include "widgets/AppContext.h"
#include "widgets/ColumnLayoutStore.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The red asterisk is appended to the captions of required fields. Those captions are then shown
// as rich text so the mark renders.
const QString RequiredMark = u"<span style=\"color:#c0392b\">*</span>"_s;
const QStringList ArrivalWays{u"网络搜索"_s, u"报纸广告"_s, u"电视广告"_s, u"灯箱广告"_s,
                              u"朋友介绍"_s, u"路过"_s,     u"其他"_s};

// Only required captions are rich text; plain captions keep their text from being read as markup.
// The buddy lets the caption's mnemonic move focus to its field.
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent, bool required = false)
{
    auto *label = new QLabel(required ? text + RequiredMark : text, parent);
    label->setTextFormat(required ? Qt::RichText : Qt::PlainText);
    label->setBuddy(buddy);
    return label;
}

} // namespace

const QString TFrmOrder::Caption = u"定单信息录入"_s;

QString TFrmOrder::layoutFile(const QString &appFolder)
{
    return ColumnLayoutStore::fileFor(appFolder, u"frmordertx.txt"_s);
}

TFrmOrder::TFrmOrder(AppContext &context, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint), m_context(context)
{
    setObjectName(u"TFrmOrder"_s);
    setWindowTitle(Caption);
    buildControls();
    resize(960, 700);
}

TFrmOrder::~TFrmOrder() = default;

void TFrmOrder::buildControls()
{
    // A maxLength of 0 or less keeps QLineEdit's default limit.
    auto line = [this](const QString &name, int maxLength = 0) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
        return edit;
    };
    auto button = [this](const QString &name, const QString &text) { return WindowKit::makeButton(name, text, this); };
    // Used for computed amounts. NoFocus keeps Tab from stopping on them, and right alignment
    // lines the figures up with the editable amounts.
    auto readOnly = [](QLineEdit *edit) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };

    // The customer.
    m_EdtXL = line(u"EdtXL"_s);
    m_EdtXN = line(u"EdtXN"_s);
    m_EdtXLDH = line(u"EdtXLDH"_s, OrderEntryService::PhoneMaxLength);
    m_EdtXNDH = line(u"EdtXNDH"_s, OrderEntryService::PhoneMaxLength);
    m_dtpHLRQ = WindowKit::makeDateEdit(u"dtpHLRQ"_s, this);
    m_dtpDLSJ = new QTimeEdit(this);
    m_dtpDLSJ->setObjectName(u"dtpDLSJ"_s);
    m_dtpDLSJ->setDisplayFormat(u"HH:mm"_s);
    m_edtJDMC = line(u"edtJDMC"_s);
    m_edtDLWZ = line(u"edtDLWZ"_s);
    m_edtXFDZ = line(u"edtXFDZ"_s);
    m_edtNJDZ = line(u"edtNJDZ"_s);
    m_edtJD = line(u"edtJD"_s);
    m_edtJDDH = line(u"edtJDDH"_s);
    m_cbbLDFS = new QComboBox(this);
    m_cbbLDFS->setObjectName(u"cbbLDFS"_s);
    // The arrival way can be typed freely. NoInsert keeps a typed value out of the list while
    // currentText still returns it.
    m_cbbLDFS->setEditable(true);
    m_cbbLDFS->addItems(ArrivalWays);
    m_cbbLDFS->setCurrentIndex(0);
    m_cbbLDFS->setInsertPolicy(QComboBox::NoInsert);
    m_mmo1 = new QPlainTextEdit(this);
    m_mmo1->setObjectName(u"mmo1"_s);
    // Tab leaves the remarks box instead of being typed into it, so the tab chain passes through
    // it.
    m_mmo1->setTabChangesFocus(true);
    m_mmo1->setFixedHeight(52);

    m_EdtXLDH->setPlaceholderText(u"最多12个字符"_s);
    m_EdtXNDH->setPlaceholderText(u"新郎、新娘至少填一个电话"_s);

    auto *grpCustomer = new QGroupBox(u"客户信息"_s, this);
    grpCustomer->setObjectName(u"grpKehu"_s);
    auto *customer = new QGridLayout(grpCustomer);
    customer->setHorizontalSpacing(10);
    customer->setVerticalSpacing(6);
    // Thirteen captioned fields laid out two per row. Only the two names carry the required mark.
    const QList<std::tuple<QString, QWidget *, bool>> fields{
        {u"新郎姓名"_s, m_EdtXL, true},   {u"新娘姓名"_s, m_EdtXN, true},   {u"新郎电话"_s, m_EdtXLDH, false},
        {u"新娘电话"_s, m_EdtXNDH, false}, {u"婚礼日期"_s, m_dtpHLRQ, false}, {u"典礼时间"_s, m_dtpDLSJ, false},
        {u"预定酒店"_s, m_edtJDMC, false}, {u"典礼位置"_s, m_edtDLWZ, false}, {u"新房地址"_s, m_edtXFDZ, false},
        {u"娘家地址"_s, m_edtNJDZ, false}, {u"接待姓名"_s, m_edtJD, false},   {u"接待电话"_s, m_edtJDDH, false},
        {u"来店方式"_s, m_cbbLDFS, false},
    };
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const auto &[text, field, required] = fields.at(i);
        // Field i goes to row i/2, with its caption in column (i%2)*2 and the field just right of
        // it. For example, i=5 (典礼时间) lands in row 2, caption in column 2 and field in column 3.
        const int row = int(i / 2);
        const int column = int(i % 2) * 2;
        customer->addWidget(caption(text, field, grpCustomer, required), row, column, Qt::AlignRight);
        customer->addWidget(field, row, column + 1);
    }
    // (13+1)/2 = 7, the row after the last field row: i=12 sits in row 6. The remarks span columns
    // 1 to 3.
    const int remarkRow = int((fields.size() + 1) / 2);
    customer->addWidget(caption(u"备注"_s, m_mmo1, grpCustomer), remarkRow, 0, Qt::AlignRight | Qt::AlignTop);
    customer->addWidget(m_mmo1, remarkRow, 1, 1, 3);
    customer->setColumnStretch(1, 1);
    customer->setColumnStretch(3, 1);

    // The lines the catalogue wrote.
    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, this);
    // The grid shows the dataset that OrderingService names, so lines written to it appear here
    // without a reload.
    m_dbgrd1->setModel(m_context.db.dataset(OrderingService::linesDatasetName()));
    m_dbgrd1->setMinimumHeight(150);
    // Column widths are kept in frmordertx.txt under the application folder. They are loaded on
    // each showing and saved on each close.
    m_layoutStore = new ColumnLayoutStore(m_dbgrd1, layoutFile(m_context.state.appFolder));
    RowPainter::install(m_dbgrd1, RowPainter::Style::Alternating);

    m_btn1 = button(u"btn1"_s, u"增加服务"_s);
    m_btnsc = button(u"btnsc"_s, u"取消服务"_s);
    m_btn2 = button(u"btn2"_s, u"另存为"_s);
    m_btn1->setToolTip(u"从服务展示中为本定单增加服务"_s);
    m_btnsc->setToolTip(u"取消表格中选中的服务"_s);
    m_dbgrd1->setToolTip(u"双击一项服务可以在服务展示中更换它"_s);

    auto *grpLines = new QGroupBox(u"定购明细"_s, this);
    grpLines->setObjectName(u"grpDgmx"_s);
    auto *linesLayout = new QVBoxLayout(grpLines);
    linesLayout->addWidget(m_dbgrd1, 1);
    auto *lineButtons = new QHBoxLayout;
    lineButtons->addWidget(m_btn1);
    lineButtons->addWidget(m_btnsc);
    lineButtons->addStretch();
    lineButtons->addWidget(m_btn2);
    linesLayout->addLayout(lineButtons);

    // The amounts.
    m_edtFYZJ = line(u"edtFYZJ"_s);
    // The running total is computed only, and starts at "0" so the first recomputation has a
    // number to work from.
    readOnly(m_edtFYZJ);
    m_edtFYZJ->setText(u"0"_s);
    m_edtQDJE = line(u"edtQDJE"_s);
    m_edtQDJE->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The deposit is a spin box, so it holds whole values; setForm truncates any fraction before
    // setting it.
    m_edtYFJE = WindowKit::makeAmountBox(u"edtYFJE"_s, this);
    m_edtYFJE->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edtWFJE = line(u"edtWFJE"_s);
    readOnly(m_edtWFJE);

    auto *grpAmounts = new QGroupBox(u"金额"_s, this);
    grpAmounts->setObjectName(u"grpJine"_s);
    auto *amounts = new QHBoxLayout(grpAmounts);
    amounts->setSpacing(8);
    for (const auto &[text, field] : std::initializer_list<std::pair<QString, QWidget *>>{
             {u"费用总计"_s, m_edtFYZJ}, {u"签单金额"_s, m_edtQDJE}, {u"定金"_s, m_edtYFJE}, {u"未付金额"_s, m_edtWFJE}}) {
        amounts->addWidget(caption(text, field, grpAmounts));
        amounts->addWidget(field, 1);
        amounts->addSpacing(6);
    }

    m_btnyddd = button(u"btnyddd"_s, u"提交预定定单"_s);
    m_btnqrdd = button(u"btnqrdd"_s, u"提交生效定单"_s);
    m_btnyddd->setToolTip(u"保存为预定定单，不收定金"_s);
    m_btnqrdd->setToolTip(u"收取定金后保存为生效定单"_s);
    for (QPushButton *finish : {m_btnyddd, m_btnqrdd})
        finish->setMinimumSize(132, 34);

    // Kept out of sight with their defaults: the appointment date, the client, the venue
    // discount and its authoriser, the venue total and the order number.
    auto *hidden = new QWidget(this);
    hidden->setObjectName(u"pnlHidden"_s);
    hidden->setVisible(false);
    m_dtpYD = WindowKit::makeDateEdit(u"dtpYD"_s, hidden);
    m_edtWTR = new QLineEdit(hidden);
    m_edtWTR->setObjectName(u"edtWTR"_s);
    m_edtWTDH = new QLineEdit(hidden);
    m_edtWTDH->setObjectName(u"edtWTDH"_s);
    m_edtZKL = WindowKit::makeDiscountBox(u"edtZKL"_s, hidden);
    m_edtSQR = new QLineEdit(hidden);
    m_edtSQR->setObjectName(u"edtSQR"_s);
    m_edtxcfy = new QLineEdit(u"0"_s, hidden);
    m_edtxcfy->setObjectName(u"edtxcfy"_s);
    m_edtxcfy->setReadOnly(true);
    m_edtDDBH = new QLineEdit(hidden);
    m_edtDDBH->setObjectName(u"edtDDBH"_s);
    // The order number can only be set from code: it is read-only and disabled.
    m_edtDDBH->setReadOnly(true);
    m_edtDDBH->setEnabled(false);
    m_btnscht = new QPushButton(u"生成合同"_s, hidden);
    m_btnscht->setObjectName(u"btnscht"_s);
    m_btn3 = new QPushButton(u"关闭"_s, hidden);
    m_btn3->setObjectName(u"btn3"_s);
    auto *hiddenLayout = new QFormLayout(hidden);
    hiddenLayout->addRow(u"预约日期"_s, m_dtpYD);
    hiddenLayout->addRow(u"委托人"_s, m_edtWTR);
    hiddenLayout->addRow(u"委托人电话"_s, m_edtWTDH);
    auto *discount = new QHBoxLayout;
    discount->addWidget(m_edtZKL);
    discount->addWidget(new QLabel(u"%"_s, hidden));
    hiddenLayout->addRow(u"会场折扣"_s, discount);
    hiddenLayout->addRow(u"折扣授权人"_s, m_edtSQR);
    hiddenLayout->addRow(u"会场费用总计"_s, m_edtxcfy);
    hiddenLayout->addRow(u"定单编号"_s, m_edtDDBH);
    hiddenLayout->addRow(m_btnscht, m_btn3);

    auto *finishing = new QHBoxLayout;
    auto *hint = new QLabel(u"带 <span style=\"color:#c0392b\">*</span> 的项目必须填写"_s, this);
    hint->setObjectName(u"lblHint"_s);
    finishing->addWidget(hint);
    finishing->addStretch();
    finishing->addWidget(m_btnyddd);
    finishing->addWidget(m_btnqrdd);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(grpCustomer);
    layout->addWidget(grpLines, 1);
    layout->addWidget(grpAmounts);
    layout->addLayout(finishing);

    // Keys: Enter moves on in the one-line fields; the signed amount takes digits and "." only.
    for (QWidget *field : std::initializer_list<QWidget *>{m_EdtXL, m_EdtXN, m_EdtXLDH, m_EdtXNDH, m_dtpHLRQ, m_dtpDLSJ,
                                                           m_edtJDMC, m_edtDLWZ, m_edtXFDZ, m_edtNJDZ, m_edtJD,
                                                           m_edtJDDH, m_cbbLDFS})
        KeyFilter::install(field, KeyFilter::Kind::EnterMovesOn);
    KeyFilter::install(m_edtQDJE, KeyFilter::Kind::Decimal);

    const QList<QWidget *> order{m_EdtXL,  m_EdtXN,  m_EdtXLDH, m_EdtXNDH, m_dtpHLRQ, m_dtpDLSJ, m_edtJDMC,
                                 m_edtDLWZ, m_edtXFDZ, m_edtNJDZ, m_edtJD,   m_edtJDDH, m_cbbLDFS, m_mmo1,
                                 m_dbgrd1, m_btn1,   m_btnsc,   m_btn2,    m_edtQDJE, m_edtYFJE, m_btnyddd,
                                 m_btnqrdd};
    // Each widget in the list tabs to the next. The read-only amounts and the hidden widgets are
    // left out of the chain.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // A discount change recomputes the signed amount and then the unpaid amount. A deposit or
    // signed-amount change recomputes only the unpaid amount.
    connect(m_edtZKL, &QSpinBox::textChanged, this, &TFrmOrder::edtZKLChange);
    connect(m_edtYFJE, &QSpinBox::textChanged, this, &TFrmOrder::edtYFJEChange);
    connect(m_edtQDJE, &QLineEdit::textChanged, this, &TFrmOrder::edtQDJEChange);
    // The unpaid amount is recomputed on every keystroke and again when editing ends.
    connect(m_edtQDJE, &QLineEdit::editingFinished, this, &TFrmOrder::edtQDJEExit);
    connect(m_dbgrd1, &QTableView::clicked, this, &TFrmOrder::dbgrd1CellClick);
    connect(m_dbgrd1, &QTableView::doubleClicked, this, &TFrmOrder::dbgrd1DblClick);
    // Moving through the grid with the keyboard makes a line current, just as a click does.
    WindowKit::clickOnKeyboardSelection(m_dbgrd1, [this](const QModelIndex &row) { dbgrd1CellClick(row); });
    connect(m_btnsc, &QPushButton::clicked, this, &TFrmOrder::btnscClick);
    connect(m_btn1, &QPushButton::clicked, this, &TFrmOrder::btn1Click);
    // The export name follows the current order number, for example "定单号123-服务明细".
    WindowKit::exportOnClick(m_btn2, m_context, m_dbgrd1, u"预定服务"_s,
                             [this]() -> QString { return u"定单号"_s + m_edtDDBH->text() + u"-服务明细"_s; });
    connect(m_btnyddd, &QPushButton::clicked, this, &TFrmOrder::btnydddClick);
    connect(m_btnqrdd, &QPushButton::clicked, this, &TFrmOrder::btnqrddClick);
    connect(m_btn3, &QPushButton::clicked, this, &TFrmOrder::btn3Click);
}

OrderEntryService TFrmOrder::service() const
{
    return OrderEntryService(m_context.db, m_context.state.shopId, m_context.clock);
}

// An empty or non-numeric box gives 0, which the code treats as no order.
qint64 TFrmOrder::orderNo() const { return m_edtDDBH->text().trimmed().toLongLong(); }

// Collects every box, hidden ones included. Amounts stay raw text; judging them is left to
// OrderEntryService::validate.
OrderForm TFrmOrder::form() const
{
    OrderForm form;
    form.orderNo = orderNo();
    form.groom = m_EdtXL->text();
    form.bride = m_EdtXN->text();
    form.groomPhone = m_EdtXLDH->text();
    form.bridePhone = m_EdtXNDH->text();
    form.weddingDate = m_dtpHLRQ->date();
    form.ceremonyTime = m_dtpDLSJ->time();
    form.receptionist = m_edtJD->text();
    form.receptionPhone = m_edtJDDH->text();
    form.arrivalWay = m_cbbLDFS->currentText();
    form.remark = m_mmo1->toPlainText();
    form.newHomeAddress = m_edtXFDZ->text();
    form.familyAddress = m_edtNJDZ->text();
    form.hotel = m_edtJDMC->text();
    form.ceremonyPlace = m_edtDLWZ->text();
    form.appointmentDate = m_dtpYD->date();
    form.client = m_edtWTR->text();
    form.clientPhone = m_edtWTDH->text();
    form.runningTotal = m_edtFYZJ->text();
    form.signedAmount = m_edtQDJE->text();
    form.deposit = m_edtYFJE->text();
    form.unpaidAmount = m_edtWFJE->text();
    form.discountRate = m_edtZKL->text();
    form.discountAuthoriser = m_edtSQR->text();
    form.venueTotal = m_edtxcfy->text();
    return form;
}

void TFrmOrder::setForm(const OrderForm &form)
{
    // An order number of 0 or less empties the box instead of showing "0".
    m_edtDDBH->setText(form.orderNo > 0 ? QString::number(form.orderNo) : QString());
    m_EdtXL->setText(form.groom);
    m_EdtXN->setText(form.bride);
    m_EdtXLDH->setText(form.groomPhone);
    m_EdtXNDH->setText(form.bridePhone);
    m_dtpHLRQ->setDate(form.weddingDate);
    m_dtpDLSJ->setTime(form.ceremonyTime);
    m_edtJD->setText(form.receptionist);
    m_edtJDDH->setText(form.receptionPhone);
    m_cbbLDFS->setCurrentText(form.arrivalWay);
    m_mmo1->setPlainText(form.remark);
    m_edtXFDZ->setText(form.newHomeAddress);
    m_edtNJDZ->setText(form.familyAddress);
    m_edtJDMC->setText(form.hotel);
    m_edtDLWZ->setText(form.ceremonyPlace);
    m_dtpYD->setDate(form.appointmentDate);
    m_edtWTR->setText(form.client);
    m_edtWTDH->setText(form.clientPhone);
    m_edtSQR->setText(form.discountAuthoriser);
    m_edtFYZJ->setText(form.runningTotal);
    m_edtxcfy->setText(form.venueTotal);
    // The order of these steps matters. Setting the discount fires edtZKLChange, which recomputes
    // the signed amount, so the stored signed amount is written after it. Setting the deposit
    // recomputes the unpaid amount, so the stored unpaid amount is written last. The discount and
    // the deposit are set only when they parse, and int() drops any fraction: "12.8" becomes 12.
    if (const std::optional<double> rate = parseNumber(form.discountRate))
        m_edtZKL->setValue(int(*rate));
    m_edtQDJE->setText(form.signedAmount);
    if (const std::optional<double> deposit = parseNumber(form.deposit))
        m_edtYFJE->setValue(int(*deposit));
    m_edtWFJE->setText(form.unpaidAmount);
}

// When the connection cannot be ensured, the lines dataset is reloaded for the current order
// before false is returned.
bool TFrmOrder::connectionCheck()
{
    if (m_context.ensureConnection(this))
        return true;
    service().reloadLines(orderNo());
    return false;
}

// A computation that gives no value leaves the box as it was.
void TFrmOrder::setAmount(QLineEdit *box, const std::optional<QString> &text)
{
    if (text)
        box->setText(*text);
}

void TFrmOrder::recomputeUnpaid()
{
    setAmount(m_edtWFJE, OrderEntryAmounts::unpaidAmount(m_edtQDJE->text(), m_edtYFJE->text()));
}

// The signed amount is computed first because recomputeUnpaid reads it back from its box.
void TFrmOrder::recomputeSignedAndUnpaid()
{
    setAmount(m_edtQDJE, OrderEntryAmounts::signedAmount(m_edtFYZJ->text(), m_edtxcfy->text(), m_edtZKL->text()));
    recomputeUnpaid();
}

void TFrmOrder::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

// Each showing starts from the number last taken from the catalogue, dates of today, and a signed
// amount derived from the totals. Any signed amount typed before is dropped. If the totals give no
// value, the signed and unpaid boxes stay empty.
void TFrmOrder::FormShow()
{
    m_edtDDBH->setText(m_newOrderNo > 0 ? QString::number(m_newOrderNo) : QString());
    connectionCheck();
    const QDate today = m_context.clock.today();
    m_dtpHLRQ->setDate(today);
    m_dtpYD->setDate(today);
    m_edtQDJE->clear();
    m_edtWFJE->clear();
    recomputeSignedAndUnpaid();
    m_layoutStore->load();
    m_EdtXL->setFocus();
}

// Numbers of 0 or less are ignored, so a catalogue result without a new order keeps the current
// number.
void TFrmOrder::takeOrderNo(qint64 orderNo)
{
    if (orderNo <= 0)
        return;
    m_newOrderNo = orderNo;
    // The number always belongs to the lines and totals shown, also when a new order is started
    // in the catalogue while this window is open; the line pointed at was another order's.
    if (orderNo != this->orderNo()) {
        m_edtDDBH->setText(QString::number(orderNo));
        // An empty key leaves no line current for btnscClick.
        m_currentLine = OrderLineKey{};
        m_currentRow = -1;
    }
}

// Only the totals are written here; nothing is recomputed. btn1Click notices the changed running
// total once openCatalogue returns, and goOnFromCatalogue recomputes itself. A new order that ends
// with no lines gets a signed amount of "0".
void TFrmOrder::catalogueLinesChanged(int mode, const CatalogueResult &result)
{
    if (mode == CatalogueMode::NewOrder)
        takeOrderNo(result.newOrderNo);
    m_edtFYZJ->setText(result.runningTotal);
    if (mode == CatalogueMode::NewOrder && result.noLines)
        m_edtQDJE->setText(u"0"_s);
    // The venue total comes along in every mode, so the discount is right however the
    // catalogue is left.
    m_edtxcfy->setText(result.venueTotal.toString());
}

// Invalid dates or times from the catalogue leave the boxes unchanged. The window is then shown,
// raised and activated so it comes to the front.
void TFrmOrder::goOnFromCatalogue(const CatalogueRequest &context, const CatalogueResult &totals)
{
    takeOrderNo(context.orderNo);
    if (context.weddingDate.isValid())
        m_dtpHLRQ->setDate(context.weddingDate);
    if (context.ceremonyTime.isValid())
        m_dtpDLSJ->setTime(context.ceremonyTime);
    m_edtxcfy->setText(totals.venueTotal.toString());
    m_edtFYZJ->setText(totals.runningTotal);
    recomputeSignedAndUnpaid();
    show();
    raise();
    activateWindow();
}

void TFrmOrder::edtZKLChange() { recomputeSignedAndUnpaid(); }

void TFrmOrder::edtYFJEChange() { recomputeUnpaid(); }

void TFrmOrder::edtQDJEChange() { recomputeUnpaid(); }

void TFrmOrder::edtQDJEExit() { recomputeUnpaid(); }

// Only rows with a 编号 become current; other rows leave the previous current line in place. The row
// is kept as well as the key because removeLine takes both.
void TFrmOrder::dbgrd1CellClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const auto *lines = qobject_cast<const SharedDataset *>(m_dbgrd1->model());
    if (!lines)
        return;
    const int row = index.row();
    if (lines->value(row, u"编号"_s).isNull())
        return;
    m_currentLine = WindowKit::lineKeyAt(lines, row);
    m_currentRow = row;
}

// The running total is compared before and after openCatalogue returns to decide whether the
// signed amount must follow it.
void TFrmOrder::btn1Click()
{
    CatalogueRequest request;
    request.mode = CatalogueMode::AddToOrderEntry;
    request.orderNo = orderNo();
    request.runningTotal = m_edtFYZJ->text();
    request.weddingDate = m_dtpHLRQ->date();
    request.ceremonyTime = m_dtpDLSJ->time();
    const QString totalBefore = m_edtFYZJ->text();
    m_context.openCatalogue(request);
    // Services added and the catalogue closed without "填写定单信息" would otherwise leave a
    // signed amount that misses them.
    if (m_edtFYZJ->text() != totalBefore)
        recomputeSignedAndUnpaid();
}

// The click handler runs first, so the current line's number is the clicked row's whenever that
// row has a 编号. The catalogue node is preselected from the line's category only when a node source
// was given.
void TFrmOrder::dbgrd1DblClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    dbgrd1CellClick(index);
    const auto *lines = qobject_cast<const SharedDataset *>(m_dbgrd1->model());
    if (!lines)
        return;
    CatalogueRequest request;
    request.mode = CatalogueMode::ReplaceOrderEntryLine;
    request.orderNo = orderNo();
    request.runningTotal = m_edtFYZJ->text();
    request.replacedLine = WindowKit::lineKeyAt(lines, index.row());
    request.replacedLine.lineNo = m_currentLine.lineNo;
    if (m_catalogueNodes)
        request.preselectNode = preselectNodeIndex(m_catalogueNodes(), request.replacedLine.category);
    request.weddingDate = m_dtpHLRQ->date();
    request.ceremonyTime = m_dtpDLSJ->time();
    m_context.openCatalogue(request);
    // The replaced line is gone or still to be chosen again: either way no line is current.
    m_currentLine = OrderLineKey{};
    m_currentRow = -1;
    m_dbgrd1->clearSelection();
    recomputeSignedAndUnpaid();
}

// The totals are taken from the result even when nothing was removed, so the boxes match the
// stored lines either way.
void TFrmOrder::btnscClick()
{
    connectionCheck();
    const Result<OrderEntryService::Removal> removal = service().removeLine(orderNo(), m_currentLine, m_currentRow);
    if (!removal) {
        m_context.prompter.message(this, removal.message());
        return;
    }
    m_edtFYZJ->setText(removal->totals.runningTotal);
    m_edtxcfy->setText(removal->totals.venueTotal.toString());
    recomputeSignedAndUnpaid();
    if (removal->removed) {
        // No line is current after a removal, so a second click on 取消服务 removes nothing
        // until a line is chosen again.
        m_currentLine = OrderLineKey{};
        m_currentRow = -1;
        m_dbgrd1->clearSelection();
        m_dbgrd1->setFocus();
    }
}

// The form is validated before the connection is checked, so invalid input is refused without
// touching the database. On success, the service's message is shown. The boxes are then reset from
// typed.cleared(today) and the window closes.
void TFrmOrder::save(OrderEntryService::SaveKind kind)
{
    const OrderForm typed = form();
    const Result<OrderEntryService::CheckedOrder> valid = OrderEntryService::validate(typed, kind);
    if (!valid) {
        m_context.prompter.message(this, valid.message());
        return;
    }
    connectionCheck();
    const Result<QString> saved = service().save(*valid);
    if (!saved) {
        // Whatever the reason, the window keeps what was typed so the user can correct or retry.
        m_context.prompter.message(this, saved.message());
        return;
    }
    m_context.prompter.message(this, *saved);
    setForm(typed.cleared(m_context.clock.today()));
    close();
}

void TFrmOrder::btnydddClick()
{
    // A reservation carries no deposit: the box says so before anything is checked, so a refused
    // save never leaves a deposit typed for a later confirmation.
    m_edtYFJE->setValue(0);
    save(OrderEntryService::SaveKind::Reservation);
}

// No deposit reset here: an effective order is saved with the deposit as typed.
void TFrmOrder::btnqrddClick() { save(OrderEntryService::SaveKind::Effective); }

// Only the two names are cleared before closing. The other boxes keep their values until the next
// save or showing resets them.
void TFrmOrder::btn3Click()
{
    m_EdtXL->clear();
    m_EdtXN->clear();
    close();
}

// The column layout is saved on every close, including the one after a successful save.
void TFrmOrder::closeEvent(QCloseEvent *event)
{
    m_layoutStore->save();
    QWidget::closeEvent(event);
}
