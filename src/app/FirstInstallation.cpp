/*
 * Creates a new installation folder. create() makes the password first and hands Demo to
 * DemoInstallation. For Empty it refuses a path that is a file or a folder holding anything, makes
 * the root, then lays out folders, shared files, four ini files and the database in layOutEmpty.
 * Any failure there is undone: a folder that existed is emptied again, and one that did not is
 * removed. The returned account list carries the only copy of the generated password.
 */
#include "FirstInstallation.h"

#include "AppConfig.h"
#include "TIniFile32.h"
#include "admin/DatabaseSetup.h"
#include "admin/DemoInstallation.h"
#include "data/DatabaseLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace FirstInstallation {

namespace {

// Letters and digits that cannot be mistaken for one another when read off the screen.
QString newPassword()
{
    // The alphabet has 55 characters. Twelve draws give about 69 bits (12 × log2 55).
    static const QString alphabet = u"abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"_s;
    QString password;
    for (int i = 0; i < 12; ++i)
        password += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return password;
}

Status layOutEmpty(const QDir &root, const QString &sharedFolder, const QString &password)
{
    for (const QString &name : DemoInstallation::folders()) {
        // mkpath also makes missing parents and succeeds on a folder that already exists.
        if (!root.mkpath(name))
            return Error{u"无法建立文件夹：%1"_s.arg(QDir::toNativeSeparators(root.filePath(name))), u"mkpath"_s};
    }
    const QDir shared(sharedFolder);
    QStringList files = sharedFiles();
    const QStringList templates = QDir(shared.filePath(u"template"_s)).entryList({u"*.docx"_s}, QDir::Files);
    // At least one .docx contract template must ship; without one the layout stops before any file
    // is copied.
    if (templates.isEmpty())
        return Error{u"安装不完整，找不到合同模板：%1"_s.arg(QDir::toNativeSeparators(shared.filePath(u"template"_s))),
                     u"no templates"_s};
    for (const QString &name : templates)
        files << u"template/"_s + name;
    for (const QString &file : std::as_const(files)) {
        if (!QFileInfo::exists(shared.filePath(file)))
            return Error{u"安装不完整，找不到文件：%1"_s.arg(QDir::toNativeSeparators(shared.filePath(file))),
                         u"missing shared file"_s};
        // QFile::copy does not overwrite; a failed copy ends the layout, and create() removes what
        // was made.
        if (!QFile::copy(shared.filePath(file), root.filePath(file)))
            return Error{u"无法写入文件：%1"_s.arg(QDir::toNativeSeparators(root.filePath(file))), u"copy"_s};
        // The shared files are read-only; the user's copies are theirs to change.
        QFile(root.filePath(file))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    // root is clean and absolute, so adding "/" gives the folder form AppConfig expects.
    const QString appFolder = root.path() + u'/';
    const QString media = root.filePath(u"media"_s);
    // flag.ini names shop 01, the shop of the administrator created below. dbpath stays the
    // relative FallbackDatabase.
    const bool written =
        TIniFile32::writeAll(
            appFolder + AppConfig::FlagIni,
            {{u"Server"_s, u"ip"_s, QString()}, {u"Server"_s, u"port"_s, QString()}, {u"Shop"_s, u"id"_s, u"01"_s}})
        && TIniFile32::writeAll(
            appFolder + AppConfig::MediaSetIni,
            {{u"mediafolder"_s, u"path"_s, media}, {u"mediafolder"_s, u"dbpath"_s, AppConfig::FallbackDatabase}})
        && TIniFile32::writeAll(appFolder + AppConfig::SkinIni, {{u"data"_s, u"skinfile"_s, u"1"_s}})
        && TIniFile32::writeAll(appFolder + AppConfig::ConfigIni, {{u"Load"_s, u"LocalPath"_s, media}});
    if (!written)
        return Error{u"无法写入配置文件：%1"_s.arg(QDir::toNativeSeparators(root.path())), u"ini"_s};

    // The database comes last, so it is only created once the folders, files and ini files are in
    // place.
    return DatabaseSetup::initialise(DatabaseLocation::sqliteFile(root.filePath(AppConfig::FallbackDatabase)),
                                     {u"admin"_s, u"01"_s, password});
}

} // namespace

QString sharedFolder(const QString &programFolder)
{
    // Resolved against the program folder: /usr/bin gives /usr/share/zuva, or empty when that
    // folder is missing.
    const QDir dir(QDir(programFolder).filePath(u"../share/zuva"_s));
    return dir.exists() ? QDir::cleanPath(dir.absolutePath()) : QString();
}

QString defaultHome(const QString &programFolder, const QString &dataHome)
{
    // A folder with its own configuration (a build tree, a copied folder) stays the program's home.
    if (sharedFolder(programFolder).isEmpty() || exists(programFolder))
        return programFolder;
    return QDir(dataHome).filePath(u"zuva"_s);
}

// mediaset.ini alone marks an installation; the other files are not checked.
bool exists(const QString &folder) { return QFileInfo::exists(QDir(folder).filePath(AppConfig::MediaSetIni)); }

const QStringList &sharedFiles()
{
    static const QStringList files = {u"skin/1.qss"_s, u"sound/msg.wav"_s, u"image/bg.jpg"_s};
    return files;
}

Result<QList<DemoData::Account>> create(const QString &folder, const QString &sharedFolder, Kind kind,
                                        const QDate &today)
{
    // Made before the branch, so Demo and Empty get a password of the same form.
    const QString password = newPassword();
    if (kind == Kind::Demo) {
        const Result<DemoInstallation::Summary> demo = DemoInstallation::create(folder, password, today);
        if (!demo)
            return demo.error();
        return demo->accounts;
    }

    const QFileInfo info(folder);
    const bool existed = info.exists();
    if (existed && (!info.isDir() || !AppConfig::IsFolderEmpty(folder)))
        return Error{u"文件夹不是空的，没有在其中建立：%1"_s.arg(QDir::toNativeSeparators(folder)), u"not empty"_s};
    const QDir root(QDir::cleanPath(info.absoluteFilePath()));
    if (!root.mkpath(u"."_s))
        return Error{u"无法建立文件夹：%1"_s.arg(QDir::toNativeSeparators(root.path())), u"mkpath"_s};
    if (Status made = layOutEmpty(root, sharedFolder, password); !made) {
        // A folder the caller already had loses only its entries and stays where it was found.
        if (existed) {
            for (const QFileInfo &entry : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
        } else {
            QDir(root.path()).removeRecursively();
        }
        return made.error();
    }
    // The one account of an empty installation, with the password made above.
    return QList<DemoData::Account>{{u"admin"_s, u"01"_s, u"2"_s, password}};
}

} // namespace FirstInstallation
