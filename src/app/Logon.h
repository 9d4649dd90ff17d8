#pragma once

#include "RunState.h"
#include "data/Result.h"

class TDataModule1;

// Checking a user's shop, name and password against userbiao.
class LogonService {
public:
    struct User {
        QString role; // 权限, "0" when empty
        Rights rights;
    };

    explicit LogonService(TDataModule1 &db) : m_db(db) {}

    // The texts are compared as typed, trailing blanks included. A password still stored as plain
    // text is replaced by its hash on the spot when it matches.
    Result<User> logon(const QString &shopId, const QString &userName, const QString &password);

private:
    TDataModule1 &m_db;
};

// What the logon leaves in the run state: role, role flags, rights, shop and user.
void applyLogon(RunState &state, const LogonService::User &user, const QString &shopId, const QString &userName);
