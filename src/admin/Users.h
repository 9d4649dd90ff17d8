#pragma once

#include "app/Rights.h"
#include "data/Result.h"

#include <QString>
#include <QStringList>

class SharedDataset;
class TDataModule1;

// A user as the user window reads and edits it.
struct UserForm {
    QString shop;         // 门店编号
    QString name;         // 用户名, stored exactly as typed, as the logon compares it
    QString password;     // 密码 as typed; never read back from the table
    QString confirmation; // 确认密码
    QString role;         // 权限; empty when none is chosen
    Rights rights;
};

// A user's key: shop and name.
struct UserKey {
    QString shop;
    QString name;
    friend bool operator==(const UserKey &, const UserKey &) = default;
};

// Logon accounts and their rights (userbiao). Passwords are stored as hashes and never listed.
// Every write runs in one transaction that also holds the checks it depends on, so two
// workstations never both add the same name or both demote one of the last two administrators.
class Users {
public:
    static const QString NameMissing;
    static const QString ShopMissing;
    static const QString NameTaken;
    static const QString PasswordsDiffer;
    static const QString PasswordMissing;
    static const QString HashFailed;
    static const QString NotFound;
    static const QString LoggedOnUser;
    static const QString LastAdministrator;
    static const QString Added;
    static const QString Deleted;
    static const QString Changed;

    // The field a refusal is about: the window clears it and puts the focus there.
    enum class Field { None, Name, Passwords };
    struct Outcome {
        Status status;
        Field field = Field::None;
    };

    explicit Users(TDataModule1 &db);

    // The user window's grid: every user of every shop by shop and name, without the password.
    SharedDataset *listDataset();
    Status openList();
    // The shop numbers of fendianbiao, ascending.
    Result<QStringList> shopNumbers();
    // The user of a row of the list; the password fields stay empty.
    UserForm userAt(int row);

    // Adds a user to a shop. The name must be new in every shop, the password typed twice alike;
    // unticked rights are stored as empty texts.
    Outcome add(const UserForm &user);
    // Deletes the user `user`. Not the user logged on at this workstation, and not the last
    // administrator who can grant rights.
    Status remove(const UserKey &user, const UserKey &loggedOn);
    // Changes role and rights of the user (shop and name) and, when a password is typed, the
    // password. Without a chosen role the stored one stays, and with both password boxes empty
    // the stored password stays. The last administrator who can grant rights keeps role and
    // 用户授权.
    Outcome change(const UserForm &user);

    // An administrator who can grant rights: role "2" or "3" with 用户授权.
    static bool grantsRights(const QString &role, bool userGrant);

private:
    struct Stored {
        QString role;
        bool userGrant = false;
    };
    // The stored role and 用户授权 of a user; NotFound when there is none.
    Result<Stored> read(const UserKey &user);
    // Refused when `user` is the only administrator who can grant rights.
    Status keepsAnAdministrator(const Stored &user);

    TDataModule1 &m_db;
};
