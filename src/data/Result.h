#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// What went wrong, for callers that react to a failure (never by comparing message texts).
enum class ErrorKind {
    Refused,         // the operation cannot be done as things stand; the message says why
    Input,           // a typed value cannot be used; the user corrects it and tries again
    Database,        // a statement, the transaction or the connection failed (databaseFailure)
    UniqueViolation, // an insert met a unique key: another workstation took the number first
    NoUser,          // the database has no user (or no tables yet): nobody could log on to it
};

// The outcome of a user-level operation. On failure it carries the exact message the user
// sees (Chinese) and, separately, the technical detail for the log.
struct Error {
    QString message;
    QString detail;
    ErrorKind kind = ErrorKind::Refused;

    // The same failure, told to the user in the caller's own words.
    Error withMessage(QString text) const { return Error{std::move(text), detail, kind}; }
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Error error)
        : m_error(std::move(error))
    {
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // Reading the value of a failed result is a programming error.
    const T &value() const { return (check(), *m_value); }
    T &value() { return (check(), *m_value); }
    const T &operator*() const { return value(); }
    T &operator*() { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }
    const Error &error() const { return m_error; }
    QString message() const { return m_error.message; }

private:
    void check() const { Q_ASSERT_X(ok(), "Result::value", "the result is an error"); }

    std::optional<T> m_value;
    Error m_error;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error)
        : m_ok(false)
        , m_error(std::move(error))
    {
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const Error &error() const { return m_error; }
    QString message() const { return m_error.message; }

private:
    bool m_ok = true;
    Error m_error;
};

using Status = Result<void>;
