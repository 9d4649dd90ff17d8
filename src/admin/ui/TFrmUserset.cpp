/*
 * Manages user accounts through a grid of users from Users::listDataset and a form for shop, name,
 * password twice, role 0 to 2 and ten right boxes. Clicking or keyboard-selecting a row copies
 * that user into the form and enables 修改用户. 添加用户, 删除用户 and 修改用户 each build a new Users over the
 * shared database, report the outcome and reopen the list on success. The role drives the rights:
 * for role "0", every box whose spec follows the role is disabled, and on show, a row click or an
 * add it is also unticked. RightSpecs maps each box to a bool member of Rights, so filling and
 * reading the form are one loop each.
 */
#include "TFrmUserset.h"

#include "app/RunState.h"
#include "data/SharedDataset.h"
#include "data/ui/KeyFilter.h"
#include "data/ui/RowPainter.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "widgets/WindowKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// This role text disables the role-following right boxes.
const QString OrdinaryRole = u"0"_s;

// Describes one right box, its object name and caption, the Rights flag it carries, whether it is
// laid out, and whether role "0" disables it.
struct RightSpec {
    QString name;
    QString caption;
    // This points to the bool inside Rights that the box is loaded from and saved to.
    bool Rights::*flag;
    bool visible;
    bool followsRole;
};

// The right boxes in their order on the form. 分店设置 and 数据上传 have no command to enable, so
// their boxes carry the columns' values through a click and a change but are never shown.
const RightSpec RightSpecs[] = {
    {u"chksrgl"_s, u"收入管理"_s, &Rights::income, true, false},
    {u"chkzcgl"_s, u"支出管理"_s, &Rights::expense, true, false},
    {u"chksjtj"_s, u"数据统计"_s, &Rights::statistics, true, true},
    {u"chkydgl"_s, u"预订管理"_s, &Rights::reservation, true, false},
    {u"chktjyh"_s, u"添加用户"_s, &Rights::userGrant, true, true},
    {u"chksxdgl"_s, u"生效单管理"_s, &Rights::contract, true, false},
    {u"chkxxlr"_s, u"信息录入"_s, &Rights::infoEntry, true, true},
    {u"chksjbf"_s, u"数据备份"_s, &Rights::backup, true, true},
    {u"chkfdsz"_s, u"分店设置"_s, &Rights::branchSetup, false, true},
    {u"chksjsc"_s, u"数据上传"_s, &Rights::upload, false, true},
};

} // namespace

TFrmUserset::TFrmUserset(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(u"TFrmUserset"_s);
    setWindowTitle(u"添加用户"_s);
    setModal(true);
    buildControls();
    resize(980, 640);
}

TFrmUserset::~TFrmUserset() = default;

void TFrmUserset::buildControls()
{
    auto *grpUser = new QGroupBox(u"添加用户"_s, this);
    grpUser->setObjectName(u"grpuser"_s);

    m_edtshopid = new QComboBox(grpUser);
    m_edtshopid->setObjectName(u"edtshopid"_s);
    // The shop cannot be picked by hand; selectShop sets it from the logged-on shop or from a
    // clicked row.
    m_edtshopid->setEnabled(false);
    m_edtusername = new QLineEdit(grpUser);
    m_edtusername->setObjectName(u"edtusername"_s);
    m_edtuserpwd = new QLineEdit(grpUser);
    m_edtuserpwd->setObjectName(u"edtuserpwd"_s);
    m_edtuserpwd->setEchoMode(QLineEdit::Password);
    m_edtuserpwd2 = new QLineEdit(grpUser);
    m_edtuserpwd2->setObjectName(u"edtuserpwd2"_s);
    m_edtuserpwd2->setEchoMode(QLineEdit::Password);
    m_cbbqx = new QComboBox(grpUser);
    m_cbbqx->setObjectName(u"cbbqx"_s);
    m_cbbqx->addItems({u"0"_s, u"1"_s, u"2"_s});
    m_cbbqx->setMinimumWidth(80);
    // No role is selected at first, so currentText is empty. An empty role is not "0", which
    // leaves every box enabled.
    m_cbbqx->setCurrentIndex(-1);
    KeyFilter::install(m_cbbqx, KeyFilter::Kind::RoleDigit);

    // Enter moves from the shop to the name, the password and its confirmation.
    KeyFilter::install(m_edtshopid, KeyFilter::Kind::EnterMovesOn, [this] { m_edtusername->setFocus(); });
    KeyFilter::install(m_edtusername, KeyFilter::Kind::EnterMovesOn, [this] { m_edtuserpwd->setFocus(); });
    KeyFilter::install(m_edtuserpwd, KeyFilter::Kind::EnterMovesOn, [this] { m_edtuserpwd2->setFocus(); });

    auto *roleLabels = new QVBoxLayout;
    for (const QString &text : {u"0:普通用户"_s, u"1:数据操作员"_s, u"2:系统管理员"_s})
        roleLabels->addWidget(new QLabel(text, grpUser));
    auto *roleRow = new QHBoxLayout;
    roleRow->addWidget(m_cbbqx);
    roleRow->addLayout(roleLabels);
    roleRow->addStretch();

    auto *fields = new QFormLayout;
    fields->addRow(u"门店编号"_s, m_edtshopid);
    fields->addRow(u"用户名"_s, m_edtusername);
    fields->addRow(u"密码"_s, m_edtuserpwd);
    fields->addRow(u"确认密码"_s, m_edtuserpwd2);
    fields->addRow(u"权限"_s, roleRow);

    auto *grpRights = new QGroupBox(u"选择权限"_s, grpUser);
    grpRights->setObjectName(u"grpqx"_s);
    auto *rightsLayout = new QGridLayout(grpRights);
    int shown = 0;
    for (const RightSpec &spec : RightSpecs) {
        auto *box = new QCheckBox(spec.caption, grpRights);
        box->setObjectName(spec.name);
        if (spec.visible) {
            // Shown boxes fill two columns. The k-th visible box goes to row k/2 and column k%2,
            // so the eight visible specs make four rows.
            rightsLayout->addWidget(box, shown / 2, shown % 2);
            ++shown;
        } else {
            box->hide();
        }
        // Every box is appended in spec order, hidden or not, so typedUser and dbgrd1CellClick
        // cover all ten flags.
        m_rights.append({box, spec.flag, spec.followsRole});
    }

    m_btn1 = WindowKit::makeButton(u"btn1"_s, u"添加用户"_s, grpUser);
    m_btn2 = WindowKit::makeButton(u"btn2"_s, u"删除用户"_s, grpUser);
    m_btn3 = WindowKit::makeButton(u"btn3"_s, u"修改用户"_s, grpUser);
    // 修改用户 stays disabled until a row has been loaded into the form.
    m_btn3->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {m_btn1, m_btn2, m_btn3})
        buttons->addWidget(button);

    auto *top = new QHBoxLayout;
    top->addLayout(fields, 3);
    top->addSpacing(24);
    top->addWidget(grpRights, 2);
    auto *userLayout = new QVBoxLayout(grpUser);
    userLayout->addLayout(top);
    userLayout->addLayout(buttons);

    m_dbgrd1 = WindowKit::makeGrid(u"dbgrd1"_s, this);
    RowPainter::install(m_dbgrd1, RowPainter::Style::Role);
    // The model is set once here; later code only calls openList on a new Users.
    m_dbgrd1->setModel(Users(m_context.db).listDataset());
    WindowKit::fitColumnsOnReset(m_dbgrd1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpUser);
    layout->addWidget(m_dbgrd1, 1);

    // The tab chain leaves out the disabled shop box and the right boxes.
    WindowKit::setTabChain({m_edtusername, m_edtuserpwd, m_edtuserpwd2, m_cbbqx, m_btn1, m_btn2, m_btn3, m_dbgrd1});

    connect(m_dbgrd1, &QTableView::clicked, this, &TFrmUserset::dbgrd1CellClick);
    WindowKit::clickOnKeyboardSelection(m_dbgrd1, [this](const QModelIndex &index) { dbgrd1CellClick(index); });
    // activated fires only for a choice made by the user, not for setCurrentIndex. The row handler
    // therefore calls refreshRights itself.
    connect(m_cbbqx, &QComboBox::activated, this, &TFrmUserset::cbbqxChange);
    connect(m_btn1, &QPushButton::clicked, this, &TFrmUserset::btn1Click);
    connect(m_btn2, &QPushButton::clicked, this, &TFrmUserset::btn2Click);
    connect(m_btn3, &QPushButton::clicked, this, &TFrmUserset::btn3Click);
}

void TFrmUserset::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFrmUserset::FormShow()
{
    // The connection result is not checked here. If the connection fails, the shop query and
    // openList below fail and leave the form mostly empty.
    m_context.ensureConnection(this);
    Users users(m_context.db);
    {
        // Signals are blocked while the list is refilled, so clearing and adding items emit no
        // index changes.
        const QSignalBlocker quiet(m_edtshopid);
        m_edtshopid->clear();
        if (const Result<QStringList> shops = users.shopNumbers())
            m_edtshopid->addItems(*shops);
    }
    // The logged-on shop is preselected, and added to the list if the shop table lacks it.
    selectShop(m_context.state.shopId);
    (void)users.openList();
    // Each showing re-applies the role rule with unticking, so an ordinary role shows its
    // role-following boxes clear.
    refreshRights(true);
    m_edtusername->setFocus();
}

void TFrmUserset::selectShop(const QString &shop)
{
    // A shop missing from fendianbiao is still the shop its users log on to.
    if (m_edtshopid->findText(shop) < 0 && !shop.isEmpty())
        m_edtshopid->addItem(shop);
    // For an empty shop, findText gives -1, which leaves nothing selected.
    m_edtshopid->setCurrentIndex(m_edtshopid->findText(shop));
}

void TFrmUserset::refreshRights(bool untick)
{
    const bool ordinary = m_cbbqx->currentText() == OrdinaryRole;
    for (const RightBox &right : std::as_const(m_rights)) {
        if (!right.followsRole)
            continue;
        // Only the show, row-click and add paths untick. A hand choice of "0" disables the boxes
        // but keeps their ticks, and typedUser still reads them.
        if (ordinary && untick)
            right.box->setChecked(false);
        right.box->setEnabled(!ordinary);
    }
}

void TFrmUserset::cbbqxChange() { refreshRights(false); }

void TFrmUserset::dbgrd1CellClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Editing is disabled and every box cleared before the user is read, so the form never mixes
    // rights of two rows.
    m_btn3->setEnabled(false);
    for (const RightBox &right : std::as_const(m_rights))
        right.box->setChecked(false);
    // The grid row number is passed straight to userAt, so it relies on the grid showing rows in
    // the same order as the list.
    const UserForm user = Users(m_context.db).userAt(index.row());
    selectShop(user.shop);
    m_edtusername->setText(user.name);
    // A stored password is never shown; empty boxes keep it on a change.
    m_edtuserpwd->clear();
    m_edtuserpwd2->clear();
    for (const RightBox &right : std::as_const(m_rights))
        right.box->setChecked(user.rights.*right.flag);
    // A role the list does not offer ("3") selects nothing; a change then keeps it.
    m_cbbqx->setCurrentIndex(m_cbbqx->findText(user.role));
    // This runs after loading, so a role "0" user stored with statistics ticked shows that box
    // unticked and disabled.
    refreshRights(true);
    m_btn3->setEnabled(true);
}

UserForm TFrmUserset::typedUser() const
{
    UserForm user;
    user.shop = m_edtshopid->currentText();
    user.name = m_edtusername->text();
    user.password = m_edtuserpwd->text();
    user.confirmation = m_edtuserpwd2->text();
    // With no role selected this is an empty string.
    user.role = m_cbbqx->currentText();
    for (const RightBox &right : m_rights)
        user.rights.*right.flag = right.box->isChecked();
    return user;
}

// Clears and focuses the boxes that caused a refusal; None leaves the form as typed.
void TFrmUserset::clearField(Users::Field field)
{
    switch (field) {
    case Users::Field::None:
        return;
    case Users::Field::Name:
        m_edtusername->clear();
        m_edtusername->setFocus();
        return;
    case Users::Field::Passwords:
        m_edtuserpwd->clear();
        m_edtuserpwd2->clear();
        m_edtuserpwd->setFocus();
        return;
    }
}

void TFrmUserset::reopenList() { (void)Users(m_context.db).openList(); }

void TFrmUserset::btn1Click()
{
    if (!m_context.ensureConnection(this))
        return;
    refreshRights(true);
    // Unticking before building the user means an ordinary user is always added without the
    // role-following rights.
    const Users::Outcome added = Users(m_context.db).add(typedUser());
    if (!added.status) {
        // Password refusals warn; every other refusal shows an information icon.
        const Prompter::Icon icon =
            added.field == Users::Field::Passwords ? Prompter::Icon::Warning : Prompter::Icon::Information;
        m_context.prompter.message(this, added.status.message(), {}, icon);
        clearField(added.field);
        return;
    }
    m_context.prompter.message(this, Users::Added);
    reopenList();
    // The form may no longer match a loaded row, so 修改用户 must wait for a new row click.
    m_btn3->setEnabled(false);
}

void TFrmUserset::btn2Click()
{
    if (!m_context.ensureConnection(this))
        return;
    // The target comes from the shop box and name box, not the selected row. The logged-on shop
    // and user name go along as the second argument.
    const Status removed = Users(m_context.db)
                               .remove({m_edtshopid->currentText(), m_edtusername->text()},
                                       {m_context.state.shopId, m_context.state.userName});
    if (!removed) {
        m_context.prompter.message(this, removed.message());
        return;
    }
    // The list is reopened before the message, so the deleted row is already gone when the user
    // reads it.
    reopenList();
    m_context.prompter.message(this, Users::Deleted);
}

void TFrmUserset::btn3Click()
{
    if (!m_context.ensureConnection(this))
        return;
    // Unlike add, the rights are not re-applied first, so boxes ticked before role "0" was chosen
    // by hand are sent as ticked.
    const Users::Outcome changed = Users(m_context.db).change(typedUser());
    if (!changed.status) {
        m_context.prompter.message(this, changed.status.message());
        clearField(changed.field);
        return;
    }
    m_context.prompter.message(this, Users::Changed);
    reopenList();
    // After a change, 修改用户 again waits for a row click.
    m_btn3->setEnabled(false);
}
