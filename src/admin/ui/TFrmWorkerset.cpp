/*
 * Runs the staff entry dialog: the constructor builds six entry boxes, two hidden boxes holding
 * the clicked row's name and telephone, three buttons and a grid bound to the staff dataset, then
 * wires Enter, Tab and the clicks. Each handler gets a fresh StaffRecords on the context's
 * database through staff(), so the only state kept between handlers is in the boxes themselves. A
 * grid click copies a member into the boxes. Adding sends typed(), changing sends remembered() as
 * the key and typed() as the new values, and deleting sends the keys of every selected row.
 * Failures go through showFailure, which also picks the box to mend; a successful add or change
 * clears the boxes.
 */
#include "TFrmWorkerset.h"

#include "data/SharedDataset.h"
#include "data/ui/KeyFilter.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmWorkerset::TFrmWorkerset(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmWorkerset"_s);
    setWindowTitle(u"工作人员录入"_s);
    setModal(true);

    auto *group = new QGroupBox(u"工作人员信息录入"_s, this);
    group->setObjectName(u"grp1"_s);
    m_edtname = WindowKit::makeLineEdit(u"edtname"_s, group);
    m_edtzhiwu = WindowKit::makeLineEdit(u"edtzhiwu"_s, group);
    m_edtdianhua = WindowKit::makeLineEdit(u"edtdianhua"_s, group);
    m_edtyongjin = WindowKit::makeLineEdit(u"edtyongjin"_s, group);
    m_edtyouxiang = WindowKit::makeLineEdit(u"edtyouxiang"_s, group);
    m_edtdizhi = WindowKit::makeLineEdit(u"edtdizhi"_s, group);
    // The name and telephone of the row last clicked: what 修改信息 replaces.
    m_edtxm = WindowKit::makeLineEdit(u"edtxm"_s, group);
    m_edtdh = WindowKit::makeLineEdit(u"edtdh"_s, group);
    // Never shown and left out of the Tab chain below, so the user cannot edit the remembered key
    // by hand.
    m_edtxm->hide();
    m_edtdh->hide();
    m_btn1 = WindowKit::makeButton(u"btn1"_s, u"添加人员"_s, group);
    m_btn4 = WindowKit::makeButton(u"btn4"_s, u"修改信息"_s, group);
    m_btn5 = WindowKit::makeButton(u"btn5"_s, u"删除人员"_s, group);

    auto *form = new QFormLayout;
    form->addRow(u"姓名"_s, m_edtname);
    form->addRow(u"职务"_s, m_edtzhiwu);
    form->addRow(u"电话"_s, m_edtdianhua);
    form->addRow(u"佣金"_s, m_edtyongjin);
    form->addRow(u"特征评价"_s, m_edtyouxiang);
    form->addRow(u"地址"_s, m_edtdizhi);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btn1);
    buttons->addWidget(m_btn4);
    buttons->addWidget(m_btn5);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(form);
    groupLayout->addLayout(buttons);

    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, this);
    // Shift and Ctrl can select several rows, so 删除人员 removes them in one call; a click still
    // fills the boxes from the clicked row only.
    m_dbgrd1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_dbgrd1->setModel(staff().dataset());
    WindowKit::fitColumnsOnReset(m_dbgrd1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(group, 2);
    // The stretch factors 2 and 5 share the spare width in about that ratio, giving the grid the
    // larger part.
    layout->addWidget(m_dbgrd1, 5);
    resize(1100, 560);

    // Enter moves on field by field; in the last field it adds the member.
    const std::pair<QLineEdit *, QLineEdit *> chain[] = {{m_edtname, m_edtzhiwu},
                                                         {m_edtzhiwu, m_edtdianhua},
                                                         {m_edtdianhua, m_edtyongjin},
                                                         {m_edtyongjin, m_edtyouxiang},
                                                         {m_edtyouxiang, m_edtdizhi}};
    // The 佣金 box gets the Decimal kind instead of EnterMovesOn, with the same move-on callback as
    // the other boxes.
    for (const auto &[field, next] : chain) {
        KeyFilter::install(field, field == m_edtyongjin ? KeyFilter::Kind::Decimal : KeyFilter::Kind::EnterMovesOn,
                           [next] { next->setFocus(); });
    }
    // Clicking the button rather than calling btn1Click runs the same path as a mouse click.
    KeyFilter::install(m_edtdizhi, KeyFilter::Kind::EnterMovesOn, [this] { m_btn1->click(); });
    WindowKit::setTabChain({m_edtname, m_edtzhiwu, m_edtdianhua, m_edtyongjin, m_edtyouxiang, m_edtdizhi, m_btn1,
                            m_btn4, m_btn5, m_dbgrd1});

    connect(m_dbgrd1, &QTableView::clicked, this, &TFrmWorkerset::dbgrd1CellClick);
    // Selecting a row with the keyboard goes through the same handler as a mouse click, so the
    // boxes and the remembered key follow it.
    WindowKit::clickOnKeyboardSelection(m_dbgrd1, [this](const QModelIndex &index) { dbgrd1CellClick(index); });
    connect(m_btn1, &QPushButton::clicked, this, &TFrmWorkerset::btn1Click);
    connect(m_btn4, &QPushButton::clicked, this, &TFrmWorkerset::btn4Click);
    connect(m_btn5, &QPushButton::clicked, this, &TFrmWorkerset::btn5Click);
}

// A new StaffRecords on every call, so no handler relies on one kept from an earlier call.
StaffRecords TFrmWorkerset::staff() const { return StaffRecords(m_context.db); }

void TFrmWorkerset::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrmWorkerset::FormShow()
{
    // Reloads the list on each non-spontaneous showing, so a dialog shown again lists the members
    // as they are now.
    staff().list();
    m_edtname->setFocus();
}

void TFrmWorkerset::dbgrd1CellClick(const QModelIndex &index)
{
    // A click outside any row gives an invalid index and changes nothing.
    if (!index.isValid())
        return;
    const StaffRecords::Member member = staff().memberAt(index.row());
    // A row without a name or telephone leaves those boxes, and what they remember, as they were.
    if (!member.name.isEmpty()) {
        m_edtname->setText(member.name);
        m_edtxm->setText(member.name);
    }
    if (!member.phone.isEmpty()) {
        m_edtdianhua->setText(member.phone);
        m_edtdh->setText(member.phone);
    }
    // These four boxes are always overwritten, empty values included, so another member's fee or
    // address is never left behind.
    m_edtzhiwu->setText(member.position);
    m_edtyongjin->setText(member.fee);
    m_edtyouxiang->setText(member.assessment);
    m_edtdizhi->setText(member.address);
}

StaffRecords::Member TFrmWorkerset::typed() const
{
    // The boxes go out as typed, untrimmed; checking them is left to StaffRecords, whose Input
    // errors showFailure reports.
    return StaffRecords::Member{m_edtname->text(),    m_edtzhiwu->text(),    m_edtdianhua->text(),
                                m_edtyongjin->text(), m_edtyouxiang->text(), m_edtdizhi->text()};
}

// Both parts are empty before any click and after a change. If the last clicked row had no
// telephone, the telephone part still holds an earlier row's.
StaffRecords::Key TFrmWorkerset::remembered() const { return StaffRecords::Key{m_edtxm->text(), m_edtdh->text()}; }

void TFrmWorkerset::clearBoxes()
{
    // Only the six visible boxes are cleared; the remembered key is left for the callers to
    // handle.
    for (QLineEdit *box : {m_edtname, m_edtzhiwu, m_edtdianhua, m_edtyongjin, m_edtyouxiang, m_edtdizhi})
        box->clear();
    m_edtname->setFocus();
}

void TFrmWorkerset::showFailure(const Error &error)
{
    m_context.prompter.message(this, error.message, QString(),
                               error.kind == ErrorKind::Database ? Prompter::Icon::Warning
                                                                 : Prompter::Icon::Information);
    // The box to mend gets the focus: a required one left blank, else the fee.
    if (error.kind != ErrorKind::Input)
        return;
    // Blanks count as empty: with a name filled and only spaces in 电话, the focus goes to 电话.
    if (m_edtname->text().trimmed().isEmpty())
        m_edtname->setFocus();
    else if (m_edtdianhua->text().trimmed().isEmpty())
        m_edtdianhua->setFocus();
    else
        m_edtyongjin->setFocus();
}

void TFrmWorkerset::btn1Click()
{
    // Nothing is sent when ensureConnection returns false.
    if (!m_context.ensureConnection(this))
        return;
    if (const Status added = staff().add(typed()); !added) {
        showFailure(added.error());
        return;
    }
    // The boxes are cleared only on success, so a failed add keeps what was typed for correction.
    m_context.prompter.message(this, StaffRecords::Added);
    clearBoxes();
}

void TFrmWorkerset::btn4Click()
{
    if (!m_context.ensureConnection(this))
        return;
    // The key picks the row and typed() supplies every new value, so name and telephone can change
    // too; with no row clicked the key is empty and StaffRecords decides the outcome.
    if (const Status changed = staff().change(remembered(), typed()); !changed) {
        showFailure(changed.error());
        return;
    }
    m_context.prompter.message(this, StaffRecords::Changed);
    clearBoxes();
    // The remembered row is gone: a second change needs a row clicked again.
    m_edtxm->clear();
    m_edtdh->clear();
}

void TFrmWorkerset::btn5Click()
{
    QList<StaffRecords::Key> keys;
    // One StaffRecords serves both the key lookups and the removal.
    StaffRecords records = staff();
    for (const QModelIndex &row : m_dbgrd1->selectionModel()->selectedRows())
        keys << records.keyAt(row.row());
    // With nothing selected the connection is not checked and remove gets an empty list; its
    // result is reported like any other.
    if (!keys.isEmpty() && !m_context.ensureConnection(this))
        return;
    if (const Status removed = records.remove(keys); !removed) {
        showFailure(removed.error());
        return;
    }
    // The key is cleared only when its row was among those deleted, so a change after deleting
    // other rows still works.
    if (keys.contains(remembered())) {
        m_edtxm->clear();
        m_edtdh->clear();
    }
}
