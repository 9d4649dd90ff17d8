/*
 * Maintains the logon table userbiao for the user window. openList and userAt feed the grid, and
 * shopNumbers fills the shop choice. add, remove and change each open a write transaction, take
 * the userbiao check lock through lockUsers, read what they depend on (a name in use, the stored
 * role, how many administrators can grant rights), then write with RowEditor or a delete and
 * commit. Passwords pass through PasswordHash before storing, and the ten right columns are
 * written from the Rights flags through the single RightColumns table.
 */
#include "Users.h"

#include "app/PasswordHash.h"
#include "data/Failure.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/SharedDataset.h"
#include "data/SqlDialect.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"

#include <utility>

using namespace Qt::StringLiterals;

const QString Users::NameMissing = u"请输入用户名！"_s;
const QString Users::ShopMissing = u"请选择门店编号！"_s;
const QString Users::NameTaken = u"此用户名已经存在，请另选！"_s;
const QString Users::PasswordsDiffer = u"密码与确认密码不一致，请重新输入！"_s;
const QString Users::PasswordMissing = u"请输入密码！"_s;
const QString Users::HashFailed = u"无法生成密码的散列值，请重试。"_s;
const QString Users::NotFound = u"没有找到该门店的这个用户，请在列表中点选要操作的用户！"_s;
const QString Users::LoggedOnUser = u"不能删除当前登录的用户！"_s;
const QString Users::LastAdministrator = u"不能删除或降低最后一个系统管理员的权限，否则将无人能够管理用户！"_s;
const QString Users::Added = u"恭喜您，注册成功，可以凭该用户名密码登陆系统！"_s;
const QString Users::Deleted = u"删除系统用户成功"_s;
const QString Users::Changed = u"用户权限修改完成，下一次登陆ERP系统后权限生效。"_s;

namespace {

// Only this exact text is read back as a granted right, both in read() and in the administrator
// count.
const QString Granted = u"是"_s;
const QString UserGrantColumn = u"用户授权"_s;

// Each right column with its flag.
const std::pair<QString, bool Rights::*> RightColumns[] = {
    {u"收入管理"_s, &Rights::income},      {u"支出管理"_s, &Rights::expense}, {u"数据统计"_s, &Rights::statistics},
    {UserGrantColumn, &Rights::userGrant}, {u"备份数据"_s, &Rights::backup},  {u"预定管理"_s, &Rights::reservation},
    {u"合同管理"_s, &Rights::contract},    {u"数据上传"_s, &Rights::upload},  {u"信息录入"_s, &Rights::infoEntry},
    {u"分店设置"_s, &Rights::branchSetup},
};

// "是" for a granted right, an empty text (never null) otherwise.
void setRights(RowEditor &row, const Rights &rights)
{
    // Every right column is written on each add and change, so an unticked right replaces an
    // earlier "是" with an empty text.
    for (const auto &[column, flag] : RightColumns)
        row.set(column, rights.*flag ? Granted : u""_s);
}

// Every write to userbiao takes this one lock first, so the checks it reads (a name in use, the
// administrators left) stay true until it commits.
Status lockUsers(TDataModule1 &db) { return lockChecked(db, {SqlDialect::checkLockKey(u"userbiao"_s, {})}); }

// An input refusal uses the same text as message and detail, plus the field the window should
// clear and focus.
Users::Outcome refused(const QString &message, Users::Field field = Users::Field::None)
{
    return {Error{message, message, ErrorKind::Input}, field};
}

} // namespace

Users::Users(TDataModule1 &db)
    : m_db(db)
{
}

bool Users::grantsRights(const QString &role, bool userGrant)
{
    // Both parts are needed: role "2" without 用户授权 does not count, nor does 用户授权 with role "1".
    return userGrant && (role == u"2"_s || role == u"3"_s);
}

SharedDataset *Users::listDataset() { return m_db.dataset(u"qryuserset"_s); }

Status Users::openList()
{
    SharedDataset *list = listDataset();
    // The selected columns come from Rights::columns(); the password column is never selected.
    if (!list->open(u"select 用户名, 门店编号, 权限, "_s + Rights::columns().join(u", "_s)
                    + u" from userbiao order by 门店编号, 用户名"_s))
        return databaseFailure(list->errorText());
    return {};
}

Result<QStringList> Users::shopNumbers()
{
    Query shops(m_db, u"select 门店编号 from fendianbiao order by 门店编号"_s);
    if (!shops.exec())
        return databaseFailure(shops.errorText());
    QStringList numbers;
    for (shops.first(); !shops.eof(); shops.next())
        numbers << shops.text(u"门店编号"_s);
    return numbers;
}

UserForm Users::userAt(int row)
{
    const SharedDataset *list = listDataset();
    const auto text = [&](const QString &column) { return Query::textOf(list->value(row, column)); };
    UserForm user;
    // A row outside the list gives an empty form; the text lambda above is only called after this
    // check.
    if (!list->hasRow(row))
        return user;
    user.shop = text(u"门店编号"_s);
    user.name = text(u"用户名"_s);
    user.role = text(u"权限"_s);
    // Rights::fromColumns reads each right column by name through the same lambda.
    user.rights = Rights::fromColumns(text);
    return user;
}

Result<Users::Stored> Users::read(const UserKey &user)
{
    Query stored(m_db, u"select 权限, 用户授权 from userbiao where 门店编号 = :shop and 用户名 = :name"_s);
    stored.bind(u"shop"_s, user.shop).bind(u"name"_s, user.name);
    if (!stored.exec())
        return databaseFailure(stored.errorText());
    // No matching row is NotFound; the error carries no ErrorKind, unlike the input refusals.
    if (!stored.first())
        return Error{NotFound, u"no user "_s + user.name + u" in shop "_s + user.shop};
    // 用户授权 counts as granted only when it is exactly "是".
    return Stored{stored.text(u"权限"_s), stored.text(UserGrantColumn) == Granted};
}

Status Users::keepsAnAdministrator(const Stored &user)
{
    // A user who cannot grant rights never blocks. For one who can, the count includes that user:
    // with n = 1 they are the last and are refused, while n = 2 still leaves one.
    if (!grantsRights(user.role, user.userGrant))
        return {};
    Query admins(m_db, u"select count(*) as n from userbiao where 权限 in ('2', '3') and 用户授权 = :granted"_s);
    admins.bind(u"granted"_s, Granted);
    if (!admins.exec() || !admins.first())
        return databaseFailure(admins.errorText());
    if (admins.integer(u"n"_s) <= 1)
        return Error{LastAdministrator, u"last administrator who can grant rights"_s};
    return {};
}

Users::Outcome Users::add(const UserForm &user)
{
    // Name and shop are checked before any transaction; blanks count as empty, yet the name is
    // stored untrimmed.
    if (user.name.trimmed().isEmpty())
        return refused(NameMissing, Field::Name);
    if (user.shop.trimmed().isEmpty())
        return refused(ShopMissing);

    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.isActive())
        return {databaseFailure(tx.errorText())};
    // The lock is taken before the name count is read, so a second workstation adding the same
    // name waits until this commit.
    if (Status held = lockUsers(m_db); !held)
        return {std::move(held)};
    // A name belongs to one user in all shops.
    Query taken(m_db, u"select count(*) as n from userbiao where 用户名 = :name"_s);
    taken.bind(u"name"_s, user.name);
    if (!taken.exec() || !taken.first())
        return {databaseFailure(taken.errorText())};
    if (taken.integer(u"n"_s) > 0)
        return refused(NameTaken, Field::Name);
    // Password checks come after the name check. Mismatch is tested before emptiness, so two empty
    // boxes pass the first test and fail as PasswordMissing, while one filled box fails as
    // PasswordsDiffer.
    if (user.password != user.confirmation)
        return refused(PasswordsDiffer, Field::Passwords);
    if (user.password.isEmpty())
        return refused(PasswordMissing, Field::Passwords);

    // An empty hash is taken as a failed hash and nothing is written.
    const QString hash = PasswordHash::hash(user.password);
    if (hash.isEmpty())
        return {Error{HashFailed, u"password hashing failed"_s}};
    RowEditor row = RowEditor::append(m_db, u"userbiao"_s);
    // No role chosen is stored as an empty text (read as "0"), never as null.
    const QString role = user.role.isEmpty() ? u""_s : user.role;
    row.set(u"用户名"_s, user.name).set(u"密码"_s, hash).set(u"权限"_s, role).set(u"门店编号"_s, user.shop);
    setRights(row, user.rights);
    if (Status posted = row.post(); !posted)
        return {std::move(posted)};
    if (!tx.commit())
        return {databaseFailure(tx.errorText())};
    return {};
}

Status Users::remove(const UserKey &user, const UserKey &loggedOn)
{
    // Refused before any database work; both shop and name must match the logged-on key.
    if (user == loggedOn)
        return Error{LoggedOnUser, u"the logged-on user"_s};

    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.isActive())
        return databaseFailure(tx.errorText());
    if (Status held = lockUsers(m_db); !held)
        return held;
    // Read under the lock, so the role and the administrator count cannot change before the delete
    // commits.
    const Result<Stored> stored = read(user);
    if (!stored)
        return stored.error();
    if (Status kept = keepsAnAdministrator(*stored); !kept)
        return kept;

    Query removal(m_db, u"delete from userbiao where 门店编号 = :shop and 用户名 = :name"_s);
    removal.bind(u"shop"_s, user.shop).bind(u"name"_s, user.name);
    if (!removal.exec())
        return databaseFailure(removal.errorText());
    // Deleting nothing after a successful read is still reported as NotFound.
    if (removal.rowsAffected() < 1)
        return Error{NotFound, u"nothing deleted"_s};
    if (!tx.commit())
        return databaseFailure(tx.errorText());
    return {};
}

Users::Outcome Users::change(const UserForm &user)
{
    // A mismatch is refused before hashing. Two empty boxes pass and leave hash empty, which later
    // keeps the stored password.
    if (user.password != user.confirmation)
        return refused(PasswordsDiffer, Field::Passwords);

    QString hash;
    if (!user.password.isEmpty()) {
        hash = PasswordHash::hash(user.password);
        if (hash.isEmpty())
            return {Error{HashFailed, u"password hashing failed"_s}};
    }

    Transaction tx(m_db, Transaction::Mode::Write);
    if (!tx.isActive())
        return {databaseFailure(tx.errorText())};
    if (Status held = lockUsers(m_db); !held)
        return {std::move(held)};
    const UserKey key{user.shop, user.name};
    const Result<Stored> stored = read(key);
    if (!stored)
        return {stored.error()};
    // A row shown without a role in the list (role "3", or none) keeps its role.
    const QString role = user.role.isEmpty() ? stored->role : user.role;
    // Only a change that leaves the user unable to grant rights consults the count, and
    // keepsAnAdministrator judges the stored values. For example, a stored role "2" with 用户授权
    // changed to role "1" is refused when the count is 1; a user who could not grant rights before
    // is never blocked.
    if (!grantsRights(role, user.rights.userGrant)) {
        if (Status kept = keepsAnAdministrator(*stored); !kept)
            return {std::move(kept)};
    }

    // The row is found by shop and name, and neither key column is rewritten.
    RowEditor row = RowEditor::edit(m_db, u"userbiao"_s, {{u"门店编号"_s, key.shop}, {u"用户名"_s, key.name}});
    if (!hash.isEmpty())
        row.set(u"密码"_s, hash);
    // An empty role leaves the stored 权限 column as it is.
    if (!user.role.isEmpty())
        row.set(u"权限"_s, user.role);
    setRights(row, user.rights);
    if (Status posted = row.post(); !posted)
        return {std::move(posted)};
    if (!tx.commit())
        return {databaseFailure(tx.errorText())};
    return {};
}
