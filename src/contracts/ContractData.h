#pragma once

#include "ContractKinds.h"
#include "DocxFiller.h"

#include "data/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Clock;
class TDataModule1;

// The values a contract of an effective order is filled with: for each placeholder of the kind,
// in the kind's order, the text that replaces it. Header values (dates, addresses, amounts of the
// order) come only from an effective order; a missing or no longer effective order leaves them
// empty (texts) or 0 (amounts), while the service-line values come from whatever lines carry the
// order number. Amounts are written in the general number format, counts and the attachments'
// fees as whole numbers (halves to even). Date parts have no leading zeros; the contract date is
// the clock's today.
namespace ContractData {

using Values = DocxFiller::Values;

Result<Values> values(TDataModule1 &db, const ContractKind &kind, qint64 orderNo, const Clock &clock);

// What the one-shot ceremony contract takes from the processing window besides the order.
struct Couple {
    QString groom{};      // 新郎
    QString bride{};      // 新娘
    QString groomPhone{}; // 新郎电话
    QString newHome{};    // 新房地址
};

// The one-shot ceremony contract: the ceremony contract's values for any order state, with video
// and photography together as the image fee, followed by the company's name, address and contact
// (each as wide as 40 half-width characters) and the couple's texts.
Result<Values> ceremonyValues(TDataModule1 &db, qint64 orderNo, const Couple &couple, const Clock &clock);

// The wedding date of the order, whatever its state; an invalid date when there is no such order.
Result<QDate> weddingDate(TDataModule1 &db, qint64 orderNo);

// A text cut or padded with spaces to `width` columns, a full-width character taking two.
QString fixedWidth(const QString &text, int width);

} // namespace ContractData
