#pragma once

#include <QVariant>

class TDataModule1;

// Rows a test writes before it acts, through the data layer's RowEditor. A field left unset is
// not written (the column keeps its default, usually null). `base` fills what `row` leaves unset, so a test names its
// common fields once:
//
//     const LineRow Line{.orderNo = OrderNo, .wedding = Wedding, .shop = Shop};
//     addLine(db, {.lineNo = 1, .category = u"B鲜花"_s, .name = u"玫瑰"_s, .total = 500}, Line);
//
// A row that cannot be written ends the run: the test's own fixture is broken then.

// A value that writes null where `base` would otherwise fill the field.
inline const QVariant NullValue{QMetaType::fromType<QString>()};

// A line of an order (dingdanshujubiao).
struct LineRow {
    QVariant orderNo{};  // 定单号
    QVariant lineNo{};   // 编号
    QVariant category{}; // 服务分类
    QVariant detail{};   // 详细分类
    QVariant name{};     // 名称
    QVariant quantity = 1;
    QVariant unitPrice{}; // 签单单价; unset: the total, as for one piece
    QVariant total{};     // 签单总价
    QVariant wedding{};   // 婚礼日期
    QVariant time{};      // 典礼时间
    QVariant shop{};      // 门店编号
};
void addLine(TDataModule1 &db, const LineRow &row, const LineRow &base = {});
// The order's placeholder line (编号 0), holding only the order number.
void addPlaceholder(TDataModule1 &db, qint64 orderNo);

// A host booking (zhuchibiao).
struct BookingRow {
    QVariant orderNo{};   // 定单号
    QVariant host{};      // 名称
    QVariant wedding{};   // 婚礼日期
    QVariant time{};      // 典礼时间
    QVariant state{};     // 状态
    QVariant morning{};   // 上午场数
    QVariant afternoon{}; // 下午场数
    QVariant orderDate{}; // 定单日期
};
void addBooking(TDataModule1 &db, const BookingRow &row, const BookingRow &base = {});

// An order (dingdanbiao).
struct OrderRow {
    QVariant orderNo{}; // 定单号
    QVariant shop{};    // 门店编号
    QVariant state{};   // 定单状态
    QVariant groom{};   // 新郎
    QVariant bride{};   // 新娘
    QVariant groomPhone{};
    QVariant bridePhone{};
    QVariant wedding{};      // 婚礼日期
    QVariant time{};         // 典礼时间
    QVariant signedAmount{}; // 签单金额
    QVariant total{};        // 费用总计; unset: the signed amount
    QVariant deposit{};      // 定金
    QVariant rate{};         // 折扣率
};
void addOrder(TDataModule1 &db, const OrderRow &row, const OrderRow &base = {});

// A person of the staff table (renyuanbiao).
struct StaffRow {
    QVariant name{};      // 姓名
    QVariant position{};  // 职务
    QVariant contact{};   // 联系方式
    QVariant fee{};       // 佣金
    QVariant appraisal{}; // 特征评价
    QVariant address{};   // 地址
};
void addStaff(TDataModule1 &db, const StaffRow &row, const StaffRow &base = {});

// A staff member assigned to an order (renyuanfenpeibiao).
struct AssignmentRow {
    QVariant orderNo{};   // 定单号
    QVariant position{};  // 职务
    QVariant name{};      // 姓名
    QVariant contact{};   // 联系方式
    QVariant address{};   // 地址
    QVariant appraisal{}; // 特征评价
    QVariant fee{};       // 费用
    QVariant day{};       // 工作日期
    QVariant time{};      // 工作时间
    QVariant remark{};    // 备注
    QVariant state{};     // 状态
};
void addAssignment(TDataModule1 &db, const AssignmentRow &row, const AssignmentRow &base = {});

// An expense line of an order (dingdanzhichufeiyongbiao).
struct ExpenseRow {
    QVariant orderNo{};  // 定单号
    QVariant kind{};     // 支出类别
    QVariant category{}; // 分类
    QVariant name{};     // 名称
    QVariant amount{};   // 金额
    QVariant day{};      // 日期
    QVariant shop{};     // 门店编号
    QVariant handler{};  // 经办人
    QVariant remark{};   // 备注
};
void addExpense(TDataModule1 &db, const ExpenseRow &row, const ExpenseRow &base = {});

// A payment of an order (huankuanbiao).
struct PaymentRow {
    QVariant orderNo{};      // 定单号
    QVariant groom{};        // 新郎
    QVariant bride{};        // 新娘
    QVariant wedding{};      // 婚礼日期
    QVariant signedAmount{}; // 签单金额
    QVariant kind{};         // 交款类型
    QVariant amount{};       // 交款金额
    QVariant received{};     // 收款日期
    QVariant handler{};      // 经办人
    QVariant shop{};         // 门店编号
    QVariant state{};        // 状态
};
void addPayment(TDataModule1 &db, const PaymentRow &row, const PaymentRow &base = {});
