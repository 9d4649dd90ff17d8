#pragma once

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QTime>
#include <QVariant>

#include <utility>

class TDataModule1;

// Named values for a statement's placeholders, in order: {"orderNo", 5}.
using Bindings = QList<std::pair<QString, QVariant>>;

// One statement with named, bound parameters (":orderNo"; ASCII names only, see
// hasNonAsciiPlaceholder). A select is read whole on exec(), so recordCount() is exact and the
// rows can be walked in both directions by 1-based record number.
class Query {
public:
    Query(TDataModule1 &db, QString sql);

    // `name` without the colon. Dates and times are bound as ISO text.
    Query &bind(const QString &name, const QVariant &value);

    bool exec();
    QString errorText() const { return m_error; }
    const QString &sql() const { return m_sql; }

    int recordCount() const { return int(m_rows.size()); }
    int rowsAffected() const { return m_rowsAffected; }

    // Navigation. recNo() is 1-based; 0 when there are no rows.
    bool first();
    bool next();
    bool eof() const { return m_pos >= m_rows.size(); }
    int recNo() const { return eof() ? 0 : int(m_pos) + 1; }
    bool seek(int recNo);
    bool moveBy(int delta) { return seek(recNo() + delta); }

    // Fields of the current row by name. A null reads as empty text / 0.
    QVariant value(const QString &field) const;
    bool isNull(const QString &field) const;
    QString text(const QString &field) const;
    double number(const QString &field) const;
    qint64 integer(const QString &field) const;
    QDate date(const QString &field) const;
    QTime time(const QString &field) const;
    const QList<QSqlRecord> &rows() const { return m_rows; }
    // The result's column names and types, also when there are no rows.
    const QSqlRecord &columns() const { return m_columns; }

    // Whether `sql` only reads (a select, or a with ... select); anything else counts as a write.
    static bool isRead(const QString &sql);
    // A placeholder such as ":定单号" binds nothing in Qt; such SQL text is refused.
    static bool hasNonAsciiPlaceholder(const QString &sql);
    // How every layer reads a stored value as text: null → "", dates ISO, times HH:mm:ss,
    // numbers in the general number format.
    static QString textOf(const QVariant &value);

private:
    TDataModule1 &m_db;
    QString m_sql;
    Bindings m_bindings;
    QSqlRecord m_columns;
    QList<QSqlRecord> m_rows;
    qsizetype m_pos = 0;
    int m_rowsAffected = -1;
    QString m_error;
};

// Execute one statement, return whether it ran; the error is logged.
bool execute(TDataModule1 &db, const QString &sql, const Bindings &bindings = {});
