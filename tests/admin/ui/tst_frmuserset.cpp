/*
 * Drives the user-administration form through its widgets against a seeded database and checks
 * both what the form shows and what lands in the user table. Each test gets a fresh UiContext from
 * init, with shops 01 and 02, four users and a logon as admin with role "2", then builds and shows
 * the form. The helpers find widgets by object name or, for right boxes, by caption, and type or
 * click as a user would. Messages the form raises are collected by the context's prompter and
 * compared after each action. cleanup tears the window down before the context and checks the
 * prompter's script last.
 */
#include "../UserRows.h"
#include "GridDriver.h"
#include "UiContext.h"

#include "admin/Users.h"
#include "admin/ui/TFrmUserset.h"
#include "app/Logon.h"
#include "data/Failure.h"
#include "data/ui/KeyFilter.h"
#include "data/ui/RowPainter.h"
#include "data/ui/SystemColours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The right boxes by caption, in their order on the form, and their object names.
const QStringList VisibleRights{u"收入管理"_s, u"支出管理"_s,   u"数据统计"_s, u"预订管理"_s,
                                u"添加用户"_s, u"生效单管理"_s, u"信息录入"_s, u"数据备份"_s};
const QStringList HiddenRights{u"分店设置"_s, u"数据上传"_s};
// Disabled for role "0".
const QStringList OrdinaryUserLacks{u"数据统计"_s, u"添加用户"_s, u"信息录入"_s,
                                    u"数据备份"_s, u"分店设置"_s, u"数据上传"_s};

} // namespace

class TestFrmUserset : public QObject {
    Q_OBJECT

    std::unique_ptr<UiContext> m_ui;
    // Created by show through m_ui; reset first in cleanup so the form is gone before the context
    // it was shown in.
    std::unique_ptr<TFrmUserset> m_window;

    TFrmUserset &window() { return *m_window; }
    TDataModule1 &db() { return m_ui->db(); }
    QTableView *grid() { return child<QTableView>(window(), u"dbgrd1"_s); }
    QLineEdit *edit(const QString &name) { return child<QLineEdit>(window(), name); }
    QComboBox *combo(const QString &name) { return child<QComboBox>(window(), name); }
    QPushButton *button(const QString &name) { return child<QPushButton>(window(), name); }
    QCheckBox *right(const QString &caption)
    {
        for (QCheckBox *box : window().findChildren<QCheckBox *>()) {
            if (box->text() == caption)
                return box;
        }
        // qFatal ends the whole run rather than failing one test, so a renamed caption stops
        // everything here.
        qFatal("no right box %s", qPrintable(caption));
    }
    QStringList ticked()
    {
        QStringList captions;
        // Lists follow VisibleRights then HiddenRights, not the order of clicks, so every expected
        // list in the tests must be written in that order.
        for (const QString &caption : VisibleRights + HiddenRights) {
            if (right(caption)->isChecked())
                captions << caption;
        }
        return captions;
    }
    QStringList disabled()
    {
        QStringList captions;
        for (const QString &caption : VisibleRights + HiddenRights) {
            if (!right(caption)->isEnabled())
                captions << caption;
        }
        return captions;
    }
    // Every message the form raised since init, in order; an empty list means the action was
    // silent.
    const QStringList &messages() { return m_ui->prompter.messages; }
    void show() { m_ui->show(m_window); }
    void type(const QString &name, const QString &password, const QString &confirmation)
    {
        edit(u"edtusername"_s)->setText(name);
        edit(u"edtuserpwd"_s)->setText(password);
        edit(u"edtuserpwd2"_s)->setText(confirmation);
    }
    // Chooses a role by hand, with the arrow keys.
    void chooseRole(const QString &role)
    {
        QComboBox *box = combo(u"cbbqx"_s);
        const int target = box->findText(role);
        QVERIFY(target >= 0);
        // The list holds three items, so five steps always suffice; a role with no item, such as
        // "3", already fails the findText check above.
        for (int step = 0; step < 5 && box->currentIndex() != target; ++step)
            QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(box->currentIndex(), target);
    }
    bool logsOn(const QString &shop, const QString &name, const QString &password, QString *role = nullptr)
    {
        // Goes through the real logon service, so a pass proves the stored password hash and role
        // match what was typed.
        const Result<LogonService::User> user = LogonService(db()).logon(shop, name, password);
        if (user && role)
            *role = user->role;
        return user.ok();
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<UiContext>();
        ZUVA_REQUIRE_DB(m_ui->database);
        // Both shop rows are written after setShop; the shop combo lists them as 01, 02 even
        // though 02 is appended first.
        QVERIFY(m_ui->setShop(u"01"_s));
        m_ui->state.userName = u"admin"_s;
        // The logged-on user is admin with role "2", which the refusal tests rely on when deleting
        // or demoting admin.
        m_ui->logOn(u"2"_s);
        for (const QString &shop : {u"02"_s, u"01"_s})
            QVERIFY(RowEditor::append(db(), u"fendianbiao"_s).set(u"门店编号"_s, shop).post());
        // admin holds 用户授权 and 管理员 below holds it too; refusedDeletesAndChanges clears 管理员's to
        // make admin the last one.
        addUserRow(db(), {.shop = u"01"_s, .name = u"admin"_s, .role = u"2"_s, .granted = {u"用户授权"_s}});
        addUserRow(db(), {.shop = u"02"_s, .name = u"李明"_s, .role = u"1"_s, .granted = {u"收入管理"_s}});
        addUserRow(db(), {.shop = u"02"_s,
                          .name = u"管理员"_s,
                          .role = u"3"_s,
                          .granted = {u"用户授权"_s, u"合同管理"_s, u"分店设置"_s}});
        // 王芳 has role "0" yet holds 数据统计, which the role refresh on a row click must untick.
        addUserRow(db(),
                   {.shop = u"01"_s, .name = u"王芳"_s, .role = u"0"_s, .granted = {u"数据统计"_s, u"支出管理"_s}});
    }
    void cleanup()
    {
        // The window goes before the context it was shown in, and the prompter's problems are read
        // while the context still exists.
        m_window.reset();
        const QString script = m_ui->prompter.scriptProblems();
        m_ui.reset();
        // Runs after both resets, so a failing script check still leaves nothing behind for the
        // next test.
        ZUVA_VERIFY_SCRIPT(script);
    }

    void showingLaysOutTheForm()
    {
        show();
        QCOMPARE(window().windowTitle(), u"添加用户"_s);
        QCOMPARE(child<QGroupBox>(window(), u"grpuser"_s)->title(), u"添加用户"_s);
        QCOMPARE(child<QGroupBox>(window(), u"grpqx"_s)->title(), u"选择权限"_s);
        QComboBox *shop = combo(u"edtshopid"_s);
        // The shop list is disabled for the user, although addingAUser still sets it from code.
        QVERIFY(!shop->isEnabled());
        QCOMPARE(shop->count(), 2);
        QCOMPARE(shop->itemText(0) + shop->itemText(1), u"0102"_s);
        QCOMPARE(shop->currentText(), u"01"_s);
        QComboBox *role = combo(u"cbbqx"_s);
        QCOMPARE(role->count(), 3);
        QCOMPARE(role->itemText(0) + role->itemText(1) + role->itemText(2), u"012"_s);
        QStringList labels;
        for (const QLabel *label : window().findChildren<QLabel *>())
            labels << label->text();
        for (const QString &text : {u"0:普通用户"_s, u"1:数据操作员"_s, u"2:系统管理员"_s, u"门店编号"_s, u"用户名"_s,
                                    u"密码"_s, u"确认密码"_s, u"权限"_s})
            QVERIFY2(labels.contains(text), qPrintable(text));
        for (const QString &name : {u"edtuserpwd"_s, u"edtuserpwd2"_s})
            QCOMPARE(edit(name)->echoMode(), QLineEdit::Password);
        for (const QString &caption : VisibleRights)
            QVERIFY2(right(caption)->isVisible(), qPrintable(caption));
        for (const QString &caption : HiddenRights)
            QVERIFY2(!right(caption)->isVisible(), qPrintable(caption));
        QCOMPARE(button(u"btn1"_s)->text(), u"添加用户"_s);
        QCOMPARE(button(u"btn2"_s)->text(), u"删除用户"_s);
        QCOMPARE(button(u"btn3"_s)->text(), u"修改用户"_s);
        // Nothing is selected yet, so changing is off until a row is clicked.
        QVERIFY(!button(u"btn3"_s)->isEnabled());

        QCOMPARE(titles(grid()), (QStringList{u"用户名"_s, u"门店编号"_s, u"权限"_s} + Rights::columns()));
        // Rows come shop 01 first, then 02, not in the order init wrote them.
        QCOMPARE(column(grid(), u"用户名"_s), (QStringList{u"admin"_s, u"王芳"_s, u"李明"_s, u"管理员"_s}));
        QCOMPARE(qobject_cast<RowPainter *>(grid()->itemDelegate())->style(), RowPainter::Style::Role);
        // Row 0 is admin with role "2", painted in the role style; false is passed as the last
        // argument.
        const RowPainter::Colours admin =
            RowPainter::coloursFor(RowPainter::Style::Role, grid()->model()->index(0, 0), false);
        QCOMPARE(admin.background, SystemColours::moneyGreen);
        QCOMPARE(admin.text, SystemColours::red);
        // Showing the form checks the connection exactly once.
        QCOMPARE(m_ui->plumbing.connectionChecks, 1);
        QVERIFY(messages().isEmpty());
    }

    // A click shows the user without a password; the role list shows the role it offers ("3"
    // selects nothing), and the role refresh unticks what an ordinary user never has.
    void rowClickShowsTheUser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("disabled");
        // The last two columns are the ticked and disabled captions, in VisibleRights then
        // HiddenRights order.
        QTest::newRow("data operator") << u"李明"_s << u"02"_s << u"1"_s << QStringList{u"收入管理"_s} << QStringList();
        // The list has no item "3", so the current text is empty; the three stored rights tick
        // 添加用户, 生效单管理 and 分店设置.
        QTest::newRow("administrator 3") << u"管理员"_s << u"02"_s << QString()
                                         << QStringList{u"添加用户"_s, u"生效单管理"_s, u"分店设置"_s} << QStringList();
        // 王芳's stored 数据统计 is dropped: only 支出管理 stays ticked, and every OrdinaryUserLacks box is
        // disabled.
        QTest::newRow("ordinary user") << u"王芳"_s << u"01"_s << u"0"_s << QStringList{u"支出管理"_s}
                                       << OrdinaryUserLacks;
    }
    void rowClickShowsTheUser()
    {
        QFETCH(QString, name);
        QFETCH(QString, shop);
        QFETCH(QString, role);
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, disabled);
        show();
        // Typed text and a ticked 预订管理 come first so the click is shown to overwrite them,
        // passwords included.
        type(u"typed"_s, u"typed"_s, u"typed"_s);
        right(u"预订管理"_s)->setChecked(true);
        clickRow(grid(), u"用户名"_s, name);
        QCOMPARE(combo(u"edtshopid"_s)->currentText(), shop);
        QCOMPARE(edit(u"edtusername"_s)->text(), name);
        QVERIFY(edit(u"edtuserpwd"_s)->text().isEmpty());
        QVERIFY(edit(u"edtuserpwd2"_s)->text().isEmpty());
        QCOMPARE(combo(u"cbbqx"_s)->currentText(), role);
        QCOMPARE(this->ticked(), ticked);
        QCOMPARE(this->disabled(), disabled);
        // A clicked row enables changing.
        QVERIFY(button(u"btn3"_s)->isEnabled());
        QVERIFY(messages().isEmpty());
    }

    // Choosing a role by hand only enables or disables the boxes; 添加用户 then unticks them.
    void roleChosenByHandKeepsTheTicks()
    {
        show();
        right(u"数据统计"_s)->setChecked(true);
        right(u"收入管理"_s)->setChecked(true);
        // The role list takes the digits 0 to 3 only; a typed digit chooses as the arrows do.
        QComboBox *role = combo(u"cbbqx"_s);
        // The role list carries a KeyFilter child that screens the keys it accepts.
        QVERIFY(role->findChild<KeyFilter *>());
        QTest::keyClick(role, '1');
        QCOMPARE(role->currentText(), u"1"_s);
        // 'a' and '5' are refused; '3' also leaves the choice at "1", since the list holds only 0,
        // 1 and 2.
        for (const char key : {'a', '5', '3'}) {
            QTest::keyClick(role, key);
            QCOMPARE(role->currentText(), u"1"_s);
        }
        chooseRole(u"0"_s);
        // Role "0" disables six boxes but keeps 数据统计 ticked; adding then stores only 收入管理.
        QCOMPARE(disabled(), OrdinaryUserLacks);
        QCOMPARE(ticked(), (QStringList{u"收入管理"_s, u"数据统计"_s}));
        chooseRole(u"1"_s);
        QVERIFY(disabled().isEmpty());
        chooseRole(u"0"_s);

        type(u"新人"_s, u"pw"_s, u"pw"_s);
        button(u"btn1"_s)->click();
        QCOMPARE(messages(), QStringList{Users::Added});
        // Only the enabled 收入管理 is written, although 数据统计 was still ticked when adding.
        QVERIFY(userTable(db()).contains(userLine(u"01"_s, u"新人"_s, u"0"_s, {u"收入管理"_s})));
        QCOMPARE(ticked(), QStringList{u"收入管理"_s});
    }

    void enterMovesFromNameToPasswords()
    {
        show();
        edit(u"edtusername"_s)->setFocus();
        // Return and keypad Enter both move focus forward, from name to password to confirmation.
        QTest::keyClick(edit(u"edtusername"_s), Qt::Key_Return);
        QVERIFY(edit(u"edtuserpwd"_s)->hasFocus());
        QTest::keyClick(edit(u"edtuserpwd"_s), Qt::Key_Enter);
        QVERIFY(edit(u"edtuserpwd2"_s)->hasFocus());
        QVERIFY(messages().isEmpty());
        // Moving focus writes nothing; the four seeded rows stay.
        QCOMPARE(userTable(db()).size(), 4);
    }

    void addingAUser()
    {
        show();
        // Clicking 李明 first loads 收入管理, so the new user gets it plus the box ticked below.
        clickRow(grid(), u"用户名"_s, u"李明"_s);
        // The shop list is disabled, but setting it from code still picks the shop the user is
        // added to.
        combo(u"edtshopid"_s)->setCurrentText(u"01"_s);
        // The apostrophe in the name and the emoji in the password must survive the write and the
        // logon.
        type(u"O'Neil 张"_s, u"密码🎉"_s, u"密码🎉"_s);
        chooseRole(u"1"_s);
        right(u"预订管理"_s)->setChecked(true);
        button(u"btn1"_s)->click();
        QCOMPARE(messages(), QStringList{Users::Added});
        // The box captioned 预订管理 is expected in the stored line as 预定管理, one character apart.
        QVERIFY(userTable(db()).contains(userLine(u"01"_s, u"O'Neil 张"_s, u"1"_s, {u"收入管理"_s, u"预定管理"_s})));
        QVERIFY(column(grid(), u"用户名"_s).contains(u"O'Neil 张"_s));
        // After adding, no row counts as selected, so changing is off again.
        QVERIFY(!button(u"btn3"_s)->isEnabled());
        QString role;
        QVERIFY(logsOn(u"01"_s, u"O'Neil 张"_s, u"密码🎉"_s, &role));
        QCOMPARE(role, u"1"_s);
    }

    void addRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QString>("passwordAfter");
        QTest::addColumn<QString>("focus");
        // Names are unique across shops: 李明 exists only in 02, yet adding him to 01 is refused.
        QTest::newRow("name of another shop")
            << u"李明"_s << u"pw"_s << u"pw"_s << Users::NameTaken << QString() << u"pw"_s << u"edtusername"_s;
        QTest::newRow("passwords differ")
            << u"新人"_s << u"pw"_s << u"pw2"_s << Users::PasswordsDiffer << u"新人"_s << QString() << u"edtuserpwd"_s;
        // A name of spaces counts as missing.
        QTest::newRow("blank name") << u"  "_s << u"pw"_s << u"pw"_s << Users::NameMissing << QString() << u"pw"_s
                                    << u"edtusername"_s;
        QTest::newRow("no password") << u"新人"_s << QString() << QString() << Users::PasswordMissing << u"新人"_s
                                     << QString() << u"edtuserpwd"_s;
    }
    // Each refusal empties the fields it blames and focuses the first: a name refusal clears only
    // the name, a password refusal clears both password boxes.
    void addRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, nameAfter);
        QFETCH(QString, passwordAfter);
        QFETCH(QString, focus);
        show();
        const QStringList before = userTable(db());
        type(name, password, confirmation);
        button(u"btn1"_s)->click();
        QCOMPARE(messages(), QStringList{message});
        // The table must be unchanged line for line, not just in size.
        QCOMPARE(userTable(db()), before);
        QCOMPARE(edit(u"edtusername"_s)->text(), nameAfter);
        QCOMPARE(edit(u"edtuserpwd"_s)->text(), passwordAfter);
        QCOMPARE(edit(u"edtuserpwd2"_s)->text(), passwordAfter);
        QVERIFY(edit(focus)->hasFocus());
    }

    void deletingAUser()
    {
        show();
        clickRow(grid(), u"用户名"_s, u"李明"_s);
        button(u"btn2"_s)->click();
        QCOMPARE(messages(), QStringList{Users::Deleted});
        // The grid refreshes at once, and the remaining three keep their order.
        QCOMPARE(column(grid(), u"用户名"_s), (QStringList{u"admin"_s, u"王芳"_s, u"管理员"_s}));
        QCOMPARE(userTable(db()).size(), 3);
    }

    // Deleting or changing that is refused writes nothing and says why.
    void refusedDeletesAndChanges_data()
    {
        QTest::addColumn<QString>("clicked"); // the row clicked first, if any
        QTest::addColumn<QString>("name");    // typed over the clicked name, if any
        QTest::addColumn<QString>("role");    // chosen for a change, if any
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("message");
        QTest::newRow("delete the logged-on user")
            << u"admin"_s << QString() << QString() << u"btn2"_s << Users::LoggedOnUser;
        QTest::newRow("delete a user who does not exist")
            << u"王芳"_s << u"无此人"_s << QString() << u"btn2"_s << Users::NotFound;
        QTest::newRow("change a user who does not exist")
            << u"王芳"_s << u"无此人"_s << QString() << u"btn3"_s << Users::NotFound;
        QTest::newRow("demote the last administrator")
            << u"admin"_s << QString() << u"1"_s << u"btn3"_s << Users::LastAdministrator;
    }
    void refusedDeletesAndChanges()
    {
        QFETCH(QString, clicked);
        QFETCH(QString, name);
        QFETCH(QString, role);
        QFETCH(QString, buttonName);
        QFETCH(QString, message);
        // 管理员 cannot grant rights any more: admin is the last one who can.
        QVERIFY(execute(db(), u"update userbiao set 用户授权 = '' where 用户名 = '管理员'"_s));
        show();
        const QStringList before = userTable(db());
        clickRow(grid(), u"用户名"_s, clicked);
        if (!name.isEmpty())
            edit(u"edtusername"_s)->setText(name);
        if (!role.isEmpty())
            chooseRole(role);
        button(buttonName)->click();
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(userTable(db()), before);
    }

    // A change with both password boxes empty keeps the password; the role "3" row keeps its role.
    void changingAUser()
    {
        show();
        // The stored hash is taken before the change to prove that two empty password boxes keep
        // it.
        const QString hash = storedPassword(db(), u"02"_s, u"李明"_s);
        clickRow(grid(), u"用户名"_s, u"李明"_s);
        chooseRole(u"2"_s);
        right(u"收入管理"_s)->setChecked(false);
        // 数据上传 is one of the hidden boxes; it can still be ticked from code and is written.
        right(u"数据上传"_s)->setChecked(true);
        button(u"btn3"_s)->click();
        QCOMPARE(messages(), QStringList{Users::Changed});
        QVERIFY(!button(u"btn3"_s)->isEnabled());
        QVERIFY(userTable(db()).contains(userLine(u"02"_s, u"李明"_s, u"2"_s, {u"数据上传"_s})));
        QCOMPARE(storedPassword(db(), u"02"_s, u"李明"_s), hash);
        // The grid's 权限 cell for 李明 shows the new role without reopening the form.
        QCOMPARE(column(grid(), u"权限"_s).at(column(grid(), u"用户名"_s).indexOf(u"李明"_s)), u"2"_s);

        clickRow(grid(), u"用户名"_s, u"管理员"_s);
        edit(u"edtuserpwd"_s)->setText(u"新密码"_s);
        edit(u"edtuserpwd2"_s)->setText(u"新密码"_s);
        button(u"btn3"_s)->click();
        // Changed is shown twice, once per change in this test.
        QCOMPARE(messages().size(), 2);
        // Although the role list showed nothing for role "3", the change keeps "3" and all three
        // rights.
        QVERIFY(userTable(db()).contains(
            userLine(u"02"_s, u"管理员"_s, u"3"_s, {u"用户授权"_s, u"合同管理"_s, u"分店设置"_s})));
        QString role;
        QVERIFY(logsOn(u"02"_s, u"管理员"_s, u"新密码"_s, &role));
        QCOMPARE(role, u"3"_s);
        // After the change, only the new password logs on; the string here is not it.
        QVERIFY(!logsOn(u"02"_s, u"管理员"_s, u"secret"_s));
    }

    void changeWithDifferentPasswordsWritesNothing()
    {
        show();
        const QStringList before = userTable(db());
        const QString hash = storedPassword(db(), u"02"_s, u"李明"_s);
        clickRow(grid(), u"用户名"_s, u"李明"_s);
        chooseRole(u"0"_s);
        // Only one box is filled, so "a" against an empty confirmation counts as differing
        // passwords.
        edit(u"edtuserpwd"_s)->setText(u"a"_s);
        button(u"btn3"_s)->click();
        QCOMPARE(messages(), QStringList{Users::PasswordsDiffer});
        // A refusal here empties both password boxes, unlike the empty pair in changingAUser that
        // means keep the password.
        QVERIFY(edit(u"edtuserpwd"_s)->text().isEmpty());
        QVERIFY(edit(u"edtuserpwd2"_s)->text().isEmpty());
        QCOMPARE(userTable(db()), before);
        QCOMPARE(storedPassword(db(), u"02"_s, u"李明"_s), hash);
    }

    void aDatabaseFailureIsTold()
    {
        show();
        // PostgreSQL needs a trigger function before the trigger; the other branch raises the
        // abort inside the trigger body.
        if (m_ui->database.isPostgres()) {
            QVERIFY(execute(db(), u"create function refuse() returns trigger language plpgsql as "
                                  u"$$ begin raise exception 'refused'; end $$"_s));
            QVERIFY(execute(db(), u"create trigger refuse before insert on userbiao execute function refuse()"_s));
        } else {
            QVERIFY(execute(db(), u"create trigger refuse before insert on userbiao "
                                  u"begin select raise(abort, 'refused'); end"_s));
        }
        type(u"新人"_s, u"pw"_s, u"pw"_s);
        button(u"btn1"_s)->click();
        // The database refusal reaches the user as DataProcessingError, and the table keeps its
        // four rows.
        QCOMPARE(messages(), QStringList{DataProcessingError});
        QCOMPARE(userTable(db()).size(), 4);
    }
};

QTEST_MAIN(TestFrmUserset)
#include "tst_frmuserset.moc"
