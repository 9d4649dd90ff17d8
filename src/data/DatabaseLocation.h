#pragma once

#include <QString>

// Where the database lives: mediaset.ini [mediafolder] dbpath holds either a SQLite file path
// (relative paths are taken from the program folder) or a server URL
// "postgresql://user@host:port/dbname". Passwords never appear here: libpq finds them in its
// own password file or environment.
struct DatabaseLocation {
    enum class Kind { None, SqliteFile, PostgreSql };

    Kind kind = Kind::None;
    QString filePath;
    QString host;
    int port = 5432;
    QString user;
    QString database;

    static DatabaseLocation parse(const QString &text, const QString &appFolder);
    static DatabaseLocation sqliteFile(const QString &path);

    bool isServer() const { return kind == Kind::PostgreSql; }
    bool isValid() const { return kind != Kind::None; }
    // How the status bar and messages name this database.
    QString displayName() const;
};
