#include "DatabaseLocation.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

bool isServerAddress(const QString &trimmed)
{
    return trimmed.startsWith("postgresql://"_L1, Qt::CaseInsensitive)
           || trimmed.startsWith("postgres://"_L1, Qt::CaseInsensitive);
}

} // namespace

DatabaseLocation DatabaseLocation::parse(const QString &text, const QString &appFolder)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (isServerAddress(trimmed)) {
        const QUrl url(trimmed);
        DatabaseLocation loc;
        loc.carriesPassword = !url.password().isEmpty() || QUrlQuery(url).hasQueryItem(u"password"_s);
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

QString DatabaseLocation::withoutPassword(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!isServerAddress(trimmed))
        return text;
    QUrl url(trimmed);
    if (url.password().isEmpty() && !QUrlQuery(url).hasQueryItem(u"password"_s))
        return text;
    url.setPassword(QString());
    QUrlQuery query(url);
    query.removeAllQueryItems(u"password"_s);
    url.setQuery(query);
    return url.toString();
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
