#include "SqlDialect.h"

#include <QCryptographicHash>
#include <QtEndian>

using namespace Qt::StringLiterals;

QString SqlDialect::likeNoCase(const QString &column, const QString &placeholder) const
{
    const QString op = m_backend == Backend::PostgreSql ? u"ILIKE"_s : u"LIKE"_s;
    return column + u' ' + op + u' ' + placeholder + uR"( ESCAPE '\')"_s;
}

QString SqlDialect::fewRowsMeet(const QString &condition) const
{
    // PostgreSQL estimates LIKE patterns itself.
    return m_backend == Backend::Sqlite ? u"likelihood("_s + condition + u", 0.05)"_s : condition;
}

static QString escapeLike(const QString &typed)
{
    QString out;
    out.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QString SqlDialect::containsPattern(const QString &typed) { return u'%' + escapeLike(typed) + u'%'; }

QString SqlDialect::startsWithPattern(const QString &typed) { return escapeLike(typed) + u'%'; }

QString SqlDialect::updateFrom(const QString &target, const QString &assignments, const QString &source,
                               const QString &condition) const
{
    // Both SQLite (3.33 and later) and PostgreSQL accept UPDATE ... FROM.
    return u"update "_s + target + u" set "_s + assignments + u" from "_s + source + u" where "_s + condition;
}

QString SqlDialect::beginWrite() const { return m_backend == Backend::Sqlite ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s; }

QString SqlDialect::checkLock() const
{
    return m_backend == Backend::PostgreSql ? u"select pg_advisory_xact_lock(:key)"_s : QString();
}

qint64 SqlDialect::checkLockKey(const QString &kind, const QStringList &texts)
{
    const QString text = (QStringList{kind} + texts).join(u'|');
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    return qFromBigEndian<qint64>(digest.constData());
}

QString SqlDialect::storageOrder() const { return m_backend == Backend::PostgreSql ? u"ctid"_s : u"rowid"_s; }

QString SqlDialect::quoteIdentifier(const QString &name)
{
    QString escaped = name;
    escaped.replace(u'"', u"\"\""_s);
    return u'"' + escaped + u'"';
}

QString SqlDialect::monthOf(const QString &column) const
{
    return m_backend == Backend::PostgreSql ? u"to_char("_s + column + u", 'YYYY-MM')"_s
                                            : u"substr("_s + column + u", 1, 7)"_s;
}

QString SqlDialect::centsOf(const QString &amount)
{
    // Both backends round half away from zero; SQLite's "bigint" has integer affinity.
    return u"cast(round(coalesce("_s + amount + u", 0) * 100) as bigint)"_s;
}

QVariant SqlDialect::dateValue(const QDate &date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(QMetaType(QMetaType::QString));
}

QVariant SqlDialect::timeValue(const QTime &time)
{
    return time.isValid() ? QVariant(time.toString(u"HH:mm:ss"_s)) : QVariant(QMetaType(QMetaType::QString));
}

QVariant SqlDialect::boundValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return dateValue(value.toDate());
    case QMetaType::QTime:
        return timeValue(value.toTime());
    case QMetaType::QString: {
        // A NUL character (pasted, never typed) cuts a text short: SQLite's LIKE stops at it, and
        // the PostgreSQL driver, which writes values into the statement, ends the statement there.
        // The text goes to the database without it, the same on both backends.
        QString text = value.toString();
        return text.contains(QChar(0)) ? QVariant(text.remove(QChar(0))) : value;
    }
    default:
        return value;
    }
}
