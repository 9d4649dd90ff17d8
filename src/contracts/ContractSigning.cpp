/*
 * Records and reads the signed state of contracts in hetongbiao, one column per kind, with the
 * column chosen from ContractKinds by code.
 */
#include "ContractSigning.h"

#include "ContractKinds.h"

#include "data/Failure.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"

using namespace Qt::StringLiterals;

namespace ContractSigning {

Status markSigned(TDataModule1 &db, qint64 orderNo, const QString &kindCode)
{
    const ContractKind *kind = ContractKinds::byCode(kindCode);
    if (!kind)
        return loggedError(ErrorKind::Refused, u"未知的合同类别，无法标记为已签。"_s, u"kind code: "_s + kindCode);
    // The column comes from the fixed list of kinds, never from input.
    Query update(db, u"update hetongbiao set "_s + kind->column + u" = :state where 定单号 = :orderNo"_s);
    // Column names cannot be bound as parameters, which is why only the state and the order number
    // are bound.
    update.bind(u"state"_s, ContractState::Signed).bind(u"orderNo"_s, orderNo);
    if (!update.exec())
        return databaseFailure(update.errorText());
    // Zero affected rows means there is no hetongbiao row for the order, and this is reported as
    // refused instead of success.
    if (update.rowsAffected() <= 0)
        return loggedError(ErrorKind::Refused, u"定单%1没有合同记录，无法标记为已签。"_s.arg(orderNo),
                           u"hetongbiao has no row for order %1"_s.arg(orderNo));
    return {};
}

Result<QStringList> signedKinds(TDataModule1 &db, qint64 orderNo)
{
    Query select(db, u"select * from hetongbiao where 定单号 = :orderNo"_s);
    select.bind(u"orderNo"_s, orderNo);
    if (!select.exec())
        return databaseFailure(select.errorText());
    QStringList codes;
    // No row yields an empty list, not an error.
    if (!select.first())
        return codes;
    // Iterating all() keeps the codes in code order.
    for (const ContractKind &kind : ContractKinds::all()) {
        if (select.text(kind.column) == ContractState::Signed)
            codes.append(kind.code);
    }
    return codes;
}

} // namespace ContractSigning
