#pragma once

#include "admin/DemoData.h"
#include "data/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Where an installed program keeps its work, and the first installation it makes there.
namespace FirstInstallation {

// The files an installed program ships for every user (skin, sound, background, contract
// templates): <prefix>/share/zuva beside the program's bin/ folder. Empty when the program runs
// from a build tree or a self-contained folder.
QString sharedFolder(const QString &programFolder);

// The program folder when none is named: $XDG_DATA_HOME/zuva (~/.local/share/zuva) for an
// installed program, the program's own folder otherwise.
QString defaultHome(const QString &programFolder, const QString &dataHome);

// Whether `folder` holds an installation already (its mediaset.ini).
bool exists(const QString &folder);

// The skin, sound, background and templates an installation copies from the shared folder.
const QStringList &sharedFiles();

enum class Kind { Empty, Demo };

// Lays out a first installation in `folder`, which must be missing or empty. Empty: the
// configuration files, the working folders, the shared files and data/kel.db with the
// administrator "admin" of shop 01. Demo: the demo installation. The passwords are made here and
// returned, to be shown once. On failure nothing is left behind.
Result<QList<DemoData::Account>> create(const QString &folder, const QString &sharedFolder, Kind kind,
                                        const QDate &today);

} // namespace FirstInstallation
