/*
 * Appends the two rows an order gets when it becomes effective: first its deposit payment in
 * huankuanbiao, then its contract-state row in hetongbiao.
 */
#include "EffectiveOrderRows.h"

#include "data/OrderVocabulary.h"
#include "data/RowEditor.h"

using namespace Qt::StringLiterals;

Status writeEffectiveOrderRows(TDataModule1 &db, const DepositPayment &payment)
{
    const Status paid = RowEditor::append(db, u"huankuanbiao"_s)
                            .set(u"定单号"_s, payment.orderNo)
                            .set(u"新郎"_s, payment.groom)
                            .set(u"新娘"_s, payment.bride)
                            .set(u"婚礼日期"_s, payment.weddingDate)
                            .set(u"收款日期"_s, payment.received)
                            .set(u"签单金额"_s, payment.signedAmount.sqlValue())
                            .set(u"交款类型"_s, PaymentKind::Deposit)
                            .set(u"交款金额"_s, payment.deposit.sqlValue())
                            .set(u"门店编号"_s, payment.shopId)
                            .set(u"状态"_s, PaymentState::Open)
                            .post();
    // A failed payment row stops here, so no contract row is written without its payment.
    if (!paid)
        return paid;

    RowEditor contracts = RowEditor::append(db, u"hetongbiao"_s);
    contracts.set(u"定单号"_s, payment.orderNo);
    // Every column named in ContractState::Columns starts as unsigned, so adding a column there
    // adds it to every new contract row.
    for (const QString &column : ContractState::Columns)
        contracts.set(column, ContractState::Unsigned);
    return contracts.post();
}
