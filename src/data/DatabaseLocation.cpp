#include "DatabaseLocation.h"

#include <QDir>
#include <QUrl>

using namespace Qt::StringLiterals;

DatabaseLocation DatabaseLocation::parse(const QString &text, const QString &appFolder)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (trimmed.startsWith("postgresql://"_L1, Qt::CaseInsensitive)
        || trimmed.startsWith("postgres://"_L1, Qt::CaseInsensitive)) {
        const QUrl url(trimmed);
        DatabaseLocation loc;
        if (!url.isValid() || url.host().isEmpty())
            return loc;
        loc.kind = Kind::PostgreSql;
        loc.host = url.host();
        loc.port = url.port(5432);
        loc.user = url.userName();
        loc.database = url.path().mid(1);
        if (loc.database.isEmpty())
            loc.database = loc.user.isEmpty() ? u"postgres"_s : loc.user;
        return loc;
    }
    return sqliteFile(QDir(appFolder).absoluteFilePath(trimmed));
}

DatabaseLocation DatabaseLocation::sqliteFile(const QString &path)
{
    DatabaseLocation loc;
    loc.kind = Kind::SqliteFile;
    loc.filePath = QDir::cleanPath(path);
    return loc;
}

QString DatabaseLocation::displayName() const
{
    switch (kind) {
    case Kind::SqliteFile:
        return QDir::toNativeSeparators(filePath);
    case Kind::PostgreSql:
        return u"postgresql://%1%2:%3/%4"_s.arg(user.isEmpty() ? QString() : user + u'@', host).arg(port).arg(database);
    case Kind::None:
        break;
    }
    return {};
}
