#pragma once

#include "data/Money.h"
#include "data/Result.h"

#include <QDate>
#include <QString>

class TDataModule1;

// What an order carries into the rows it gets when it becomes effective.
struct DepositPayment {
    qint64 orderNo = 0;
    QString groom;
    QString bride;
    QDate weddingDate;
    Money signedAmount;
    Money deposit;
    QString shopId;
    QDate received;
};

// The rows an order gets when it becomes effective, from order entry or from the reservation
// window alike: its first payment (交款类型 "定金", 状态 "未结款") and its contract-state row with
// the six contracts "未签". Runs inside the caller's transaction; the error carries the detail.
Status writeEffectiveOrderRows(TDataModule1 &db, const DepositPayment &payment);
