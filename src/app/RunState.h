#pragma once

#include <QString>

// The ten rights of a user, one per right column of userbiao.
struct Rights {
    bool income = false;      // 收入管理
    bool expense = false;     // 支出管理
    bool statistics = false;  // 数据统计
    bool userGrant = false;   // 用户授权
    bool backup = false;      // 备份数据
    bool reservation = false; // 预定管理
    bool contract = false;    // 合同管理
    bool upload = false;      // 数据上传
    bool infoEntry = false;   // 信息录入
    bool branchSetup = false; // 分店设置
};

// Values set at start-up and logon and read by every window. One instance lives in the program
// and is handed to the windows that need it; tests make their own.
struct RunState {
    QString appFolder; // ends with "/"; every configuration file and data folder is relative to it
    QString dbPath;    // mediaset.ini [mediafolder] dbpath as read at start
    QString skinName = QStringLiteral("1");
    QString shopId;
    QString userName;
    QString userRole; // "0" ordinary, "1" data operator, "2" system administrator, "3" administrator
    QString serverIpText;
    QString serverPortText;
    bool startupDone = false;
    bool exitRequested = false;
    bool logonOk = false;
    bool isAdmin = false;
    bool isOperator = false;
    bool isOrdinary = false;
    Rights rights;
    QString selectedOrderNo = QStringLiteral("0");

    QString path(const QString &relative) const { return appFolder + relative; }
};
