/*
 * Sets up a new database and its first user. initialise validates the input, opens the database
 * with creation and migration, then calls addFirstAdministrator. addFirstAdministrator inserts an
 * administrator holding every right, plus the shop's row, inside one write transaction, after
 * checking that no user exists. When initialise made a SQLite file itself and any step fails, that
 * file and its side files are deleted.
 */
#include "DatabaseSetup.h"

#include "app/PasswordHash.h"
#include "data/Failure.h"
#include "data/Log.h"
#include "data/Query.h"
#include "data/RowEditor.h"
#include "data/TDataModule1.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace DatabaseSetup {

const QStringList &rightColumns()
{
    // The order must match userbiao's right columns; addFirstAdministrator sets each of them to
    // "是" for the first administrator.
    static const QStringList columns = {u"收入管理"_s, u"支出管理"_s, u"数据统计"_s, u"用户授权"_s, u"备份数据"_s,
                                        u"预定管理"_s, u"合同管理"_s, u"数据上传"_s, u"信息录入"_s, u"分店设置"_s};
    return columns;
}

Status addFirstAdministrator(TDataModule1 &db, const FirstAdministrator &admin)
{
    // Name and shop are trimmed before they are checked and stored. The password is used exactly
    // as typed, so spaces in it count.
    const QString name = admin.name.trimmed();
    const QString shop = admin.shop.trimmed();
    if (name.isEmpty())
        return Error{u"管理员的用户名不能为空。"_s, u"empty user name"_s};
    if (shop.isEmpty())
        return Error{u"门店编号不能为空。"_s, u"empty shop"_s};
    if (admin.password.isEmpty())
        return Error{u"管理员的密码不能为空。"_s, u"empty password"_s};

    Transaction tx(db, Transaction::Mode::Write);
    if (!tx.isActive())
        return databaseFailure(tx.errorText());
    Query users(db, u"select count(*) as n from userbiao"_s);
    if (!users.exec() || !users.first())
        return databaseFailure(users.errorText());
    // The count is taken inside the write transaction before anything is written, so a database
    // that has users is refused with no change.
    if (users.integer(u"n"_s) > 0)
        return Error{u"数据库中已经有用户，没有添加管理员，数据库未作改动：%1"_s.arg(db.location().displayName()),
                     u"users present"_s};

    const QString hash = PasswordHash::hash(admin.password);
    // An empty result from PasswordHash::hash is taken as a failed hash; nothing is stored.
    if (hash.isEmpty())
        return Error{u"无法生成密码的散列值，请重试。"_s, u"password hashing failed"_s};
    RowEditor user = RowEditor::append(db, u"userbiao"_s);
    user.set(u"用户名"_s, name).set(u"密码"_s, hash).set(u"门店编号"_s, shop).set(u"权限"_s, u"2"_s);
    for (const QString &right : rightColumns())
        user.set(right, u"是"_s);
    if (Status status = user.post(); !status)
        return status;

    Query shops(db, u"select count(*) as n from fendianbiao where 门店编号 = :shop"_s);
    shops.bind(u"shop"_s, shop);
    if (!shops.exec() || !shops.first())
        return databaseFailure(shops.errorText());
    // The shop row is added only when no row with that 门店编号 exists, so a second one is never
    // created.
    if (shops.integer(u"n"_s) == 0) {
        if (Status status = RowEditor::append(db, u"fendianbiao"_s).set(u"门店编号"_s, shop).post(); !status)
            return status;
    }
    if (!tx.commit())
        return databaseFailure(tx.errorText());
    return {};
}

Status initialise(const DatabaseLocation &location, const FirstAdministrator &admin)
{
    // The same check is made here so an empty password is refused before any folder or file is
    // created.
    if (admin.password.isEmpty())
        return Error{u"管理员的密码不能为空。"_s, u"empty password"_s};
    if (!location.isValid())
        return Error{u"没有给出数据库的位置。"_s, u"no location"_s};

    bool created = false;
    // Only a SQLite file that does not exist yet counts as created, and only such a file is
    // removed on failure.
    if (location.kind == DatabaseLocation::Kind::SqliteFile && !QFileInfo::exists(location.filePath)) {
        const QFileInfo info(location.filePath);
        if (!QDir().mkpath(info.absolutePath()))
            return Error{u"无法建立文件夹：%1"_s.arg(QDir::toNativeSeparators(info.absolutePath())), u"mkpath"_s};
        created = true;
    }

    Status status;
    {
        // The module lives in this block so it is closed and destroyed before the files are
        // removed below.
        TDataModule1 db;
        status = db.open(location, {.createIfMissing = true, .migrate = true});
        if (status)
            status = addFirstAdministrator(db, admin);
        db.close();
    }
    if (!status && created) {
        // A half-made file would later read as a database without users.
        for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s})
            QFile::remove(location.filePath + suffix);
    }
    if (!status)
        qCWarning(lcData) << "database setup failed:" << location.displayName() << status.error().detail;
    return status;
}

} // namespace DatabaseSetup
