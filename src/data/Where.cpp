/*
 * Each method appends one condition to m_conditions, binds its values through bind() to
 * m_bindings, and returns the Where so that calls chain; text() joins the conditions. Placeholder
 * numbers follow the order in which values are bound.
 */
#include "Where.h"

#include "SqlDialect.h"

using namespace Qt::StringLiterals;

QString Where::bind(const QVariant &value)
{
    // The number is the count of values bound so far plus one, so the third value gets "w3"; names
    // never repeat because bindings only grow.
    const QString name = u"w%1"_s.arg(m_bindings.size() + 1);
    m_bindings.append({name, value});
    return u':' + name;
}

Where &Where::equals(const QString &column, const QVariant &value)
{
    m_conditions << column + u" = "_s + bind(value);
    return *this;
}

Where &Where::notEquals(const QString &column, const QVariant &value)
{
    m_conditions << column + u" <> "_s + bind(value);
    return *this;
}

Where &Where::dateRange(const QString &column, const QDate &from, const QDate &to)
{
    // Picked backwards, the two days still mean the days between them, never no days at all.
    const bool backwards = from.isValid() && to.isValid() && to < from;
    // The lower bound is bound first and on its own line because C++ leaves the evaluation order
    // of the concatenated operands below unspecified.
    const QString first = bind(SqlDialect::dateValue(backwards ? to : from));
    m_conditions << column + u" between "_s + first + u" and "_s + bind(SqlDialect::dateValue(backwards ? from : to));
    return *this;
}

Where &Where::containsNoCase(const QString &column, const QString &typed)
{
    m_conditions << m_dialect.fewRowsMeet(m_dialect.likeNoCase(column, bind(SqlDialect::containsPattern(typed))));
    return *this;
}

Where &Where::anyContainsNoCase(const QStringList &columns, const QString &typed)
{
    QStringList alternatives;
    for (const QString &column : columns)
        alternatives << m_dialect.likeNoCase(column, bind(SqlDialect::containsPattern(typed)));
    m_conditions << m_dialect.fewRowsMeet(u'(' + alternatives.join(u" or "_s) + u')');
    return *this;
}

Where &Where::ownShopUnlessAdmin(const QString &column, const QString &shopId, bool isAdmin)
{
    // For an administrator no condition is added.
    if (!isAdmin)
        equals(column, shopId);
    return *this;
}

QString Where::text() const { return isEmpty() ? QString() : u"where "_s + conditions(); }
