/*
 * Holds the fixed table of contract kinds, built once on first use and never changed afterwards,
 * together with a lookup by code. Each kind's placeholder list is assembled from shared pieces, so
 * the service date, hour, remark and contract date markers are spelled the same in every kind.
 * Pointers returned by byCode point into the static list and stay valid for the program's
 * lifetime. The generation, signing and template code all read kinds from here rather than keeping
 * their own copies.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The six contracts an effective order can receive: the ceremony contract and its four
// attachments (make-up, video and photography share attachment three). Each kind names the
// button that produces it, the hetongbiao column that records whether it was signed, the
// template it is filled from and the suffix of the filled file, and lists its placeholders in
// the order their values are computed.
struct ContractKind {
    // Unique across the six kinds; byCode and the signed-kinds list both rely on that.
    QString code;             // "1" .. "6", handed to the preview window
    QString button;           // object name of the generate button
    // Interpolated into SQL by ContractSigning, so it must name a real hetongbiao column.
    QString column;           // hetongbiao column holding "未签" / "已签"
    // Also the title of the packaged template and, through outputSuffix, part of every generated
    // file name. 摄像 and 摄影 differ here, which keeps their files apart although both are attachment
    // three.
    QString templateBaseName; // file name in template/ without ".docx"
    // Positional: a kind's values are produced in this order, so inserting or moving a marker here
    // without changing the value computation shifts every later value into the wrong place.
    QStringList placeholders;

    QString templateFileName() const { return templateBaseName + QStringLiteral(".docx"); }
    // Appended to "定单" and the order number: 定单57-附件二-化妆服务约定.docx.
    QString outputSuffix() const { return QLatin1Char('-') + templateFileName(); }
};

namespace ContractKinds {

// In code order, "1" first.
inline const QList<ContractKind> &all()
{
    // A function-local static built by an immediately invoked lambda; it is initialised once, on
    // the first call, and the initialisation is thread-safe under C++11 rules.
    static const QList<ContractKind> kinds = [] {
        const QStringList serviceDate = {QStringLiteral("[服务年]"), QStringLiteral("[服务月]"),
                                         QStringLiteral("[服务日]")};
        const QStringList contractDate = {QStringLiteral("[合同年]"), QStringLiteral("[合同月]"),
                                          QStringLiteral("[合同日]")};
        const QString hour = QStringLiteral("[服务时]");
        const QString remark = QStringLiteral("[备注]");
        QList<ContractKind> list;
        // Make-up: fee and artist count, service date and hour, the bride's family address,
        // contract date and remark, 11 markers in all.
        list.append({QStringLiteral("1"), QStringLiteral("btnhzht"), QStringLiteral("化妆合同"),
                     QStringLiteral("附件二-化妆服务约定"),
                     QStringList{QStringLiteral("[化妆费用]"), QStringLiteral("[化妆师人数]")} + serviceDate
                         + QStringList{hour, QStringLiteral("[娘家地址]")} + contractDate + QStringList{remark}});
        // Video: 10 markers, with no service hour, unlike make-up.
        list.append({QStringLiteral("2"), QStringLiteral("btnsxht"), QStringLiteral("摄像合同"),
                     QStringLiteral("附件三-摄像服务约定"),
                     QStringList{QStringLiteral("[摄像费用]"), QStringLiteral("[摄像机品牌型号]"),
                                 QStringLiteral("[摄像机数量]")}
                         + serviceDate + contractDate + QStringList{remark}});
        list.append({QStringLiteral("3"), QStringLiteral("btnsyht"), QStringLiteral("摄影合同"),
                     QStringLiteral("附件三-摄影服务约定"),
                     QStringList{QStringLiteral("[摄影师费用]")} + serviceDate + contractDate + QStringList{remark}});
        // Wedding cars: lead-car and following-car details (8 markers), then the shared date and
        // hour. It closes with [随车信息] where the others have a remark.
        list.append(
            {QStringLiteral("4"), QStringLiteral("btnhcht"), QStringLiteral("婚车合同"),
             QStringLiteral("附件一-婚车使用约定"),
             QStringList{QStringLiteral("[头车型号]"), QStringLiteral("[头车颜色]"), QStringLiteral("[头车数量]"),
                         QStringLiteral("[头车总价]"), QStringLiteral("[随车型号]"), QStringLiteral("[随车颜色]"),
                         QStringLiteral("[随车数量]"), QStringLiteral("[随车总价]")}
                 + serviceDate + QStringList{hour} + contractDate + QStringList{QStringLiteral("[随车信息]")}});
        // Other services: 40 markers, the longest list. It is the only kind with neither a remark
        // nor a closing extra after the contract date.
        list.append({QStringLiteral("5"), QStringLiteral("btnqtht"), QStringLiteral("其他合同"),
                     QStringLiteral("附件四-其他服务项目约定"),
                     QStringList{QStringLiteral("[主持费用]"), QStringLiteral("[主持人数]")} + serviceDate
                         + QStringList{hour,
                                       QStringLiteral("[服务地点]"),
                                       QStringLiteral("[背景费用]"),
                                       QStringLiteral("[背景要求]"),
                                       QStringLiteral("[香槟塔费用]"),
                                       QStringLiteral("[香槟塔要求]"),
                                       QStringLiteral("[烛台费用]"),
                                       QStringLiteral("[烛台要求]"),
                                       QStringLiteral("[花车费用]"),
                                       QStringLiteral("[花拱门费用]"),
                                       QStringLiteral("[花拱门数量]"),
                                       QStringLiteral("[罗马柱数量]"),
                                       QStringLiteral("[罗马柱单价]"),
                                       QStringLiteral("[罗马柱总价]"),
                                       QStringLiteral("[彩虹机费用]"),
                                       QStringLiteral("[泡泡机数量]"),
                                       QStringLiteral("[泡泡机费用]"),
                                       QStringLiteral("[追光灯数量]"),
                                       QStringLiteral("[追光灯费用]"),
                                       QStringLiteral("[气拱门费用]"),
                                       QStringLiteral("[气拱门要求]"),
                                       QStringLiteral("[摇爆球数量]"),
                                       QStringLiteral("[摇爆球单价]"),
                                       QStringLiteral("[摇爆球费用]"),
                                       QStringLiteral("[礼炮数量]"),
                                       QStringLiteral("[礼炮费用]"),
                                       QStringLiteral("[签到桌费用]"),
                                       QStringLiteral("[气球拱门费用]"),
                                       QStringLiteral("[台边花数量]"),
                                       QStringLiteral("[台边花费用]"),
                                       QStringLiteral("[桌花数量]"),
                                       QStringLiteral("[桌花费用]")}
                         + contractDate});
        // Ceremony contract: 24 markers, each fee followed by its 大写 counterpart, and the contract
        // number last. Its code is the one ContractGeneration looks up for the one-shot ceremony
        // contract.
        list.append({QStringLiteral("6"), QStringLiteral("btnqdht"), QStringLiteral("婚庆合同"),
                     QStringLiteral("婚礼庆典合同"),
                     serviceDate
                         + QStringList{hour, QStringLiteral("[服务分]"), QStringLiteral("[婚礼地点]"),
                                       QStringLiteral("[总计费用]"), QStringLiteral("[总计费用大写]"),
                                       QStringLiteral("[婚车费用]"), QStringLiteral("[婚车费用大写]"),
                                       QStringLiteral("[化妆费用]"), QStringLiteral("[化妆费用大写]"),
                                       QStringLiteral("[影像费用]"), QStringLiteral("[影像费用大写]"),
                                       QStringLiteral("[其他费用]"), QStringLiteral("[其他费用大写]"),
                                       QStringLiteral("[实收费用]"), QStringLiteral("[实收费用大写]"),
                                       QStringLiteral("[合同预金]"), QStringLiteral("[合同余款]")}
                         + contractDate + QStringList{QStringLiteral("[合同编号]")}});
        return list;
    }();
    return kinds;
}

// The kind with that code, or nullptr.
inline const ContractKind *byCode(const QString &code)
{
    // Linear search over six kinds; it returns the address of the element in the static list, so
    // the pointer never dangles.
    for (const ContractKind &kind : all()) {
        if (kind.code == code)
            return &kind;
    }
    return nullptr;
}

} // namespace ContractKinds
