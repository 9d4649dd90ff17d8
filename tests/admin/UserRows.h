#pragma once

#include "DbRows.h"

#include "app/PasswordHash.h"
#include "app/Rights.h"
#include "data/RowEditor.h"

#include <QHash>
#include <QStringList>

// A user a test writes before it acts. Rights not granted stay null, as in an old table.
struct UserRow {
    QString shop;
    QString name;
    QString password = u"secret"_s;
    QVariant role = u"0"_s;
    QStringList granted = {}; // right columns holding "是"
};

// Hashing takes a tenth of a second; each password is hashed once per run.
inline QString hashOf(const QString &password)
{
    static QHash<QString, QString> hashes;
    auto found = hashes.find(password);
    if (found == hashes.end())
        found = hashes.insert(password, PasswordHash::hash(password));
    return *found;
}

inline void addUserRow(TDataModule1 &db, const UserRow &user)
{
    RowEditor row = RowEditor::append(db, u"userbiao"_s);
    row.set(u"门店编号"_s, user.shop).set(u"用户名"_s, user.name).set(u"密码"_s, hashOf(user.password));
    row.set(u"权限"_s, user.role);
    for (const QString &right : user.granted)
        row.set(right, u"是"_s);
    if (!row.post())
        qFatal("cannot add user %s", qPrintable(user.name));
}

// Every user by shop and name as "shop|name|role|rights", the ten rights in table order, a null
// written as "~", so an empty text and a null differ.
inline QStringList userTable(TDataModule1 &db)
{
    QStringList lines;
    for (const QSqlRecord &record : records(db, u"select * from userbiao order by 门店编号, 用户名"_s)) {
        QStringList cells;
        for (const QString &column : QStringList{u"门店编号"_s, u"用户名"_s, u"权限"_s} + Rights::columns())
            cells << (record.isNull(column) ? u"~"_s : Query::textOf(record.value(column)));
        lines << cells.join(u'|');
    }
    return lines;
}

// The stored password of a user.
inline QString storedPassword(TDataModule1 &db, const QString &shop, const QString &name)
{
    return value(db, u"select 密码 from userbiao where 门店编号 = :shop and 用户名 = :name"_s,
                 {{u"shop"_s, shop}, {u"name"_s, name}});
}

// A user as userTable() writes it, the right columns in `granted` holding "是" and every other
// right an empty text.
inline QString userLine(const QString &shop, const QString &name, const QString &role, const QStringList &granted = {})
{
    QStringList cells{shop, name, role};
    for (const QString &column : Rights::columns())
        cells << (granted.contains(column) ? u"是"_s : QString());
    return cells.join(u'|');
}
