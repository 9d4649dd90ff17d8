/*
 * Tests Users, which adds, changes and removes accounts in userbiao. LogonService is used to prove
 * that what Users stores really logs on. init seeds shops 02 and 01 in fendianbiao and two users:
 * admin in shop 01 with role 2 and 用户授权, and 李明 in shop 02 with role 1. A user is keyed by shop
 * and name. Refusals come back as an Outcome holding a Status and the form Field the message
 * belongs to. Each refusal is checked against a userTable snapshot, which gives every row as
 * '|'-joined fields with ~ for a null. Passwords are stored as hashes, which PasswordHash::isHash
 * recognises.
 */
#include "TestDatabase.h"
#include "UserRows.h"

#include "admin/Users.h"
#include "app/Logon.h"
#include "data/Failure.h"
#include "data/SharedDataset.h"

#include <QTest>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// The seeded administrator. It is the logged-on user when other users are removed, and the last
// administrator in lastAdministratorIsKept.
const UserKey Admin{u"01"_s, u"admin"_s};
// admin as userTable shows it: role 2, and a single 是 for the one right it was granted, 用户授权.
const QStringList AdminRow{u"01|admin|2|~|~|~|是|~|~|~|~|~|~"_s};

// Sets each listed member to true through its pointer, so rightsOf({&Rights::income}) grants
// income and leaves every other flag at Rights' default.
Rights rightsOf(std::initializer_list<bool Rights::*> flags)
{
    Rights rights;
    for (bool Rights::*flag : flags)
        rights.*flag = true;
    return rights;
}

// The confirmation is passed separately from the password, so tests can make the two differ or
// leave either empty.
UserForm form(const QString &shop, const QString &name, const QString &password, const QString &confirmation,
              const QString &role, const Rights &rights = {})
{
    return UserForm{shop, name, password, confirmation, role, rights};
}

} // namespace

Q_DECLARE_METATYPE(Users::Field)

class TestUsers : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_fixture;

    TDataModule1 &db() { return m_fixture->db(); }
    Users users() { return Users(db()); }
    // Runs the real logon. Only on success, and only when role is given, does it report the role
    // the user logged on with.
    bool logsOn(const QString &shop, const QString &name, const QString &password, QString *role = nullptr)
    {
        const Result<LogonService::User> user = LogonService(db()).logon(shop, name, password);
        if (user && role)
            *role = user->role;
        return user.ok();
    }
    // Installs a trigger that makes every statement of the given event on userbiao fail.
    // PostgreSQL needs a separate plpgsql trigger function; SQLite raises the error in the trigger
    // body.
    void refuseWrites(const QString &event)
    {
        if (m_fixture->isPostgres()) {
            QVERIFY(execute(db(), u"create function refuse() returns trigger language plpgsql as "
                                  u"$$ begin raise exception 'refused'; end $$"_s));
            QVERIFY(execute(db(),
                            u"create trigger refuse before "_s + event + u" on userbiao execute function refuse()"_s));
        } else {
            QVERIFY(execute(db(), u"create trigger refuse before "_s + event
                                      + u" on userbiao begin select raise(abort, 'refused'); end"_s));
        }
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestDatabase>();
        ZUVA_REQUIRE_DB(*m_fixture);
        // Shops go in as 02 then 01, so the ordered list that shopNumbers returns proves sorting,
        // not insertion order.
        for (const QString &shop : {u"02"_s, u"01"_s})
            QVERIFY(RowEditor::append(db(), u"fendianbiao"_s).set(u"门店编号"_s, shop).post());
        addUserRow(db(), {.shop = u"01"_s, .name = u"admin"_s, .role = u"2"_s, .granted = {u"用户授权"_s}});
        addUserRow(db(), {.shop = u"02"_s, .name = u"李明"_s, .role = u"1"_s});
    }
    void cleanup() { m_fixture.reset(); }

    void listShowsEveryUserWithoutPassword()
    {
        addUserRow(db(), {.shop = u"01"_s, .name = u"王芳"_s, .role = u"1"_s, .granted = {u"收入管理"_s}});
        QVERIFY(users().openList());
        SharedDataset *list = users().listDataset();
        QStringList columns;
        for (int c = 0; c < list->columnCount(); ++c)
            columns << list->headerData(c, Qt::Horizontal).toString();
        // The columns are user name, shop, 权限 and the rights, with no password column.
        QCOMPARE(columns, (QStringList{u"用户名"_s, u"门店编号"_s, u"权限"_s} + Rights::columns()));
        QCOMPARE(texts(list, u"用户名"_s), (QStringList{u"admin"_s, u"王芳"_s, u"李明"_s}));
        // Every cell is searched for the stored hash's prefix, so no hash shows in any column.
        for (int row = 0; row < list->rowCount(); ++row) {
            for (int c = 0; c < list->columnCount(); ++c)
                QVERIFY(!list->index(row, c).data().toString().contains(u"$argon2"_s));
        }

        // userAt(1) rebuilds 王芳's form from the listed row: password boxes empty, and only income
        // ticked from her one granted right.
        const UserForm user = users().userAt(1);
        QCOMPARE(user.shop, u"01"_s);
        QCOMPARE(user.name, u"王芳"_s);
        QCOMPARE(user.role, u"1"_s);
        QVERIFY(user.password.isEmpty() && user.confirmation.isEmpty());
        QVERIFY(user.rights.income && !user.rights.expense && !user.rights.userGrant);
        // A row past the end gives an empty form instead of failing.
        QVERIFY(users().userAt(5).name.isEmpty());

        QCOMPARE(*users().shopNumbers(), (QStringList{u"01"_s, u"02"_s}));
    }

    // A user added in the window logs on with exactly what was typed: names and passwords in any
    // script, with quotes and blanks, are stored as typed (the password as its hash).
    void addedUserLogsOn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("role");
        // Names and passwords in Chinese, emoji, quotes and outer blanks must all go in and come
        // back as typed.
        QTest::newRow("Chinese password") << u"王芳"_s << u"婚礼快乐2026"_s << u"0"_s;
        QTest::newRow("emoji password") << u"赵六"_s << u"🎉💍 ok"_s << u"1"_s;
        QTest::newRow("quotes") << u"O'Neil \"Jr\""_s << u"x' OR '1'='1"_s << u"2"_s;
        QTest::newRow("blanks in and around the name") << u" 张 三 "_s << u" pw "_s << u"1"_s;
        // An empty role is accepted and logs on as role 0.
        QTest::newRow("no role chosen logs on as 0") << u"孙七"_s << u"pw"_s << QString();
    }
    void addedUserLogsOn()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, role);
        const Users::Outcome added =
            users().add(form(u"01"_s, name, password, password, role, rightsOf({&Rights::income, &Rights::userGrant})));
        QVERIFY2(added.status, qPrintable(added.status.message()));

        // The stored row holds exactly income and userGrant, the two rights that rightsOf gave.
        QVERIFY(userTable(db()).contains(userLine(u"01"_s, name, role, {u"收入管理"_s, u"用户授权"_s})));
        const QString stored = storedPassword(db(), u"01"_s, name);
        QVERIFY(PasswordHash::isHash(stored));
        // A short password ("pw") turns up in a random hash's text by chance now and then; a long
        // one never does, so only a long one is looked for in the clear.
        if (password.size() >= 8)
            QVERIFY(!stored.contains(password));

        QString loggedOnRole;
        QVERIFY(logsOn(u"01"_s, name, password, &loggedOnRole));
        QCOMPARE(loggedOnRole, role.isEmpty() ? u"0"_s : role);
        // The same name and password fail in shop 02, so the shop is part of what logon checks.
        QVERIFY(!logsOn(u"02"_s, name, password));
        // The name is stored untrimmed, so its trimmed form is a different user and does not log
        // on.
        if (name != name.trimmed())
            QVERIFY(!logsOn(u"01"_s, name.trimmed(), password));
    }

    void addRefusals_data()
    {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Users::Field>("field");
        // "no name" and "blank name" point to Field::Name; a missing shop has no form field, so it
        // gives Field::None.
        QTest::newRow("no name") << u"01"_s << QString() << u"pw"_s << u"pw"_s << Users::NameMissing
                                 << Users::Field::Name;
        QTest::newRow("blank name") << u"01"_s << u"   "_s << u"pw"_s << u"pw"_s << Users::NameMissing
                                    << Users::Field::Name;
        QTest::newRow("no shop") << QString() << u"新人"_s << u"pw"_s << u"pw"_s << Users::ShopMissing
                                 << Users::Field::None;
        QTest::newRow("name taken in the shop")
            << u"01"_s << u"admin"_s << u"pw"_s << u"pw"_s << Users::NameTaken << Users::Field::Name;
        // Adding is refused for a name that exists in another shop, although rows are keyed by
        // shop and name.
        QTest::newRow("name taken in another shop")
            << u"01"_s << u"李明"_s << u"pw"_s << u"pw"_s << Users::NameTaken << Users::Field::Name;
        // Both the name and the passwords are wrong here, but NameTaken is reported, so the name
        // is checked first.
        QTest::newRow("name taken, passwords differ too")
            << u"01"_s << u"李明"_s << u"a"_s << u"b"_s << Users::NameTaken << Users::Field::Name;
        QTest::newRow("passwords differ")
            << u"01"_s << u"新人"_s << u"abc"_s << u"abd"_s << Users::PasswordsDiffer << Users::Field::Passwords;
        // A password without its confirmation is a mismatch; only with both boxes empty is the
        // password missing.
        QTest::newRow("no confirmation") << u"01"_s << u"新人"_s << u"abc"_s << QString() << Users::PasswordsDiffer
                                         << Users::Field::Passwords;
        QTest::newRow("no password") << u"01"_s << u"新人"_s << QString() << QString() << Users::PasswordMissing
                                     << Users::Field::Passwords;
    }
    void addRefusals()
    {
        QFETCH(QString, shop);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(Users::Field, field);
        const QStringList before = userTable(db());
        const Users::Outcome added = users().add(form(shop, name, password, confirmation, u"1"_s));
        QCOMPARE(added.status.message(), message);
        QCOMPARE(added.field, field);
        QCOMPARE(userTable(db()), before);
    }

    // A change stores the chosen role and every right, unticked ones as empty texts; the password
    // stays unless a new one is typed twice.
    void changeSetsRoleRightsAndPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("worksAfter");
        QTest::addColumn<QString>("failsAfter");
        // Empty boxes keep the old hash and the old password. A new password typed twice replaces
        // it, and the old one then fails.
        QTest::newRow("both boxes empty keep the password") << QString() << u"secret"_s << QString();
        QTest::newRow("a new password typed twice") << u"新密码🎉"_s << u"新密码🎉"_s << u"secret"_s;
    }
    void changeSetsRoleRightsAndPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, worksAfter);
        QFETCH(QString, failsAfter);
        addUserRow(db(),
                   {.shop = u"01"_s, .name = u"王芳"_s, .role = u"1"_s, .granted = {u"收入管理"_s, u"数据统计"_s}});
        const QString oldHash = storedPassword(db(), u"01"_s, u"王芳"_s);

        const Users::Outcome changed =
            users().change(form(u"01"_s, u"王芳"_s, password, password, u"0"_s, rightsOf({&Rights::expense})));
        QVERIFY2(changed.status, qPrintable(changed.status.message()));
        // The stored row holds role 0 and only 支出管理, so unticked rights are cleared, not kept.
        QVERIFY(userTable(db()).contains(userLine(u"01"_s, u"王芳"_s, u"0"_s, {u"支出管理"_s})));
        // The hash stays the same exactly when no new password was typed.
        QCOMPARE(storedPassword(db(), u"01"_s, u"王芳"_s) == oldHash, password.isEmpty());
        QVERIFY(logsOn(u"01"_s, u"王芳"_s, worksAfter));
        if (!failsAfter.isEmpty())
            QVERIFY(!logsOn(u"01"_s, u"王芳"_s, failsAfter));
    }

    void changeRefusals_data()
    {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Users::Field>("field");
        QTest::newRow("passwords differ")
            << u"02"_s << u"李明"_s << u"a"_s << u"b"_s << Users::PasswordsDiffer << Users::Field::Passwords;
        // Typing only the confirmation counts as differing passwords, not as keeping the password.
        QTest::newRow("only the confirmation")
            << u"02"_s << u"李明"_s << QString() << u"b"_s << Users::PasswordsDiffer << Users::Field::Passwords;
        QTest::newRow("no such user") << u"02"_s << u"无此人"_s << QString() << QString() << Users::NotFound
                                      << Users::Field::None;
        // 李明 exists, but not in shop 01, so the change finds nobody to update.
        QTest::newRow("user of another shop")
            << u"01"_s << u"李明"_s << QString() << QString() << Users::NotFound << Users::Field::None;
    }
    void changeRefusals()
    {
        QFETCH(QString, shop);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(Users::Field, field);
        const QStringList before = userTable(db());
        // The hash is compared separately, in addition to the userTable snapshot.
        const QString hash = storedPassword(db(), u"02"_s, u"李明"_s);
        const Users::Outcome changed =
            users().change(form(shop, name, password, confirmation, u"2"_s, rightsOf({&Rights::income})));
        QCOMPARE(changed.status.message(), message);
        QCOMPARE(changed.field, field);
        QCOMPARE(userTable(db()), before);
        QCOMPARE(storedPassword(db(), u"02"_s, u"李明"_s), hash);
    }

    // The list offers no role "3" and a row without a role selects nothing: a change without a
    // chosen role keeps the stored one, so a password change never demotes an administrator.
    void changeWithoutRoleKeepsTheStoredRole_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        // Role 3, which the list does not offer, and role 2 survive a change without a chosen
        // role. An empty role stays empty and a null stays null (~).
        QTest::newRow("administrator 3") << QVariant(u"3"_s) << u"3"_s;
        QTest::newRow("system administrator 2") << QVariant(u"2"_s) << u"2"_s;
        QTest::newRow("empty") << QVariant(u""_s) << QString();
        QTest::newRow("null") << QVariant(QMetaType::fromType<QString>()) << u"~"_s;
    }
    void changeWithoutRoleKeepsTheStoredRole()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        addUserRow(db(), {.shop = u"02"_s, .name = u"管理员"_s, .role = stored, .granted = {u"用户授权"_s}});
        const Users::Outcome changed = users().change(
            form(u"02"_s, u"管理员"_s, u"new"_s, u"new"_s, QString(), rightsOf({&Rights::userGrant, &Rights::income})));
        QVERIFY2(changed.status, qPrintable(changed.status.message()));
        QVERIFY(userTable(db()).contains(userLine(u"02"_s, u"管理员"_s, shown, {u"收入管理"_s, u"用户授权"_s})));
        QString role;
        QVERIFY(logsOn(u"02"_s, u"管理员"_s, u"new"_s, &role));
        // A stored role that is null or empty logs on as 0.
        QCOMPARE(role, shown == u"~"_s || shown.isEmpty() ? u"0"_s : shown);
    }

    // The last user of all shops with role "2" or "3" and 用户授权 is neither deleted nor demoted.
    void lastAdministratorIsKept_data()
    {
        QTest::addColumn<QString>("otherRole"); // another user in shop 02 unless empty
        QTest::addColumn<bool>("otherGrants");
        QTest::addColumn<QString>("action"); // "delete" or the role of a change
        QTest::addColumn<bool>("grantAfter");
        QTest::addColumn<bool>("allowed");
        // With no other administrator, deleting admin, demoting it to 1 or 0, or taking 用户授权 away
        // is refused. That holds with or without a role chosen.
        QTest::newRow("delete the only one") << QString() << false << u"delete"_s << false << false;
        QTest::newRow("change to role 1") << QString() << false << u"1"_s << true << false;
        QTest::newRow("change to role 0") << QString() << false << u"0"_s << true << false;
        QTest::newRow("take 用户授权 away") << QString() << false << u"2"_s << false << false;
        QTest::newRow("no role chosen, 用户授权 away") << QString() << false << QString() << false << false;
        // Role 3 with 用户授权 still counts as an administrator, so the change is allowed; so is
        // keeping role 2 by choosing none.
        QTest::newRow("role 3 still grants") << QString() << false << u"3"_s << true << true;
        QTest::newRow("no role chosen keeps 2") << QString() << false << QString() << true << true;
        // A second user in shop 02 with role 2 or 3 and 用户授权 lets admin go.
        QTest::newRow("another administrator 3 elsewhere, delete") << u"3"_s << true << u"delete"_s << false << true;
        QTest::newRow("another administrator 2 elsewhere, demote") << u"2"_s << true << u"1"_s << true << true;
        // A second user lacking 用户授权, or having role 1, does not count, so admin stays protected.
        QTest::newRow("the other cannot grant") << u"2"_s << false << u"delete"_s << false << false;
        QTest::newRow("the other is a data operator") << u"1"_s << true << u"1"_s << true << false;
    }
    void lastAdministratorIsKept()
    {
        QFETCH(QString, otherRole);
        QFETCH(bool, otherGrants);
        QFETCH(QString, action);
        QFETCH(bool, grantAfter);
        QFETCH(bool, allowed);
        if (!otherRole.isEmpty()) {
            addUserRow(db(), {.shop = u"02"_s,
                              .name = u"副管理员"_s,
                              .role = otherRole,
                              .granted = otherGrants ? QStringList{u"用户授权"_s} : QStringList()});
        }
        const QStringList before = userTable(db());
        Status status;
        if (action == u"delete"_s) {
            // The caller is logged on as 李明, so the refusal comes from the last-administrator rule
            // and not from removing oneself.
            status = users().remove(Admin, {u"02"_s, u"李明"_s});
        } else {
            Rights rights;
            rights.userGrant = grantAfter;
            // Password boxes are left empty, so only role and rights change.
            status = users().change(form(Admin.shop, Admin.name, {}, {}, action, rights)).status;
        }
        if (allowed) {
            QVERIFY2(status, qPrintable(status.message()));
            // An allowed action must really change the table, not succeed without writing.
            QVERIFY(userTable(db()) != before);
        } else {
            QCOMPARE(status.message(), Users::LastAdministrator);
            QCOMPARE(userTable(db()), before);
        }
    }

    // The key is shop and name: a namesake in another shop stays, and is not the logged-on user.
    void removeDeletesTheUserOfTheShop()
    {
        addUserRow(db(), {.shop = u"01"_s, .name = u"王芳"_s});
        addUserRow(db(), {.shop = u"02"_s, .name = u"王芳"_s});
        addUserRow(db(), {.shop = u"02"_s, .name = u"O'Neil"_s});
        // The target is 王芳 of shop 02 while the logged-on user is 王芳 of shop 01; the removal is
        // allowed, so same name alone does not make the target the logged-on user.
        QVERIFY(users().remove({u"02"_s, u"王芳"_s}, {u"01"_s, u"王芳"_s}));
        QVERIFY(users().remove({u"02"_s, u"O'Neil"_s}, Admin));
        QCOMPARE(userTable(db()),
                 (AdminRow + QStringList{u"01|王芳|0|~|~|~|~|~|~|~|~|~|~"_s, u"02|李明|1|~|~|~|~|~|~|~|~|~|~"_s}));
    }

    void removeRefusals_data()
    {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Users may not remove themselves: the target equals the logged-on pair.
        QTest::newRow("the logged-on user") << u"02"_s << u"李明"_s << Users::LoggedOnUser;
        QTest::newRow("no such user") << u"01"_s << u"无此人"_s << Users::NotFound;
        QTest::newRow("user of another shop") << u"01"_s << u"李明"_s << Users::NotFound;
        // An empty name matches no user and is reported as NotFound.
        QTest::newRow("no name") << u"01"_s << QString() << Users::NotFound;
    }
    void removeRefusals()
    {
        QFETCH(QString, shop);
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QStringList before = userTable(db());
        const Status removed = users().remove({shop, name}, {u"02"_s, u"李明"_s});
        QCOMPARE(removed.message(), message);
        QCOMPARE(userTable(db()), before);
    }

    // A statement the database refuses leaves every user as it was.
    void aDatabaseFailureChangesNothing_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("add") << u"insert"_s;
        QTest::newRow("change") << u"update"_s;
        QTest::newRow("delete") << u"delete"_s;
    }
    void aDatabaseFailureChangesNothing()
    {
        QFETCH(QString, event);
        // The trigger fails every statement of that event, whatever row it touches.
        refuseWrites(event);
        const QStringList before = userTable(db());
        Status status;
        // Each branch makes one statement of the refused kind: add inserts, changing 李明's role and
        // password updates, and remove deletes.
        if (event == u"insert"_s)
            status = users().add(form(u"01"_s, u"新人"_s, u"pw"_s, u"pw"_s, u"1"_s)).status;
        else if (event == u"update"_s)
            status = users().change(form(u"02"_s, u"李明"_s, u"pw"_s, u"pw"_s, u"0"_s)).status;
        else
            status = users().remove({u"02"_s, u"李明"_s}, Admin);
        QCOMPARE(status.message(), DataProcessingError);
        QCOMPARE(status.error().kind, ErrorKind::Database);
        QCOMPARE(userTable(db()), before);
    }
};

QTEST_GUILESS_MAIN(TestUsers)
#include "tst_users.moc"
