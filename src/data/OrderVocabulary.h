#pragma once

#include "SqlDialect.h"

#include <QString>
#include <QStringList>
#include <QTime>

// The words orders are written and read with, and the rules tied to them, in one place: every
// service, the integrity check and the demo writer use these names, never the literals.

// dingdanbiao.定单状态.
namespace OrderState {
inline const QString Reserved = QStringLiteral("预定");  // a reservation, not yet confirmed
inline const QString Effective = QStringLiteral("生效"); // confirmed with its deposit
inline const QString Modified = QStringLiteral("修改");  // effective, changed since it was last processed
inline const QString Lost = QStringLiteral("过期");      // the wedding date passed while it was unviewed
inline const QStringList All = {Reserved, Effective, Modified, Lost};
// The states of an order that was confirmed once, and so has its payment and contract rows.
inline const QStringList Confirmed = {Effective, Modified, Lost};
} // namespace OrderState

// dingdanbiao.状态: whether the processing staff have opened an effective order.
namespace ViewedState {
inline const QString Unviewed = QStringLiteral("未查看");
inline const QString Viewed = QStringLiteral("已查看");
} // namespace ViewedState

// zhuchibiao.状态: a host's booking waits as a tentative one until its order is confirmed, and
// only effective bookings count against the host's schedule.
namespace BookingState {
inline const QString Tentative = OrderState::Reserved;
inline const QString Effective = OrderState::Effective;
} // namespace BookingState

// huankuanbiao: 交款类型 of the first payment, and 状态 shared by an order's payment rows.
namespace PaymentKind {
inline const QString Deposit = QStringLiteral("定金");
} // namespace PaymentKind
namespace PaymentState {
inline const QString Open = QStringLiteral("未结款");
inline const QString Settled = QStringLiteral("已结款");
} // namespace PaymentState

// hetongbiao: one row per confirmed order, one column per contract.
namespace ContractState {
inline const QString Unsigned = QStringLiteral("未签");
inline const QString Signed = QStringLiteral("已签");
inline const QStringList Columns = {QStringLiteral("化妆合同"), QStringLiteral("摄像合同"), QStringLiteral("摄影合同"),
                                    QStringLiteral("婚车合同"), QStringLiteral("其他合同"), QStringLiteral("婚庆合同")};
} // namespace ContractState

// dingdanshujubiao.服务分类: the words that give a line its meaning.
namespace ServiceCategory {
// A category holding this word is a host: its lines book the host in zhuchibiao.
inline const QString HostWord = QStringLiteral("主持人");
// A category beginning with this letter, in either case, is a venue service; only venue lines
// get the order's discount.
inline const QString VenueLetter = QStringLiteral("C");

// "服务分类 like :placeholder" ignoring letter case on both backends, bound to venuePattern()
// ("服务分类 like 'C%'") or hostPattern() ("服务分类 like '%主持人%'").
inline QString categoryLike(const SqlDialect &dialect, const QString &placeholder)
{
    return dialect.likeNoCase(QStringLiteral("服务分类"), placeholder);
}
inline QString venuePattern() { return SqlDialect::startsWithPattern(VenueLetter); }
inline QString hostPattern() { return SqlDialect::containsPattern(HostWord); }
} // namespace ServiceCategory

inline bool isVenueCategory(const QString &category)
{
    return category.startsWith(ServiceCategory::VenueLetter, Qt::CaseInsensitive);
}
inline bool isHostCategory(const QString &category) { return category.contains(ServiceCategory::HostWord); }

// The half day a host's ceremony takes. A confirmed booking holds one slot (上午场数 or 下午场数
// is 1); where the noon hour (12:00 to 12:59) goes depends on the window that confirms it.
enum class HalfDay { Morning, Afternoon };

namespace HalfDaySlot {
// Bookings confirmed from the catalogue (effective orders, replaced lines) and by order entry:
// the afternoon begins at 13:00, so a ceremony at 12:30 takes a morning slot.
inline HalfDay noonHourInMorning(const QTime &ceremony)
{
    return ceremony.hour() > 12 ? HalfDay::Afternoon : HalfDay::Morning;
}
// Bookings confirmed in the reservation window: the afternoon begins at 12:00. For a ceremony
// from 12:00 to 12:59 this gives the afternoon where noonHourInMorning gives the morning.
inline HalfDay noonHourInAfternoon(const QTime &ceremony)
{
    return ceremony.hour() < 12 ? HalfDay::Morning : HalfDay::Afternoon;
}

// The schedule check holds a ceremony in the noon hour against the limits of both halves.
inline bool checkedAgainstMorning(const QTime &ceremony) { return ceremony.hour() <= 12; }
inline bool checkedAgainstAfternoon(const QTime &ceremony) { return ceremony.hour() >= 12; }

// 上午场数 and 下午场数 of a booking that holds `slot`.
inline int morningCount(HalfDay slot) { return slot == HalfDay::Morning ? 1 : 0; }
inline int afternoonCount(HalfDay slot) { return slot == HalfDay::Afternoon ? 1 : 0; }
} // namespace HalfDaySlot
