/*
 * Implements the effective-order dialog. It shows customer details at the top, the order's service
 * lines in a grid, and tabbed pages for consumables, flowers, staff, contract, amounts and
 * remarks. Every read and write goes through a fresh EffectiveOrderService. The dialog keeps the
 * open order number, the loaded Order with its amounts, and the selected line. Showing the dialog
 * clears the boxes, reads the selected order number from the run state, emits orderShown and
 * starts a one-shot timer that calls loadOrder(). Adding services goes through the catalogue and
 * reloads the order afterwards.
 */
#include "TFrmDingDanMingxi.h"

#include "app/AppConfig.h"
#include "app/Clock.h"
#include "app/Rights.h"
#include "app/RunState.h"
#include "data/Query.h"
#include "data/SharedDataset.h"
#include "data/ui/ExportGridToExcel.h"
#include "data/ui/KeyFilter.h"
#include "data/ui/RowPainter.h"
#include "orders/CustomerBlock.h"
#include "widgets/AppContext.h"
#include "widgets/Desktop.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString TFrmDingDanMingxi::MediaFolderUnusable =
    u"读取服务项目资料路径错误，请在系统参数设置中重新选择存放服务项目资料的路径"_s;
const QString TFrmDingDanMingxi::DeleteQuestion = u"确认要删除所选的已经生效的服务项目么？"_s;
const QString TFrmDingDanMingxi::AddQuestion = u"确认要增加服务项目么？"_s;
const QString TFrmDingDanMingxi::ExportSaved = u"服务明细成功保存到EXCEL文件!"_s;

namespace {

const QString NoOrder = u"数据处理错误"_s;

} // namespace

TFrmDingDanMingxi::TFrmDingDanMingxi(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmDingDanMingxi"_s);
    setWindowTitle(u"生效定单处理"_s);
    buildControls();
    resize(1200, 820);

    // A 10 ms single shot; FormShow() starts it on each showing, so the order loads once per
    // showing.
    m_loadTimer = new QTimer(this);
    m_loadTimer->setObjectName(u"Timer1"_s);
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(10);
    connect(m_loadTimer, &QTimer::timeout, this, &TFrmDingDanMingxi::Timer1Timer);
}

TFrmDingDanMingxi::~TFrmDingDanMingxi() = default;

EffectiveOrderService TFrmDingDanMingxi::service() const { return EffectiveOrderService(m_context.db); }

void TFrmDingDanMingxi::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildCustomerGroup());
    layout->addWidget(buildLinesGroup(), 3);
    layout->addWidget(buildPages(), 2);

    // Kept out of sight.
    m_edtDDBH = WindowKit::makeLineEdit(u"edtDDBH"_s, this);
    // These boxes are never seen, yet loadOrder(), dbgrd1CellClick() and showAmounts() fill them.
    // Button5Click() reads its order number from m_edtbeizhuorder.
    m_edtxcfy = WindowKit::makeLineEdit(u"edtxcfy"_s, this);
    m_edtZKL = WindowKit::makeLineEdit(u"edtZKL"_s, this);
    KeyFilter::install(m_edtZKL, KeyFilter::Kind::WholeNumber);
    m_edtSQR = WindowKit::makeLineEdit(u"edtSQR"_s, this);
    m_edtWFJE = WindowKit::makeLineEdit(u"edtWFJE"_s, this);
    m_edtbeizhuorder = WindowKit::makeLineEdit(u"edtbeizhuorder"_s, this);
    m_dtpYD = WindowKit::makeDateEdit(u"dtpYD"_s, this);
    m_edtWTR = WindowKit::makeLineEdit(u"edtWTR"_s, this);
    m_edtWTDH = WindowKit::makeLineEdit(u"edtWTDH"_s, this);
    m_edtfwfl = WindowKit::makeLineEdit(u"edtfwfl"_s, this);
    m_edtxxfl = WindowKit::makeLineEdit(u"edtxxfl"_s, this);
    m_edtmc = WindowKit::makeLineEdit(u"edtmc"_s, this);
    m_edtsl = WindowKit::makeLineEdit(u"edtsl"_s, this);
    m_edtfy = WindowKit::makeLineEdit(u"edtfy"_s, this);
    m_edtydddh = WindowKit::makeLineEdit(u"edtydddh"_s, this);
    m_edthtddh = WindowKit::makeLineEdit(u"edthtddh"_s, this);
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             m_edtDDBH, m_edtxcfy, m_edtZKL, m_edtSQR, m_edtWFJE, m_edtbeizhuorder, m_dtpYD, m_edtWTR, m_edtWTDH,
             m_edtfwfl, m_edtxxfl, m_edtmc, m_edtsl, m_edtfy, m_edtydddh, m_edthtddh})
        hidden->hide();

    connect(m_Button2, &QPushButton::clicked, this, &TFrmDingDanMingxi::Button2Click);
    connect(m_Button3, &QPushButton::clicked, this, &TFrmDingDanMingxi::Button3Click);
    connect(m_dbgrd1, &QTableView::clicked, this, &TFrmDingDanMingxi::dbgrd1CellClick);
    connect(m_dbgrd1, &QTableView::doubleClicked, this, &TFrmDingDanMingxi::dbgrd1DblClick);
    connect(m_btnsc, &QPushButton::clicked, this, &TFrmDingDanMingxi::btnscClick);
    connect(m_btn1, &QPushButton::clicked, this, &TFrmDingDanMingxi::btn1Click);
    connect(m_Button4, &QPushButton::clicked, this, &TFrmDingDanMingxi::Button4Click);
    connect(m_btn3, &QPushButton::clicked, this, &TFrmDingDanMingxi::btn3Click);
    connect(m_Button5, &QPushButton::clicked, this, &TFrmDingDanMingxi::Button5Click);
}

QWidget *TFrmDingDanMingxi::buildCustomerGroup()
{
    auto *group = new QGroupBox(u"顾客信息"_s, this);
    group->setObjectName(u"grp2"_s);
    auto *grid = new QGridLayout(group);
    int row = 0;
    int column = 0;
    // Places a label and its field left to right on an eight-column grid, with the field spanning
    // `span` columns, and wraps to the next row once the column reaches 8. Example: four pairs of
    // span 1 fill columns 0–7 of one row. Two pairs of span 3 fill the next row: label 0, field
    // 1–3, label 4, field 5–7.
    auto place = [&](QLabel *label, QWidget *field, int span = 1) {
        label->setBuddy(field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1, 1, span);
        column += 1 + span;
        if (column >= 8) {
            column = 0;
            ++row;
        }
    };

    m_EdtXL = WindowKit::makeLineEdit(u"EdtXL"_s, group, true);
    m_EdtXLDH = WindowKit::makeLineEdit(u"EdtXLDH"_s, group, true);
    m_EdtXN = WindowKit::makeLineEdit(u"EdtXN"_s, group, true);
    m_EdtXNDH = WindowKit::makeLineEdit(u"EdtXNDH"_s, group, true);
    place(new QLabel(u"新郎姓名"_s, group), m_EdtXL);
    place(new QLabel(u"新郎电话"_s, group), m_EdtXLDH);
    place(new QLabel(u"新娘姓名"_s, group), m_EdtXN);
    place(new QLabel(u"新娘电话"_s, group), m_EdtXNDH);

    m_edtXFDZ = WindowKit::makeLineEdit(u"edtXFDZ"_s, group, true);
    m_edtNJDZ = WindowKit::makeLineEdit(u"edtNJDZ"_s, group, true);
    place(new QLabel(u"新房地址"_s, group), m_edtXFDZ, 3);
    place(new QLabel(u"娘家地址"_s, group), m_edtNJDZ, 3);

    m_dtpHLRQ = WindowKit::makeDateEdit(u"dtpHLRQ"_s, group);
    m_dtpHLRQ->setReadOnly(true);
    m_dtpHLRQ->setCalendarPopup(false);
    m_dtpDLSJ = new QTimeEdit(group);
    m_dtpDLSJ->setObjectName(u"dtpDLSJ"_s);
    m_dtpDLSJ->setDisplayFormat(u"HH:mm:ss"_s);
    m_dtpDLSJ->setReadOnly(true);
    m_cbbLDFS = new QComboBox(group);
    m_cbbLDFS->setObjectName(u"cbbLDFS"_s);
    m_cbbLDFS->setEditable(true);
    // Editable with a read-only line edit, so setEditText() can show any stored text, even one not
    // in the list, while the user cannot type.
    m_cbbLDFS->lineEdit()->setReadOnly(true);
    m_edtJD = WindowKit::makeLineEdit(u"edtJD"_s, group, true);
    place(new QLabel(u"婚礼日期"_s, group), m_dtpHLRQ);
    place(WindowKit::makeBoldLabel(u"典礼时间"_s, group), m_dtpDLSJ);
    place(new QLabel(u"来店方式"_s, group), m_cbbLDFS);
    place(new QLabel(u"接待姓名"_s, group), m_edtJD);

    m_edtJDDH = WindowKit::makeLineEdit(u"edtJDDH"_s, group, true);
    m_mmo1 = new QPlainTextEdit(group);
    m_mmo1->setObjectName(u"mmo1"_s);
    m_mmo1->setReadOnly(true);
    // Capped at three times the font height, so about three lines show.
    m_mmo1->setMaximumHeight(m_mmo1->fontMetrics().height() * 3);
    place(new QLabel(u"接待电话"_s, group), m_edtJDDH);
    place(new QLabel(u"备注"_s, group), m_mmo1, 5);

    // The hotel and the ceremony location are changed here, each with its own button.
    m_edtJDMC = WindowKit::makeLineEdit(u"edtJDMC"_s, group);
    m_Button2 = WindowKit::makeButton(u"Button2"_s, u"修改"_s, group);
    m_edtDLWZ = WindowKit::makeLineEdit(u"edtDLWZ"_s, group);
    m_Button3 = WindowKit::makeButton(u"Button3"_s, u"修改"_s, group);
    auto *hotel = new QLabel(u"预定酒店"_s, group);
    hotel->setBuddy(m_edtJDMC);
    auto *location = new QLabel(u"典礼位置"_s, group);
    location->setBuddy(m_edtDLWZ);
    // This row is laid out by hand because each field is followed by its own button.
    ++row;
    grid->addWidget(hotel, row, 0);
    grid->addWidget(m_edtJDMC, row, 1, 1, 2);
    grid->addWidget(m_Button2, row, 3);
    grid->addWidget(location, row, 4);
    grid->addWidget(m_edtDLWZ, row, 5, 1, 2);
    grid->addWidget(m_Button3, row, 7);
    return group;
}

QWidget *TFrmDingDanMingxi::buildLinesGroup()
{
    auto *group = new QGroupBox(u"订购服务明细"_s, this);
    group->setObjectName(u"grp1"_s);
    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, group);
    m_dbgrd1->setToolTip(u"双击查看该项服务的图片"_s);
    RowPainter::install(m_dbgrd1, RowPainter::Style::Alternating);
    m_dbgrd1->setModel(service().linesDataset());
    // The dataset is shared: the catalogue reloads the lines too, and the columns follow.
    WindowKit::fitColumnsOnReset(m_dbgrd1);
    WindowKit::clickOnKeyboardSelection(m_dbgrd1, [this](const QModelIndex &row) { dbgrd1CellClick(row); });
    WindowKit::openRowOnEnter(m_dbgrd1, [this] { dbgrd1DblClick(m_dbgrd1->currentIndex()); });

    m_btnsc = WindowKit::makeButton(u"btnsc"_s, u"删除服务"_s, group);
    m_btn1 = WindowKit::makeButton(u"btn1"_s, u"增加服务"_s, group);
    m_Button4 = WindowKit::makeButton(u"Button4"_s, u"保存服务明细"_s, group);
    // The one-shot ceremony contract; the contract work gives it its action.
    m_Button6 = WindowKit::makeButton(u"Button6"_s, u"生成&&预览合同"_s, group);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_btnsc, m_btn1, m_Button4, m_Button6})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(group);
    layout->addWidget(m_dbgrd1, 1);
    layout->addLayout(buttons);
    return group;
}

QWidget *TFrmDingDanMingxi::buildPages()
{
    m_pgc1 = new QTabWidget(this);
    m_pgc1->setObjectName(u"pgc1"_s);
    // The allocation and contract pages are filled by their own work; each has its layout ready.
    auto page = [this](const QString &name, const QString &caption) {
        auto *widget = new QWidget(m_pgc1);
        widget->setObjectName(name);
        new QVBoxLayout(widget);
        m_pgc1->addTab(widget, caption);
        return widget;
    };
    m_tshaocai = page(u"tshaocai"_s, u"选择所需耗材"_s);
    m_tshuacai = page(u"tshuacai"_s, u"选择所需花材"_s);
    m_tsrenyuan = page(u"tsrenyuan"_s, u"选择工作人员"_s);
    m_tshetong = page(u"tshetong"_s, u"合同信息"_s);

    QWidget *amounts = m_tsdingdanfeiyong = page(u"tsdingdanfeiyong"_s, u"定单费用"_s);
    m_edtFYZJ = WindowKit::makeLineEdit(u"edtFYZJ"_s, amounts);
    m_edtFYZJ->setEnabled(false);
    m_edtQDJE = WindowKit::makeLineEdit(u"edtQDJE"_s, amounts);
    KeyFilter::install(m_edtQDJE, KeyFilter::Kind::WholeNumber);
    m_edtYFJE = WindowKit::makeLineEdit(u"edtYFJE"_s, amounts);
    m_edtYFJE->setEnabled(false);
    m_btn3 = WindowKit::makeButton(u"btn3"_s, u"修改定单金额"_s, amounts);
    QFont bold = m_btn3->font();
    bold.setBold(true);
    m_btn3->setFont(bold);
    auto *form = new QGridLayout;
    const QList<std::pair<QString, QLineEdit *>> boxes{
        {u"费用总计"_s, m_edtFYZJ}, {u"签单金额"_s, m_edtQDJE}, {u"定金"_s, m_edtYFJE}};
    for (int row = 0; row < boxes.size(); ++row) {
        auto *label = new QLabel(boxes.at(row).first, amounts);
        label->setBuddy(boxes.at(row).second);
        boxes.at(row).second->setMaximumWidth(200);
        form->addWidget(label, row, 0);
        form->addWidget(boxes.at(row).second, row, 1);
    }
    form->addWidget(m_btn3, int(boxes.size()), 1);
    form->setColumnStretch(2, 1);
    auto *amountsLayout = static_cast<QVBoxLayout *>(amounts->layout());
    amountsLayout->addLayout(form);
    amountsLayout->addStretch();

    QWidget *remarks = page(u"tsbeizhu"_s, u"备注"_s);
    m_membeizhu = new QPlainTextEdit(remarks);
    m_membeizhu->setObjectName(u"membeizhu"_s);
    m_Button5 = WindowKit::makeButton(u"Button5"_s, u"修改备注"_s, remarks);
    auto *remarksLabel = new QLabel(u"备注"_s, remarks);
    remarksLabel->setBuddy(m_membeizhu);
    auto *remarksButtons = new QHBoxLayout;
    remarksButtons->addStretch();
    remarksButtons->addWidget(m_Button5);
    auto *remarksLayout = static_cast<QVBoxLayout *>(remarks->layout());
    remarksLayout->addWidget(remarksLabel);
    remarksLayout->addWidget(m_membeizhu, 1);
    remarksLayout->addLayout(remarksButtons);
    return m_pgc1;
}

void TFrmDingDanMingxi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

// Both dates fall back to today from the context clock, so a date the order lacks shows as today.
void TFrmDingDanMingxi::clearCustomerBoxes()
{
    for (QLineEdit *box : {m_EdtXL, m_EdtXLDH, m_EdtXN, m_EdtXNDH, m_edtXFDZ, m_edtNJDZ, m_edtJD, m_edtJDDH, m_edtJDMC,
                           m_edtDLWZ, m_edtWTR, m_edtWTDH})
        box->clear();
    m_cbbLDFS->setEditText(QString());
    m_mmo1->clear();
    const QDate today = m_context.clock.today();
    m_dtpHLRQ->setDate(today);
    m_dtpYD->setDate(today);
}

TFrmDingDanMingxi::Customer TFrmDingDanMingxi::customerShown() const
{
    return {m_EdtXL->text(), m_EdtXN->text(), m_EdtXLDH->text(), m_edtXFDZ->text()};
}

void TFrmDingDanMingxi::FormShow()
{
    clearCustomerBoxes();
    bool whole = false;
    // Trimmed and parsed as a whole number: " 42 " gives 42, while empty or non-numeric text gives
    // 0, which loadOrder() treats as no order. m_edtDDBH still receives the raw text.
    const qint64 selected = m_context.state.selectedOrderNo.trimmed().toLongLong(&whole);
    m_orderNo = whole ? selected : 0;
    m_edtDDBH->setText(m_context.state.selectedOrderNo);
    m_Button4->setEnabled(true);
    m_Button6->setEnabled(true);
    // The user logged on now may be another one than at the last showing.
    const bool mayChange = RoleRules::canChangeOrderServices(m_context.state.userRole);
    for (QPushButton *button : {m_btnsc, m_btn1, m_btn3})
        button->setEnabled(mayChange);
    // Emitted before loading, while the customer boxes are still clear.
    Q_EMIT orderShown(m_orderNo);
    // Loading waits until the window is on screen.
    m_loadTimer->start();
}

void TFrmDingDanMingxi::Timer1Timer() { loadOrder(EffectiveOrderService::SignedAmount::AsStored); }

// Clears the selected line and the remarks page first. An order number of 0 or below only empties
// the lines grid. signedAmount tells open() whether the signed amount stays as stored or becomes
// the full total. Dates and the time are copied only when valid; otherwise the boxes keep what
// they held.
void TFrmDingDanMingxi::loadOrder(EffectiveOrderService::SignedAmount signedAmount)
{
    m_context.ensureConnection(this);
    clearCurrentLine();
    m_membeizhu->clear();
    EffectiveOrderService orders = service();
    if (m_orderNo <= 0) {
        orders.linesDataset()->clearRows();
        return;
    }
    const Result<EffectiveOrderService::Order> opened = orders.open(m_orderNo, signedAmount);
    if (!opened) {
        m_context.prompter.message(this, opened.message());
        // The grid must not go on showing another order's lines.
        orders.linesDataset()->clearRows();
        return;
    }
    m_order = *opened;
    const EffectiveOrderService::Order &o = m_order;
    m_EdtXL->setText(o.groom);
    m_EdtXLDH->setText(o.groomPhone);
    m_EdtXN->setText(o.bride);
    m_EdtXNDH->setText(o.bridePhone);
    m_edtXFDZ->setText(o.newHome);
    m_edtNJDZ->setText(o.parentsHome);
    m_edtWTR->setText(o.delegate);
    m_edtWTDH->setText(o.delegatePhone);
    m_edtJDMC->setText(o.hotel);
    m_edtDLWZ->setText(o.location);
    m_edtJD->setText(o.receptionist);
    m_edtJDDH->setText(o.receptionistPhone);
    if (o.orderDate.isValid())
        m_dtpYD->setDate(o.orderDate);
    if (o.weddingDate.isValid())
        m_dtpHLRQ->setDate(o.weddingDate);
    if (o.ceremonyTime.isValid())
        m_dtpDLSJ->setTime(o.ceremonyTime);
    m_cbbLDFS->setEditText(o.howTheyCame);
    m_mmo1->setPlainText(o.remarks);
    // Blank remarks leave the remarks page empty from the clear above.
    if (!o.remarks.trimmed().isEmpty())
        m_membeizhu->setPlainText(o.remarks);
    m_edtSQR->setText(o.discountAuthoriser);
    m_edtZKL->setText(o.discountRate);
    showAmounts(o.amounts);
    const QString number = QString::number(m_orderNo);
    m_edtbeizhuorder->setText(number);
    // The contract tab works on the order shown, never on one shown before.
    m_edthtddh->setText(number);
}

// Updates the boxes and m_order.amounts together, so later reads of m_order see the amounts last
// shown.
void TFrmDingDanMingxi::showAmounts(const EffectiveOrderService::Amounts &amounts)
{
    m_edtFYZJ->setText(amounts.runningTotal.toString());
    m_edtxcfy->setText(amounts.venueTotal.toString());
    m_edtQDJE->setText(amounts.signedAmount.toString());
    m_edtYFJE->setText(amounts.deposit.toString());
    m_edtWFJE->setText(amounts.unpaid().toString());
    m_order.amounts = amounts;
}

void TFrmDingDanMingxi::clearCurrentLine()
{
    m_line = {};
    for (QLineEdit *box : {m_edtfwfl, m_edtxxfl, m_edtmc, m_edtsl, m_edtfy})
        box->clear();
}

void TFrmDingDanMingxi::dbgrd1CellClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    SharedDataset *lines = service().linesDataset();
    const int row = index.row();
    // A mouse click selects the row and then reports the click: the line is taken once.
    const OrderLineKey key = WindowKit::lineKeyAt(lines, row);
    // A line number of 0 means nothing is selected yet, so the first click always loads its line.
    if (m_line.key.lineNo != 0 && key.lineNo == m_line.key.lineNo && key.name == m_line.key.name)
        return;
    m_context.ensureConnection(this);
    m_line.key = key;
    m_line.quantity = Query::textOf(lines->value(row, u"数量"_s));
    m_line.orderNo = Query::textOf(lines->value(row, u"定单号"_s)).toLongLong();
    m_line.total = Money::fromNumber(lines->value(row, u"签单总价"_s));
    m_edtfwfl->setText(m_line.key.category);
    m_edtxxfl->setText(m_line.key.detail);
    m_edtmc->setText(m_line.key.name);
    m_edtsl->setText(m_line.quantity);
    m_edtfy->setText(m_line.total.toString());
    m_edtydddh->setText(QString::number(m_line.orderNo));
    // The contract box now follows the clicked line's order number.
    m_edthtddh->setText(QString::number(m_line.orderNo));
    // The consumables, flowers and staff tabs load what this line's service needs.
    Q_EMIT lineSelected(m_line);
}

bool TFrmDingDanMingxi::mediaFolderUsable()
{
    return m_context.ensureMediaFolder(this, MediaFolderUnusable, AppContext::AfterSettings::GiveUp);
}

// Nothing happens when the media folder is unusable, when the service has no picture location, or
// when the built path is not an existing file.
void TFrmDingDanMingxi::dbgrd1DblClick(const QModelIndex &index)
{
    if (!index.isValid() || !mediaFolderUsable())
        return;
    const OrderLineKey line = WindowKit::lineKeyAt(service().linesDataset(), index.row());
    const Result<QString> location = service().pictureLocation(m_orderNo, line);
    if (!location || location->isEmpty())
        return;
    const QString path =
        EffectiveOrderService::picturePath(AppConfig::readMediaFolder(m_context.state.appFolder), *location);
    if (QFileInfo(path).isFile())
        m_context.desktop.open(path);
}

// After confirmation the delete runs for the key of the last clicked line. An outcome whose
// changed flag is false leaves the amounts and the selection as they are.
void TFrmDingDanMingxi::btnscClick()
{
    if (!m_context.prompter.question(this, DeleteQuestion))
        return;
    m_context.ensureConnection(this);
    const Result<EffectiveOrderService::DeleteOutcome> outcome = service().deleteService(m_orderNo, m_line.key);
    if (!outcome) {
        m_context.prompter.message(this, outcome.message());
        return;
    }
    if (!outcome->changed)
        return;
    showAmounts(outcome->amounts);
    // The deleted service's lines are gone; nothing is selected until the next click.
    clearCurrentLine();
}

// The checks run in this order: a usable media folder, the user's confirmation, an open order with
// a valid wedding date, then the order's existence in the database.
void TFrmDingDanMingxi::btn1Click()
{
    if (!mediaFolderUsable())
        return;
    if (!m_context.prompter.question(this, AddQuestion))
        return;
    if (m_orderNo <= 0 || !m_order.weddingDate.isValid()) {
        m_context.prompter.message(this, NoOrder);
        return;
    }
    m_context.ensureConnection(this);
    // Services are never added to an order deleted meanwhile on another workstation.
    if (const Status exists = service().checkOrderExists(m_orderNo); !exists) {
        m_context.prompter.message(this, exists.message());
        return;
    }
    CatalogueRequest request;
    request.mode = CatalogueMode::AddToEffectiveOrder;
    request.orderNo = m_orderNo;
    request.weddingDate = m_order.weddingDate;
    request.ceremonyTime = m_order.ceremonyTime;
    request.runningTotal = m_edtFYZJ->text();
    // Reset before the catalogue opens, so only a catalogueFinished() for this order, arriving
    // while the catalogue is open, can set it.
    m_servicesAdded = false;
    m_context.openCatalogue(request);
    // Back from the catalogue the order is loaded again. Only a finished catalogue signs the
    // order for its full total; one closed without finishing leaves the signed amount as stored.
    const bool finished = std::exchange(m_servicesAdded, false);
    loadOrder(finished ? EffectiveOrderService::SignedAmount::FullTotal
                       : EffectiveOrderService::SignedAmount::AsStored);
}

// A finish reported for any other order number is ignored.
void TFrmDingDanMingxi::catalogueFinished(qint64 orderNo)
{
    if (orderNo == m_orderNo)
        m_servicesAdded = true;
}

// Shows `success` when the status holds, otherwise the status's own message.
void TFrmDingDanMingxi::report(const Status &outcome, const QString &success)
{
    m_context.prompter.message(this, outcome ? success : outcome.message());
}

void TFrmDingDanMingxi::Button2Click()
{
    m_context.ensureConnection(this);
    report(service().changeHotel(m_orderNo, m_edtJDMC->text()), EffectiveOrderService::HotelChanged);
}

void TFrmDingDanMingxi::Button3Click()
{
    m_context.ensureConnection(this);
    report(service().changeLocation(m_orderNo, m_edtDLWZ->text()), EffectiveOrderService::LocationChanged);
}

void TFrmDingDanMingxi::Button5Click()
{
    m_context.ensureConnection(this);
    // The order number comes from the hidden m_edtbeizhuorder box that loadOrder() sets; empty
    // text converts to 0.
    report(service().changeRemarks(m_edtbeizhuorder->text().toLongLong(), m_membeizhu->toPlainText()),
           EffectiveOrderService::RemarksChanged);
}

void TFrmDingDanMingxi::btn3Click()
{
    m_context.ensureConnection(this);
    // The signed amount goes in as typed text. Only on success are the boxes updated,
    // amountsChanged emitted and the confirmation shown.
    const Result<EffectiveOrderService::Amounts> changed = service().changeAmounts(m_orderNo, m_edtQDJE->text());
    if (!changed) {
        m_context.prompter.message(this, changed.message());
        return;
    }
    showAmounts(*changed);
    Q_EMIT amountsChanged(m_orderNo);
    m_context.prompter.message(this, EffectiveOrderService::AmountsChanged);
}

// Exports the lines grid with the customer block and two total lines, taken from the amount boxes
// as shown rather than recomputed. Example: order 57 gives the name "定单号57-服务明细", used both as the
// sheet name and in the save call.
void TFrmDingDanMingxi::Button4Click()
{
    if (!GridExport::requireRows(m_context, m_dbgrd1))
        return;
    const QString name = u"定单号"_s + QString::number(m_orderNo) + u"-服务明细"_s;
    WorkbookLayout layout;
    layout.sheetName = name;
    OrderCustomer customer{m_EdtXL->text(),   m_EdtXLDH->text(), m_EdtXN->text(),     m_EdtXNDH->text(),
                           m_edtJDMC->text(), m_edtDLWZ->text(), m_order.weddingDate, m_order.ceremonyTime};
    layout.cells = {{2, 10, u"定单号："_s + QString::number(m_orderNo), true}};
    layout.cells += customerBlockCells(customer);
    layout.boldRows = {2};
    // Column titles go on row 9 and records start on row 10.
    layout.titlesRow = 9;
    layout.recordsRow = 10;
    layout.firstColumn = 2;
    layout.sections = {GridExport::section(m_dbgrd1)};
    layout.lines = {
        {2, 2, u"费用总计："_s + m_edtFYZJ->text() + u" 元"_s, false},
        {1, 2, u"签单金额："_s + m_edtQDJE->text() + u" 元"_s, true},
    };
    GridExport::save(m_context, this, layout, name, ExportSaved);
}
