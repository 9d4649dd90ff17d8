#pragma once

// What every fuzz target shares: a check that stops the run on a broken promise (libFuzzer then
// keeps the input as a crash file), and a reader that splits the input into the values a target
// needs.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Stops the run with the failed condition and `detail` (a QString) when `condition` is false.
#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: %s\n  %s\n", __FILE__, __LINE__, #condition,                                  \
                         QString(detail).toUtf8().constData());                                                        \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// Reads the input front to back; once it runs out every read gives zero or an empty text.
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool atEnd() const { return m_at >= m_size; }
    uint8_t byte() { return atEnd() ? 0 : m_data[m_at++]; }
    template <typename T> T value()
    {
        T result{};
        const size_t n = std::min(sizeof(T), m_size - std::min(m_at, m_size));
        std::memcpy(&result, m_data + m_at, n);
        m_at += n;
        return result;
    }
    // UTF-8 text up to the next `separator` byte (or the end), decoded as the program decodes
    // file and folder names.
    QString text(char separator = '\n')
    {
        const size_t start = std::min(m_at, m_size);
        size_t end = start;
        while (end < m_size && m_data[end] != uint8_t(separator))
            ++end;
        m_at = end + 1;
        return QString::fromUtf8(reinterpret_cast<const char *>(m_data + start), qsizetype(end - start));
    }
    // What is left, as bytes.
    QByteArray rest()
    {
        const size_t start = std::min(m_at, m_size);
        m_at = m_size;
        return QByteArray(reinterpret_cast<const char *>(m_data + start), qsizetype(m_size - start));
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};
