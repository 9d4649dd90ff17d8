// The configuration file: the input is a file's bytes. Every section and key it names is read,
// written back and read again after reopening; then each key is given a new value. Whatever was
// written reads back the same, a write changes no other key's value, and lines that are neither
// sections nor keys stay in the file byte for byte.

#include "FuzzCheck.h"

#include "app/TIniFile32.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString Default = u"\u0001default"_s;

struct Entry {
    QString section, key;
};

QString folder()
{
    // Memory-backed where there is one: every write saves the whole file.
    static const QTemporaryDir dir(QDir(u"/dev/shm"_s).exists() ? u"/dev/shm/zuva-fuzz-XXXXXX"_s
                                                                : QDir::tempPath() + u"/zuva-fuzz-XXXXXX"_s);
    return dir.path();
}

QList<QByteArray> linesOf(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    if (content.endsWith('\n') || content.isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

bool isSection(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    return trimmed.startsWith('[') && trimmed.endsWith(']');
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two entries name the same value when their sections match regardless of case and their keys match.
QString identity(const Entry &entry) { return entry.section.toCaseFolded() + u'\n' + entry.key; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = folder() + u"/fuzz.ini"_s;
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), file.errorString());
        file.write(content);
    }

    // The entries the file names, and the lines that are neither section nor key.
    QList<Entry> entries;
    QList<QByteArray> others;
    QString section;
    for (const QByteArray &line : linesOf(content)) {
        if (isSection(line)) {
            const QString trimmed = QString::fromUtf8(line.trimmed());
            section = trimmed.mid(1, trimmed.size() - 2);
        } else if (const qsizetype eq = line.indexOf('='); eq >= 0) {
            if (entries.size() < 64)
                entries.append({section, QString::fromUtf8(line.left(eq)).trimmed()});
        } else {
            others.append(line);
        }
    }

    QHash<QString, QString> expected;
    {
        TIniFile32 ini(path);
        for (const Entry &entry : entries)
            expected.insert(identity(entry), ini.ReadString(entry.section, entry.key, Default));
        // Writing back what was read changes nothing a reader sees.
        for (const Entry &entry : entries) {
            const QString value = expected.value(identity(entry));
            if (value != Default)
                FUZZ_CHECK(ini.WriteString(entry.section, entry.key, value), path);
        }
    }
    const auto checkAll = [&](const char *when) {
        const TIniFile32 reopened(path);
        for (const Entry &entry : entries) {
            const QString read = reopened.ReadString(entry.section, entry.key, Default);
            FUZZ_CHECK(read == expected.value(identity(entry)), QString::fromUtf8(when) + u": ["_s + entry.section
                                                                    + u"] "_s + entry.key + u" reads "_s + read
                                                                    + u" for "_s + expected.value(identity(entry)));
        }
    };
    checkAll("after writing back");

    // A new value for each key in turn: it reads back, and no other value changes.
    int n = 0;
    for (const Entry &entry : entries) {
        if (entry.key.isEmpty())
            continue;
        const QString value = u"新值 %1"_s.arg(++n);
        {
            TIniFile32 ini(path);
            FUZZ_CHECK(ini.WriteString(entry.section, entry.key, value), path);
            FUZZ_CHECK(ini.ReadString(entry.section, entry.key, Default) == value, entry.key);
        }
        expected.insert(identity(entry), value);
        checkAll("after a new value");
    }

    // Lines that are neither sections nor keys are kept, in their order, byte for byte.
    const QList<QByteArray> after = linesOf(fileBytes(path));
    qsizetype at = 0;
    for (const QByteArray &line : after) {
        if (at < others.size() && line == others.at(at))
            ++at;
    }
    FUZZ_CHECK(at == others.size(), u"line lost: "_s + QString::fromUtf8(others.value(at).toHex()));
    return 0;
}
