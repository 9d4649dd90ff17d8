/*
 * Runs one statement on the module's connection and, for a select, copies every row into memory.
 * Callers can then step back and forth by 1-based record number after the database query has
 * finished. Bindings gathered by bind() are applied at exec(), which first clears the previous
 * result. The field readers turn nulls into empty text or 0.
 */
#include "Query.h"

#include "DateValue.h"
#include "Log.h"
#include "Number.h"
#include "SqlDialect.h"
#include "TDataModule1.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

Query::Query(TDataModule1 &db, QString sql)
    : m_db(db)
    , m_sql(std::move(sql))
{
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    m_bindings.append({name, SqlDialect::boundValue(value)});
    return *this;
}

bool Query::hasNonAsciiPlaceholder(const QString &sql)
{
    QChar quote;
    // Characters inside single or double quotes are skipped. A colon followed by a non-ASCII
    // character, as in ":定单号", counts as a placeholder. The loop stops one character short of the
    // end because it looks at the next one.
    for (qsizetype i = 0; i + 1 < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (c == u':' && sql.at(i + 1).unicode() > 127)
            return true;
    }
    return false;
}

bool Query::isRead(const QString &sql)
{
    const QStringView text = QStringView(sql).trimmed();
    // The keyword must stand as a whole word: "selection" does not match, but "select*" or a bare
    // "with" does.
    for (const QStringView keyword : {u"select", u"with"}) {
        if (text.startsWith(keyword, Qt::CaseInsensitive)
            && (text.size() == keyword.size() || !text.at(keyword.size()).isLetterOrNumber()))
            return true;
    }
    return false;
}

bool Query::exec()
{
    m_rows.clear();
    m_columns = QSqlRecord();
    m_pos = 0;
    m_rowsAffected = -1;
    m_error.clear();

    if (hasNonAsciiPlaceholder(m_sql)) {
        m_error = u"placeholder names must be ASCII: "_s + m_sql;
        qCWarning(lcData).noquote() << m_error;
        return false;
    }
    QSqlQuery query(m_db.connection());
    query.setForwardOnly(true);
    // PostgreSQL numeric columns then read as numbers, as SQLite's do.
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!isRead(m_sql))
        m_db.readDatasetsToEnd();
    // Without bindings, the text runs as it is. With bindings, it is prepared and each value is
    // bound under ':' plus its name.
    bool ok = m_bindings.isEmpty() ? query.exec(m_sql) : false;
    if (!m_bindings.isEmpty()) {
        ok = query.prepare(m_sql);
        if (ok) {
            for (const auto &[name, value] : std::as_const(m_bindings))
                query.bindValue(u':' + name, value);
            ok = query.exec();
        }
    }
    if (!ok) {
        m_error = query.lastError().text();
        qCWarning(lcData).noquote() << "statement failed:" << m_sql << "--" << m_error;
        return false;
    }
    if (query.isSelect()) {
        m_columns = query.record();
        while (query.next())
            m_rows.append(query.record());
    } else {
        m_rowsAffected = query.numRowsAffected();
    }
    query.finish();
    return true;
}

bool Query::first() { return seek(1); }

bool Query::next()
{
    // The position never moves more than one past the last row, so eof() stays true there and
    // seek() can still return to a row.
    if (m_pos < m_rows.size())
        ++m_pos;
    return !eof();
}

bool Query::seek(int recNo)
{
    // Record numbers are 1-based. With 3 rows, seek(3) lands on index 2, and seek(0) or seek(4)
    // fails without moving the position.
    if (recNo < 1 || recNo > m_rows.size())
        return false;
    m_pos = recNo - 1;
    return true;
}

QVariant Query::value(const QString &field) const
{
    if (eof())
        return {};
    return m_rows.at(m_pos).value(field);
}

bool Query::isNull(const QString &field) const { return value(field).isNull(); }

QString Query::textOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble());
    default:
        return value.toString();
    }
}

QString Query::text(const QString &field) const { return textOf(value(field)); }

double Query::number(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A value that does not convert directly is read as text through parseNumber. Text that is
    // still unreadable gives 0.
    return ok ? d : parseNumber(v.toString()).value_or(0.0);
}

// The number is rounded to the nearest whole number, half away from zero: a stored 2.5 gives 3.
qint64 Query::integer(const QString &field) const { return qRound64(number(field)); }

QDate Query::date(const QString &field) const { return dateOfValue(value(field)); }

QTime Query::time(const QString &field) const
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    // Text keeps only its first eight characters, so "14:30:00.000" reads as 14:30:00. Any other
    // shape gives an invalid time.
    return QTime::fromString(v.toString().left(8), u"HH:mm:ss"_s);
}

bool execute(TDataModule1 &db, const QString &sql, const Bindings &bindings)
{
    Query query(db, sql);
    for (const auto &[name, value] : bindings)
        query.bind(name, value);
    return query.exec();
}
