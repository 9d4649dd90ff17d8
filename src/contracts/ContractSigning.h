#pragma once

#include "data/Result.h"

#include <QStringList>

class TDataModule1;

// The signed state of an order's contracts, one hetongbiao column per contract kind.
namespace ContractSigning {

// Marks the kind with that code signed ("已签") for the order. Pressing print again changes
// nothing further. An unknown kind or an order without a contract row is refused with a message
// rather than reported as done.
Status markSigned(TDataModule1 &db, qint64 orderNo, const QString &kindCode);

// The codes of the order's signed kinds, in code order; none when the order has no contract row.
Result<QStringList> signedKinds(TDataModule1 &db, qint64 orderNo);

} // namespace ContractSigning
