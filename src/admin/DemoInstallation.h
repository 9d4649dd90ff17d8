#pragma once

#include "DemoData.h"

#include "data/Result.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

// A complete installation to try the program on: the five configuration files, data/kel.db with
// the demo's records, the media folder with priced pictures and videos, the background picture,
// the reminder sound, a skin, the six contract templates and the empty working folders.
class DemoInstallation {
public:
    struct Summary {
        QString folder;
        QString database;
        QString mediaFolder;
        QList<DemoData::Account> accounts;
        int mediaFiles = 0;
    };
    using Progress = std::function<void(const QString &step)>;

    // Lays the installation out in `folder`, which must not exist or be empty. On failure
    // everything written is removed again and the message says why.
    static Result<Summary> create(const QString &folder, const QString &adminPassword, const QDate &today,
                                  const Progress &progress = {});

    // The reminder sound: a short three-note chime as 16-bit PCM WAV.
    static QByteArray chime();
    // The light skin 1.qss.
    static QString styleSheet();
    // The folders an installation holds besides its files.
    static const QStringList &folders();
};
