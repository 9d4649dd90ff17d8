/*
 * logon() looks the user up by shop and name, checks the password against the stored value, and
 * replaces a plain-text match by its hash. It then maps the row's role and rights columns into a
 * User. applyLogon copies that User, shop and name into the run state and marks the logon done.
 */
#include "Logon.h"

#include "PasswordHash.h"
#include "Rights.h"
#include "data/Failure.h"
#include "data/Log.h"
#include "data/Query.h"
#include "data/RowEditor.h"

using namespace Qt::StringLiterals;

Result<LogonService::User> LogonService::logon(const QString &shopId, const QString &userName, const QString &password)
{
    Query query(m_db, u"select * from userbiao where 门店编号 = :shop and 用户名 = :name"_s);
    query.bind(u"shop"_s, shopId).bind(u"name"_s, userName);
    // A query failure is a database failure, kept apart from wrong credentials.
    if (!query.exec())
        return databaseFailure(query.errorText());
    // A user row without a stored password (NULL) never matches, not even an empty password.
    if (!query.first() || query.isNull(u"密码"_s) || !PasswordHash::verify(password, query.text(u"密码"_s)))
        return Error{u"用户名或密码错误，请重新填写登陆信息。"_s, u"no such user or wrong password"_s};

    // verify has just accepted the stored text, so text that is not a hash was the plain password
    // and gets hashed.
    if (!PasswordHash::isHash(query.text(u"密码"_s))) {
        const QString hashed = PasswordHash::hash(password);
        const Status rehashed = hashed.isEmpty()
            ? Status(Error{QString(), u"hashing failed"_s})
            : RowEditor::edit(m_db, u"userbiao"_s, {{u"门店编号"_s, shopId}, {u"用户名"_s, userName}})
                  .set(u"密码"_s, hashed)
                  .post();
        // The user still logs on; the next logon tries again.
        if (!rehashed)
            qCWarning(lcApp) << "could not rehash the password of" << userName << rehashed.error().detail;
    }

    User user;
    // An empty 权限 becomes role "0".
    user.role = query.text(u"权限"_s).isEmpty() ? u"0"_s : query.text(u"权限"_s);
    // Each right is read from its column of the same row.
    user.rights = Rights::fromColumns([&](const QString &column) { return query.text(column); });
    return user;
}

void applyLogon(RunState &state, const LogonService::User &user, const QString &shopId, const QString &userName)
{
    state.userRole = user.role;
    state.rights = user.rights;
    state.logonOk = true;
    state.shopId = shopId;
    state.userName = userName;
}
