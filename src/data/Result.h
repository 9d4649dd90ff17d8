#pragma once

#include <QString>

#include <optional>
#include <utility>

// The outcome of a user-level operation. On failure it carries the exact message the user
// sees (Chinese) and, separately, the technical detail for the log.
struct Error {
    QString message;
    QString detail;
};

template <typename T> class Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const Error &error() const { return m_error; }
    QString message() const { return m_error.message; }

private:
    std::optional<T> m_value;
    Error m_error;
};

template <> class Result<void> {
public:
    Result() = default;
    Result(Error error) : m_ok(false), m_error(std::move(error)) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const Error &error() const { return m_error; }
    QString message() const { return m_error.message; }

private:
    bool m_ok = true;
    Error m_error;
};

using Status = Result<void>;
