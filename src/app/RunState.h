#pragma once

#include "Rights.h"

#include <QString>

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
