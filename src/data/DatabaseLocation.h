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
    // The typed address held a password ("postgresql://user:secret@host/db" or "?password=…").
    // Such an address is never stored or shown; the password belongs in libpq's password file.
    bool carriesPassword = false;

    static DatabaseLocation parse(const QString &text, const QString &appFolder);
    static DatabaseLocation sqliteFile(const QString &path);
    // The text as it may be shown or stored: a server address loses any password it carries;
    // anything else is returned as it is.
    static QString withoutPassword(const QString &text);

    bool isServer() const { return kind == Kind::PostgreSql; }
    bool isValid() const { return kind != Kind::None; }
    // How the status bar and messages name this database.
    QString displayName() const;
};
