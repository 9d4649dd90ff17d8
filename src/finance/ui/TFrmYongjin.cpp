/*
 * Pays the staff of orders. Showing the window loads the positions and preselects the second one
 * when there are several. Only a position the user picks loads its names. The query (button or
 * Enter in the name box) fills the assignment list shown in dbgrd1. Clicking or moving to an
 * assignment copies it into read-only fields and enables payment only while it is unpaid. Paying
 * settles every assignment of the shown order number and refreshes the list. StaffFees holds only
 * a reference to the database, so a new one is made wherever it is needed.
 */
#include "TFrmYongjin.h"

#include "data/Result.h"
#include "data/SharedDataset.h"
#include "data/ui/RowPainter.h"
#include "finance/StaffFees.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmYongjin::TFrmYongjin(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmYongjin"_s);
    setWindowTitle(u"工作人员费用管理"_s);
    setModal(true);
    buildControls();
    resize(1000, 640);
}

TFrmYongjin::~TFrmYongjin() = default;

void TFrmYongjin::buildControls()
{
    m_cbbzhiwu = new QComboBox(this);
    m_cbbzhiwu->setObjectName(u"cbbzhiwu"_s);
    m_cbbzhiwu->setMinimumWidth(160);
    // A name may be picked or typed in part.
    m_cbbxingming = new QComboBox(this);
    m_cbbxingming->setObjectName(u"cbbxingming"_s);
    m_cbbxingming->setEditable(true);
    // Typed text is used for the query but never added to the list.
    m_cbbxingming->setInsertPolicy(QComboBox::NoInsert);
    m_cbbxingming->setMinimumWidth(160);
    m_Button2 = WindowKit::makeButton(u"Button2"_s, u"查询"_s, this);

    auto *criteria = new QHBoxLayout;
    const auto addLabelled = [this, criteria](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        criteria->addWidget(label);
        criteria->addWidget(field);
        criteria->addSpacing(16);
    };
    addLabelled(u"职务"_s, m_cbbzhiwu);
    addLabelled(u"姓名"_s, m_cbbxingming);
    criteria->addWidget(m_Button2);
    criteria->addStretch();

    StaffFees fees(m_context.db);
    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, this);
    // The grid shows the StaffFees dataset, which search fills and btnokClick refreshes.
    m_dbgrd1->setModel(fees.dataset());
    RowPainter::install(m_dbgrd1, RowPainter::Style::OpenState, true);
    WindowKit::fitColumnsOnReset(m_dbgrd1);

    m_grpryxx = new QGroupBox(u"人员信息"_s, this);
    m_grpryxx->setObjectName(u"grpryxx"_s);
    const auto makeField = [this](const QString &name) {
        auto *edit = new QLineEdit(m_grpryxx);
        edit->setObjectName(name);
        // The detail fields only show the clicked assignment; they are never typed in.
        edit->setEnabled(false);
        return edit;
    };
    m_edtzw = makeField(u"edtzw"_s);
    m_edtxm = makeField(u"edtxm"_s);
    m_edtyj = makeField(u"edtyj"_s);
    m_edtorderid = makeField(u"edtorderid"_s);
    m_dtphlrq = WindowKit::makeDateEdit(u"dtphlrq"_s, m_grpryxx);
    m_dtphlrq->setEnabled(false);
    // The earliest date stands for none and shows blank.
    m_dtphlrq->setSpecialValueText(u" "_s);
    m_btnok = WindowKit::makeButton(u"btnok"_s, u"确认支付费用"_s, m_grpryxx);

    auto *fee = new QWidget(m_grpryxx);
    auto *feeLayout = new QHBoxLayout(fee);
    feeLayout->setContentsMargins(0, 0, 0, 0);
    feeLayout->addWidget(m_edtyj, 1);
    feeLayout->addWidget(new QLabel(u"元"_s, fee));

    auto *details = new QGridLayout(m_grpryxx);
    details->setHorizontalSpacing(8);
    const QList<std::pair<QString, QWidget *>> fields{{u"职务"_s, m_edtzw},
                                                      {u"姓名"_s, m_edtxm},
                                                      {u"费用"_s, fee},
                                                      {u"定单号"_s, m_edtorderid},
                                                      {u"工作日期"_s, m_dtphlrq}};
    // All five fields share row 0: captions in even columns, fields in stretching odd columns.
    // With five fields, the button goes on row 1 in column 9, under the work date.
    for (int i = 0; i < fields.size(); ++i) {
        auto *label = new QLabel(fields.at(i).first, m_grpryxx);
        details->addWidget(label, 0, 2 * i);
        details->addWidget(fields.at(i).second, 0, 2 * i + 1);
        details->setColumnStretch(2 * i + 1, 1);
    }
    details->addWidget(m_btnok, 1, 2 * int(fields.size()) - 1, Qt::AlignRight);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(m_dbgrd1, 1);
    layout->addWidget(m_grpryxx);

    WindowKit::setTabChain({m_cbbzhiwu, m_cbbxingming, m_Button2, m_dbgrd1, m_btnok});

    // activated fires only on a user's choice, so the setCurrentIndex call in FormShow does not
    // load names.
    connect(m_cbbzhiwu, &QComboBox::activated, this, &TFrmYongjin::cbbzhiwuChange);
    connect(m_Button2, &QPushButton::clicked, this, &TFrmYongjin::Button2Click);
    // Enter after a typed name runs the query.
    connect(m_cbbxingming->lineEdit(), &QLineEdit::returnPressed, this, &TFrmYongjin::Button2Click);
    connect(m_dbgrd1, &QTableView::clicked, this, &TFrmYongjin::dbgrd1CellClick);
    WindowKit::clickOnKeyboardSelection(m_dbgrd1, [this](const QModelIndex &row) { dbgrd1CellClick(row); });
    connect(m_btnok, &QPushButton::clicked, this, &TFrmYongjin::btnokClick);

    clearDetails();
}

void TFrmYongjin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrmYongjin::FormShow()
{
    // The names follow a position the user chooses; until then the query lists the whole position.
    m_cbbxingming->clear();
    m_cbbzhiwu->clear();
    // A failed read leaves the position list empty and shows no message.
    if (const Result<QStringList> positions = StaffFees(m_context.db).positions())
        m_cbbzhiwu->addItems(*positions);
    // With positions A, B and C, B is preselected; with only one, that one is preselected.
    m_cbbzhiwu->setCurrentIndex(m_cbbzhiwu->count() > 1 ? 1 : 0);
    clearDetails();
    m_cbbzhiwu->setFocus();
}

void TFrmYongjin::cbbzhiwuChange()
{
    m_cbbxingming->clear();
    // Names that cannot be read leave the list empty: the query then lists the whole position.
    if (const Result<QStringList> names = StaffFees(m_context.db).names(m_cbbzhiwu->currentText())) {
        m_cbbxingming->addItems(*names);
        // The first name becomes the typed text, so a query right after this narrows the list to
        // names containing it.
        m_cbbxingming->setCurrentIndex(0);
    }
}

void TFrmYongjin::Button2Click()
{
    // On success the dataset behind the grid holds the new list; on failure only the message is
    // shown.
    if (const Status found = StaffFees(m_context.db).search(m_cbbzhiwu->currentText(), m_cbbxingming->currentText());
        !found)
        m_context.prompter.message(this, found.message());
}

void TFrmYongjin::clearDetails()
{
    for (QLineEdit *field : {m_edtzw, m_edtxm, m_edtyj, m_edtorderid})
        field->clear();
    // The minimum date is shown as blank, through the special value text set in buildControls.
    m_dtphlrq->setDate(m_dtphlrq->minimumDate());
    m_btnok->setEnabled(false);
}

void TFrmYongjin::dbgrd1CellClick(const QModelIndex &index)
{
    // Clearing first means a row that cannot be read leaves blank fields and a disabled button.
    clearDetails();
    if (!index.isValid())
        return;
    const std::optional<StaffFees::Assignment> assignment = StaffFees(m_context.db).assignmentAt(index.row());
    if (!assignment)
        return;
    // A row without an order number leaves the field blank, and shownOrderNo then gives none.
    if (assignment->orderNo)
        m_edtorderid->setText(QString::number(*assignment->orderNo));
    m_edtzw->setText(assignment->position);
    m_edtxm->setText(assignment->name);
    if (assignment->fee)
        m_edtyj->setText(assignment->fee->toString());
    if (assignment->workDate.isValid())
        m_dtphlrq->setDate(assignment->workDate);
    // Only an assignment whose trimmed state is not 已结款 can be paid.
    m_btnok->setEnabled(assignment->payable());
}

std::optional<qint64> TFrmYongjin::shownOrderNo() const
{
    // "1234" gives 1234; a blank field fails to parse and gives none.
    bool ok = false;
    const qint64 orderNo = m_edtorderid->text().toLongLong(&ok);
    return ok ? std::optional(orderNo) : std::nullopt;
}

void TFrmYongjin::btnokClick()
{
    // Only a clicked, unpaid assignment can be paid.
    if (!m_btnok->isEnabled())
        return;
    StaffFees fees(m_context.db);
    const Result<int> settled = fees.settleOrder(shownOrderNo());
    // A refusal, where the order has nothing left to settle, still refreshes the list and disables
    // the button. Other errors return with the button still enabled, so the payment can be tried
    // again.
    if (!settled && settled.error().kind != ErrorKind::Refused) {
        // The order stays as it was; the user may try again.
        m_context.prompter.message(this, settled.message());
        return;
    }
    // The list shows the states as they are now.
    if (SharedDataset *list = fees.dataset(); list->isActive())
        (void)list->refresh();
    // The clicked assignment is now paid or gone, so it cannot be paid again until another row is
    // clicked.
    m_btnok->setEnabled(false);
    m_context.prompter.message(this, settled ? StaffFees::Settled : settled.message());
}
