#include "EffectiveOrderRows.h"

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
                            .set(u"签单金额"_s, payment.signedAmount)
                            .set(u"交款类型"_s, u"定金"_s)
                            .set(u"交款金额"_s, payment.deposit)
                            .set(u"门店编号"_s, payment.shopId)
                            .set(u"状态"_s, u"未结款"_s)
                            .post();
    if (!paid)
        return paid;

    RowEditor contracts = RowEditor::append(db, u"hetongbiao"_s);
    contracts.set(u"定单号"_s, payment.orderNo);
    for (const QString &column : {u"化妆合同"_s, u"摄像合同"_s, u"摄影合同"_s, u"婚车合同"_s, u"其他合同"_s, u"婚庆合同"_s})
        contracts.set(column, u"未签"_s);
    return contracts.post();
}
