/*
 * Builds the staff page of the order window and drives StaffAssignment from its controls. Choosing
 * a position refills the names. Choosing a name refills contact, address, appraisal and fee. Each
 * handler creates a fresh StaffAssignment over the shared data module. The tab keeps the shown
 * order number, the last clicked assignment and the staff total. orderShown() must set the order
 * number before the pickers load, because names() checks photographers against that order.
 */
#include "StaffTab.h"

#include "app/Clock.h"
#include "app/RunState.h"
#include "data/SharedDataset.h"
#include "data/ui/ExportGridToExcel.h"
#include "data/ui/KeyFilter.h"
#include "orders/CustomerBlock.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

using namespace Qt::StringLiterals;

const QString StaffTab::FileTitle = u"-所需人员"_s;

StaffTab::StaffTab(AppContext &context, QWidget *page)
    : QWidget(page)
    , m_context(context)
{
    setObjectName(u"StaffTab"_s);

    m_cbbzw = new QComboBox(this);
    m_cbbzw->setObjectName(u"cbbzw"_s);
    m_cbbxm = new QComboBox(this);
    m_cbbxm->setObjectName(u"cbbxm"_s);
    // Editable without insertion: a typed name is not added to the list, yet currentText() still
    // carries it into the request.
    m_cbbxm->setEditable(true);
    m_cbbxm->setInsertPolicy(QComboBox::NoInsert);
    m_edtyj = WindowKit::makeLineEdit(u"edtyj"_s, this);
    KeyFilter::install(m_edtyj, KeyFilter::Kind::Decimal);
    m_edtlxfs = WindowKit::makeLineEdit(u"edtlxfs"_s, this);
    m_edtdz = WindowKit::makeLineEdit(u"edtdz"_s, this);
    m_edttzpj = WindowKit::makeLineEdit(u"edttzpj"_s, this);
    // Hidden, yet cbbxmChange() fills it and Button1Click() sends its text as the request's
    // appraisal.
    m_edttzpj->hide();
    m_Memo1 = new QPlainTextEdit(this);
    m_Memo1->setObjectName(u"Memo1"_s);
    m_Memo1->setTabChangesFocus(true);
    m_Button1 = WindowKit::makeButton(u"Button1"_s, u"选择人员"_s, this);

    auto *fee = new QHBoxLayout;
    fee->addWidget(m_edtyj);
    fee->addWidget(new QLabel(u"元"_s, this));
    auto *form = new QGridLayout;
    const QList<std::pair<QString, QWidget *>> fields{{u"职务"_s, m_cbbzw}, {u"姓名"_s, m_cbbxm},
                                                      {u"费用"_s, m_edtyj}, {u"联系方式"_s, m_edtlxfs},
                                                      {u"地址"_s, m_edtdz}, {u"备注"_s, m_Memo1}};
    for (int row = 0; row < fields.size(); ++row) {
        const auto &[caption, field] = fields.at(row);
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addWidget(label, row, 0, field == m_Memo1 ? Qt::AlignTop : Qt::Alignment());
        if (field == m_edtyj)
            form->addLayout(fee, row, 1);
        else
            form->addWidget(field, row, 1);
    }
    form->addWidget(m_Button1, int(fields.size()), 1);
    // The stretch goes to the remark row, so the memo takes the spare height.
    form->setRowStretch(int(fields.size()) - 1, 1);
    auto *formBox = new QWidget(this);
    formBox->setLayout(form);
    formBox->setMaximumWidth(320);

    m_dbgrd4 = WindowKit::makeGrid(u"dbgrd4"_s, this);
    m_dbgrd4->setModel(staff().dataset());
    WindowKit::fitColumnsOnReset(m_dbgrd4);

    m_btn7 = WindowKit::makeButton(u"btn7"_s, u"删除"_s, this);
    m_Button7 = WindowKit::makeButton(u"Button7"_s, u"显示全部"_s, this);
    m_btn20 = WindowKit::makeButton(u"btn20"_s, u"另存为"_s, this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_btn7, m_Button7, m_btn20})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(formBox);
    layout->addWidget(m_dbgrd4, 1);
    layout->addLayout(buttons);
    if (auto *pageLayout = qobject_cast<QBoxLayout *>(page->layout()))
        pageLayout->addWidget(this);
    WindowKit::setTabChain(
        {m_cbbzw, m_cbbxm, m_edtyj, m_edtlxfs, m_edtdz, m_Memo1, m_Button1, m_dbgrd4, m_btn7, m_Button7, m_btn20});

    connect(m_cbbzw, &QComboBox::currentIndexChanged, this, &StaffTab::cbbzwChange);
    connect(m_cbbxm, &QComboBox::currentIndexChanged, this, &StaffTab::cbbxmChange);
    connect(m_Button1, &QPushButton::clicked, this, &StaffTab::Button1Click);
    connect(m_dbgrd4, &QTableView::clicked, this, &StaffTab::dbgrd4CellClick);
    WindowKit::clickOnKeyboardSelection(m_dbgrd4, [this](const QModelIndex &row) { dbgrd4CellClick(row); });
    connect(m_btn7, &QPushButton::clicked, this, &StaffTab::btn7Click);
    connect(m_Button7, &QPushButton::clicked, this, &StaffTab::Button7Click);
    connect(m_btn20, &QPushButton::clicked, this, &StaffTab::btn20Click);
}

// A new value object on each call; it holds only a reference to the data module.
StaffAssignment StaffTab::staff() const { return StaffAssignment(m_context.db); }

void StaffTab::report(const Error &error) { m_context.prompter.message(this, error.message); }

void StaffTab::orderShown(qint64 orderNo)
{
    // Set before FormShow(), because the names read there depend on the order when the position is
    // a photographer's.
    m_orderNo = orderNo;
    FormShow();
    Button7Click();
}

void StaffTab::FormShow()
{
    const Result<QStringList> positions = staff().positions();
    {
        // Signals are blocked while the box is refilled, so cbbzwChange() does not run for each
        // intermediate index; it is called once below.
        const QSignalBlocker quiet(m_cbbzw);
        m_cbbzw->clear();
        if (positions)
            m_cbbzw->addItems(*positions);
        // The second position comes first; with a single one nothing is chosen.
        m_cbbzw->setCurrentIndex(1);
    }
    if (!positions)
        return report(positions.error());
    cbbzwChange();
}

void StaffTab::cbbzwChange()
{
    m_context.ensureConnection(this);
    // Starts as an empty list, so with no position chosen the names box is cleared and no query
    // runs.
    Result<QStringList> names = QStringList();
    if (m_cbbzw->currentIndex() >= 0)
        names = staff().names(m_orderNo, m_cbbzw->currentText());
    {
        const QSignalBlocker quiet(m_cbbxm);
        m_cbbxm->clear();
        if (names)
            m_cbbxm->addItems(*names);
        // The first name is chosen when there is one. The blocker keeps cbbxmChange() from firing,
        // so it is called explicitly afterwards.
        m_cbbxm->setCurrentIndex(names && !names->isEmpty() ? 0 : -1);
    }
    if (!names)
        return report(names.error());
    cbbxmChange();
}

void StaffTab::cbbxmChange()
{
    m_context.ensureConnection(this);
    const QString name = m_cbbxm->currentText();
    // With no name a default Person is used, which empties contact, address and appraisal and sets
    // the fee box to "0".
    const Result<StaffAssignment::Person> person = name.isEmpty()
                                                       ? Result<StaffAssignment::Person>(StaffAssignment::Person{})
                                                       : staff().person(m_cbbzw->currentText(), name);
    // A failing read leaves the boxes as they are.
    if (!person)
        return;
    m_edtlxfs->setText(person->contact);
    m_edttzpj->setText(person->appraisal);
    m_edtdz->setText(person->address);
    m_edtyj->setText(person->fee);
}

void StaffTab::Button1Click()
{
    // A blank fee box is shown as 0 first, even when the order check below then stops the
    // assignment.
    if (m_edtyj->text().trimmed().isEmpty())
        m_edtyj->setText(u"0"_s);
    if (m_orderNo <= 0)
        return m_context.prompter.message(this, StaffAssignment::NoOrder);
    m_context.ensureConnection(this);
    const Result<Money> fee = StaffAssignment::parseFee(m_edtyj->text());
    if (!fee)
        return report(fee.error());

    StaffAssignment::Request request;
    request.orderNo = m_orderNo;
    request.position = m_cbbzw->currentText();
    request.name = m_cbbxm->currentText();
    request.contact = m_edtlxfs->text();
    request.address = m_edtdz->text();
    request.appraisal = m_edttzpj->text();
    request.fee = *fee;
    request.remark = m_Memo1->toPlainText();
    request.byAdministrator = m_context.state.isAdmin;
    request.today = m_context.clock.today();
    const Result<Money> total = staff().assign(request);
    if (!total) {
        // A refusal keeps the remark for another try; a failed write starts afresh.
        if (total.error().kind == ErrorKind::Database)
            m_Memo1->clear();
        return report(total.error());
    }
    // The clicked row is forgotten because showAll() has just reloaded the list.
    m_total = *total;
    m_current = {};
    m_Memo1->clear();
    // A photographer just assigned now drops out of the names.
    cbbzwChange();
}

void StaffTab::dbgrd4CellClick(const QModelIndex &index)
{
    // Only remembered here; the database is not touched until a delete.
    if (index.isValid())
        m_current = staff().rowAt(index.row());
}

void StaffTab::btn7Click()
{
    m_context.ensureConnection(this);
    // With nothing clicked, m_current is empty and remove() answers NoRow.
    const Result<Money> total = staff().remove(m_orderNo, m_current, m_context.state.isAdmin);
    if (!total)
        return report(total.error());
    m_total = *total;
    // Cleared, so a second delete click without a new selection gives NoRow instead of removing
    // again.
    m_current = {};
}

void StaffTab::Button7Click()
{
    m_context.ensureConnection(this);
    StaffAssignment assignments = staff();
    assignments.showAll(m_orderNo);
    // A failed total is shown as zero, with no message.
    const Result<Money> total = assignments.total(m_orderNo);
    m_total = total ? *total : Money();
    m_current = {};
}

void StaffTab::btn20Click()
{
    // Reloads first, so the saved rows and m_total describe the same state.
    Button7Click();
    if (!GridExport::requireRows(m_context, m_dbgrd4))
        return;
    const Result<OrderCustomer> customer = readOrderCustomer(m_context.db, m_orderNo);
    if (!customer)
        return report(customer.error());
    // Example: order 57 gives the name "定单号57-所需人员".
    const QString name = u"定单号"_s + QString::number(m_orderNo) + FileTitle;
    GridExport::save(m_context, this,
                     customerListLayout(name, *customer, GridExport::section(m_dbgrd4),
                                        u"费用总计："_s + m_total.toString() + u" 元"_s),
                     name);
}
