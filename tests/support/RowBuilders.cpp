#include "RowBuilders.h"

#include "data/RowEditor.h"

#include <QList>
#include <QString>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Fields = Bindings;

QVariant either(const QVariant &value, const QVariant &fallback) { return value.isValid() ? value : fallback; }

void post(TDataModule1 &db, const QString &table, const Fields &fields)
{
    RowEditor row = RowEditor::append(db, table);
    for (const auto &[column, value] : fields) {
        if (value.isValid())
            row.set(column, value);
    }
    const Status posted = row.post();
    if (!posted)
        qFatal("cannot add a row to %s: %s", qPrintable(table), qPrintable(posted.error().detail));
}

} // namespace

void addLine(TDataModule1 &db, const LineRow &row, const LineRow &base)
{
    const QVariant total = either(row.total, base.total);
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
    post(db, u"dingdanshujubiao"_s, {{u"定单号"_s, orderNo}, {u"编号"_s, 0}});
}

void addBooking(TDataModule1 &db, const BookingRow &row, const BookingRow &base)
{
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
    const QVariant signedAmount = either(row.signedAmount, base.signedAmount);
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
