#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// The configuration-file class. The file is held as a list of lines; a section is found by the
// first line equal to "[name]" regardless of case (blanks around the brackets defeat the match),
// a key is the trimmed text before a line's first "=", its value the trimmed text after it.
// There are no comments, quoting or escapes; lines that are neither section nor key=value are
// kept as they stand, bytes and all. Every write saves the whole file at once; destroying the
// object does not save.
class TIniFile32 {
public:
    explicit TIniFile32(QString fileName);

    const QString &fileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Returns false when the file could not be saved (read-only file or folder); the file is then unchanged.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    // Writes each {section, key, value} of `entries` into the file at `path`; false at the first
    // that could not be saved.
    static bool writeAll(const QString &path, const QList<std::array<QString, 3>> &entries);

private:
    qsizetype findSection(const QString &section) const;
    static bool isSectionLine(const QByteArray &line);
    static bool keyOf(const QByteArray &line, QString &key);
    bool save() const;

    QString m_fileName;
    QList<QByteArray> m_lines;
};
