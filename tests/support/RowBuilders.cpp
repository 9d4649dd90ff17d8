/*
 * Turns the test row structs into table rows. Each add function resolves every field as the row's
 * own value or else the base's, then hands the column map to post, which appends through RowEditor
 * and writes only the columns that resolved to a valid value. A column left unset on both sides is
 * never written and keeps the table's default. Any row that fails to post stops the run.
 */
#include "RowBuilders.h"

#include "data/RowEditor.h"

#include <QList>
#include <QString>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Fields = Bindings;

// An invalid (default-constructed) QVariant counts as unset. NullValue is a valid QVariant holding
// a null string, so it wins over the fallback and is then written as null.
QVariant either(const QVariant &value, const QVariant &fallback) { return value.isValid() ? value : fallback; }

// Columns are set in the order the caller lists them, then posted once.
void post(TDataModule1 &db, const QString &table, const Fields &fields)
{
    RowEditor row = RowEditor::append(db, table);
    for (const auto &[column, value] : fields) {
        // This skip is what leaves unset columns at their table default rather than forcing them
        // to null.
        if (value.isValid())
            row.set(column, value);
    }
    const Status posted = row.post();
    // A failed post ends the whole run through qFatal, so callers never see a half-built fixture.
    if (!posted)
        qFatal("cannot add a row to %s: %s", qPrintable(table), qPrintable(posted.error().detail));
}

} // namespace

void addLine(TDataModule1 &db, const LineRow &row, const LineRow &base)
{
    // The total is resolved first because the unit price below falls back to it.
    const QVariant total = either(row.total, base.total);
    // With no unit price on either side, the line is priced as a single piece. For example, total
    // 500 gives 签单单价 500. Because LineRow.quantity defaults to 1 rather than unset, base.quantity
    // is used only when the row sets quantity to an invalid QVariant.
    post(db, u"dingdanshujubiao"_s,
         {{u"定单号"_s, either(row.orderNo, base.orderNo)},
          {u"编号"_s, either(row.lineNo, base.lineNo)},
          {u"服务分类"_s, either(row.category, base.category)},
          {u"详细分类"_s, either(row.detail, base.detail)},
          {u"名称"_s, either(row.name, base.name)},
          {u"数量"_s, either(row.quantity, base.quantity)},
          {u"签单单价"_s, either(either(row.unitPrice, base.unitPrice), total)},
          {u"签单总价"_s, total},
          {u"婚礼日期"_s, either(row.wedding, base.wedding)},
          {u"典礼时间"_s, either(row.time, base.time)},
          {u"门店编号"_s, either(row.shop, base.shop)}});
}

void addPlaceholder(TDataModule1 &db, qint64 orderNo)
{
    // Only 定单号 and 编号 0 are written. Every other column of the line keeps its default.
    post(db, u"dingdanshujubiao"_s, {{u"定单号"_s, orderNo}, {u"编号"_s, 0}});
}

void addBooking(TDataModule1 &db, const BookingRow &row, const BookingRow &base)
{
    // A straight field-by-field merge: the row's value where set, otherwise base's.
    post(db, u"zhuchibiao"_s,
         {{u"定单号"_s, either(row.orderNo, base.orderNo)},
          {u"名称"_s, either(row.host, base.host)},
          {u"婚礼日期"_s, either(row.wedding, base.wedding)},
          {u"典礼时间"_s, either(row.time, base.time)},
          {u"状态"_s, either(row.state, base.state)},
          {u"上午场数"_s, either(row.morning, base.morning)},
          {u"下午场数"_s, either(row.afternoon, base.afternoon)},
          {u"定单日期"_s, either(row.orderDate, base.orderDate)}});
}

void addOrder(TDataModule1 &db, const OrderRow &row, const OrderRow &base)
{
    // The signed amount is resolved once because it also stands in for 费用总计.
    const QVariant signedAmount = either(row.signedAmount, base.signedAmount);
    // 费用总计 takes row.total, then base.total, then the resolved signed amount. For example,
    // signedAmount 8000 with no total on either side writes 8000 to both columns.
    post(db, u"dingdanbiao"_s,
         {{u"定单号"_s, either(row.orderNo, base.orderNo)},
          {u"门店编号"_s, either(row.shop, base.shop)},
          {u"定单状态"_s, either(row.state, base.state)},
          {u"新郎"_s, either(row.groom, base.groom)},
          {u"新娘"_s, either(row.bride, base.bride)},
          {u"新郎电话"_s, either(row.groomPhone, base.groomPhone)},
          {u"新娘电话"_s, either(row.bridePhone, base.bridePhone)},
          {u"婚礼日期"_s, either(row.wedding, base.wedding)},
          {u"典礼时间"_s, either(row.time, base.time)},
          {u"签单金额"_s, signedAmount},
          {u"费用总计"_s, either(either(row.total, base.total), signedAmount)},
          {u"定金"_s, either(row.deposit, base.deposit)},
          {u"折扣率"_s, either(row.rate, base.rate)}});
}

void addStaff(TDataModule1 &db, const StaffRow &row, const StaffRow &base)
{
    // The staff table has no 定单号, so a person added here is linked to no order.
    post(db, u"renyuanbiao"_s,
         {{u"姓名"_s, either(row.name, base.name)},
          {u"职务"_s, either(row.position, base.position)},
          {u"联系方式"_s, either(row.contact, base.contact)},
          {u"佣金"_s, either(row.fee, base.fee)},
          {u"特征评价"_s, either(row.appraisal, base.appraisal)},
          {u"地址"_s, either(row.address, base.address)}});
}

void addAssignment(TDataModule1 &db, const AssignmentRow &row, const AssignmentRow &base)
{
    // The same merge as the other builders. Unlike renyuanbiao's 佣金, this table's fee column is
    // 费用.
    post(db, u"renyuanfenpeibiao"_s,
         {{u"定单号"_s, either(row.orderNo, base.orderNo)},
          {u"职务"_s, either(row.position, base.position)},
          {u"姓名"_s, either(row.name, base.name)},
          {u"联系方式"_s, either(row.contact, base.contact)},
          {u"地址"_s, either(row.address, base.address)},
          {u"特征评价"_s, either(row.appraisal, base.appraisal)},
          {u"费用"_s, either(row.fee, base.fee)},
          {u"工作日期"_s, either(row.day, base.day)},
          {u"工作时间"_s, either(row.time, base.time)},
          {u"备注"_s, either(row.remark, base.remark)},
          {u"状态"_s, either(row.state, base.state)}});
}

void addExpense(TDataModule1 &db, const ExpenseRow &row, const ExpenseRow &base)
{
    // Every expense field merges row over base. Nothing is derived from another field.
    post(db, u"dingdanzhichufeiyongbiao"_s,
         {{u"定单号"_s, either(row.orderNo, base.orderNo)},
          {u"支出类别"_s, either(row.kind, base.kind)},
          {u"分类"_s, either(row.category, base.category)},
          {u"名称"_s, either(row.name, base.name)},
          {u"金额"_s, either(row.amount, base.amount)},
          {u"日期"_s, either(row.day, base.day)},
          {u"门店编号"_s, either(row.shop, base.shop)},
          {u"经办人"_s, either(row.handler, base.handler)},
          {u"备注"_s, either(row.remark, base.remark)}});
}

void addPayment(TDataModule1 &db, const PaymentRow &row, const PaymentRow &base)
{
    // Payment fields merge row over base. 签单金额 is written as given and is not read from the
    // order's own row.
    post(db, u"huankuanbiao"_s,
         {{u"定单号"_s, either(row.orderNo, base.orderNo)},
          {u"新郎"_s, either(row.groom, base.groom)},
          {u"新娘"_s, either(row.bride, base.bride)},
          {u"婚礼日期"_s, either(row.wedding, base.wedding)},
          {u"签单金额"_s, either(row.signedAmount, base.signedAmount)},
          {u"交款类型"_s, either(row.kind, base.kind)},
          {u"交款金额"_s, either(row.amount, base.amount)},
          {u"收款日期"_s, either(row.received, base.received)},
          {u"经办人"_s, either(row.handler, base.handler)},
          {u"门店编号"_s, either(row.shop, base.shop)},
          {u"状态"_s, either(row.state, base.state)}});
}
