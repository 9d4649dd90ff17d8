#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

// The few places where SQLite and PostgreSQL differ, kept in one class so statements elsewhere
// stay plain SQL that both understand.
class SqlDialect {
public:
    enum class Backend { Sqlite, PostgreSql };

    explicit SqlDialect(Backend backend = Backend::Sqlite)
        : m_backend(backend)
    {
    }
    Backend backend() const { return m_backend; }

    // "column LIKE :p" that ignores letter case on both backends (PostgreSQL's LIKE does not);
    // the pattern's %, _ and \ must come escaped (see containsPattern) unless they are meant.
    QString likeNoCase(const QString &column, const QString &placeholder) const;
    // `condition` marked as one that few rows meet (a typed name or phone part), with the same
    // result. SQLite's planner otherwise walks a whole ordering index row by row to spare the
    // sort, where one pass over the table and sorting the few matches is many times quicker.
    QString fewRowsMeet(const QString &condition) const;
    // A LIKE pattern matching `typed` anywhere / at the start, with its own % and _ literal.
    static QString containsPattern(const QString &typed);
    static QString startsWithPattern(const QString &typed);

    // Update `target` from a row of `source` that `join` pairs it with:
    // "update target set a = source.b from source where join and extra".
    QString updateFrom(const QString &target, const QString &assignments, const QString &source,
                       const QString &condition) const;

    // SQLite: take the write lock at once, so two workstations never interleave a
    // read-then-write; PostgreSQL relies on unique keys and on checkLock() for that.
    QString beginWrite() const;

    // A lock on one checked thing (bound as :key), held until the transaction ends, so two
    // workstations never both pass a check that reads and then writes: PostgreSQL's
    // transaction-scoped advisory lock; empty on SQLite, whose write transaction holds the whole
    // database already.
    QString checkLock() const;
    // The key of such a lock: the same kind and texts give the same key on every workstation.
    static qint64 checkLockKey(const QString &kind, const QStringList &texts);

    // What orders a keyless table's rows as they lie in storage (SQLite's rowid, PostgreSQL's
    // ctid), so "the first row found" is the same row on every run.
    QString storageOrder() const;

    static QString quoteIdentifier(const QString &name);

    // The month of a date column as "2026-05": SQLite keeps dates as ISO text, PostgreSQL as dates.
    QString monthOf(const QString &column) const;
    // A numeric amount as whole cents (a 64-bit integer), null taken as 0, rounded half away from
    // zero. Sums of it are exact on SQLite too, whose numeric columns hold binary fractions.
    static QString centsOf(const QString &amount);

    // Dates and times travel as ISO text ("2026-05-01", "09:30:00") on both backends.
    static QVariant dateValue(const QDate &date);
    static QVariant timeValue(const QTime &time);
    // A value as it is bound: a date or time as above, a text without NUL characters, anything
    // else as it is.
    static QVariant boundValue(const QVariant &value);

private:
    Backend m_backend;
};
