#pragma once

#include "Query.h"
#include "SqlDialect.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// The condition of a list statement, built from what the user chose. Conditions are joined with
// "and"; every value is bound under a generated ASCII placeholder name (":w1", ":w2", …), so
// typed text never reaches the SQL text. `column` is SQL written by the program, never typed.
//
//     Where where(db.dialect());
//     where.equals(u"定单状态"_s, u"预定"_s).ownShopUnlessAdmin(u"门店编号"_s, shopId, isAdmin);
//     dataset->open(u"select * from dingdanbiao "_s + where.text() + u" order by 定单号"_s, where.bindings());
class Where {
public:
    explicit Where(const SqlDialect &dialect)
        : m_dialect(dialect)
    {
    }

    Where &equals(const QString &column, const QVariant &value);
    // "column <> value": as in SQL, a null column matches neither equals nor notEquals.
    Where &notEquals(const QString &column, const QVariant &value);
    // From `from` to `to`, both days included; a range given backwards means the same days.
    Where &dateRange(const QString &column, const QDate &from, const QDate &to);
    // `typed` anywhere in the column, ignoring letter case; its own %, _ and \ match themselves.
    Where &containsNoCase(const QString &column, const QString &typed);
    // `typed` in at least one of the columns, each as containsNoCase: "(a like :w1 or b like :w2)".
    Where &anyContainsNoCase(const QStringList &columns, const QString &typed);
    // Only the rows of `shopId`; an administrator sees every shop's rows.
    Where &ownShopUnlessAdmin(const QString &column, const QString &shopId, bool isAdmin);

    bool isEmpty() const { return m_conditions.isEmpty(); }
    // "a = :w1 and b between :w2 and :w3"; empty when there are no conditions.
    QString conditions() const { return m_conditions.join(u" and "); }
    // "where " and the conditions; empty when there are no conditions.
    QString text() const;
    const Bindings &bindings() const { return m_bindings; }

private:
    QString bind(const QVariant &value);

    SqlDialect m_dialect;
    QStringList m_conditions;
    Bindings m_bindings;
};
