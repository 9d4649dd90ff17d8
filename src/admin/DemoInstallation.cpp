/*
 * Builds a complete demo installation in a new or empty folder, and supplies two of its generated
 * assets: the chime sound and the light style sheet. create checks the target and makes every
 * folder from folders(). It then writes the media catalogue, the background picture, chime() as a
 * WAV, styleSheet() as a skin file, the contract templates, the database filled by DemoData::fill
 * and, last, the INI files. Once the folder exists, any failure returns through one fail path that
 * calls cleanUp, so a failed run leaves either no folder or the empty one it started with.
 * Progress text is reported before each stage.
 */
#include "DemoInstallation.h"

#include "DemoCatalogue.h"

#include "app/AppConfig.h"
#include "app/TIniFile32.h"
#include "contracts/ContractTemplates.h"
#include "data/DatabaseLocation.h"
#include "data/TDataModule1.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// Writes through QSaveFile, so the bytes reach the target only when commit succeeds. A failed open
// or a short write returns false before commit, and no half-written file is left behind.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Removes what a failed run left behind; a folder that existed (empty) before stays.
void cleanUp(const QString &folder, bool existed)
{
    QDir dir(folder);
    if (!existed) {
        dir.removeRecursively();
        return;
    }
    // Hidden and system entries are listed too, so nothing written during the run survives in a
    // folder that existed before.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // A symbolic link to a folder is removed as a link by QFile::remove, so the contents of
        // the folder it points to are left untouched.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

} // namespace

const QStringList &DemoInstallation::folders()
{
    // Built once, on the first call. create makes each of these below the installation root before
    // writing any file, and later paths such as image/bg.jpg or sound/msg.wav rely on them
    // existing.
    static const QStringList list = {u"data"_s, u"media"_s, u"image"_s,    u"sound"_s,
                                     u"skin"_s, u"pact"_s,  u"template"_s, u"dbgridwidth"_s};
    return list;
}

QByteArray DemoInstallation::chime()
{
    // Mono 16-bit sound at 22050 Hz for 0.9 s gives int(19845.0) = 19845 samples, which is 39690
    // bytes of PCM.
    constexpr int rate = 22050;
    constexpr double seconds = 0.9;
    const int samples = int(rate * seconds);
    // C6, E6, G6 struck one after another, each ringing out.
    const struct {
        double frequency, start;
    } notes[] = {{1046.5, 0.0}, {1318.5, 0.12}, {1568.0, 0.24}};

    QByteArray pcm;
    pcm.reserve(samples * 2);
    QDataStream data(&pcm, QIODevice::WriteOnly);
    // WAV sample data is little-endian, while QDataStream defaults to big-endian.
    data.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        double value = 0;
        for (const auto &note : notes) {
            // Time since this note was struck. A note not yet struck adds nothing, so at t = 0.1 s
            // only the first note sounds.
            const double local = t - note.start;
            if (local < 0)
                continue;
            // A 5 ms linear rise avoids a click at each onset. After that the note decays with a
            // 0.22 s time constant, falling to about 37% of its level 0.22 s after it starts.
            const double attack = std::min(1.0, local / 0.005);
            const double envelope = attack * std::exp(-local / 0.22);
            const double phase = 2 * std::numbers::pi * note.frequency * local;
            // Adds the second harmonic at a quarter of the fundamental's amplitude.
            value += envelope * (std::sin(phase) + 0.25 * std::sin(2 * phase));
        }
        // Falls linearly over the last 50 ms, e.g. to 0.5 at t = 0.875 s.
        const double fadeOut = std::min(1.0, (seconds - t) / 0.05); // no click at the end
        // Each note contributes at most 1.25, so all three together give at most 3.75, and 3.75 ×
        // 0.22 = 0.825 stays below full scale. The clamp bounds the value before it is scaled to
        // the signed 16-bit range.
        data << qint16(std::lround(std::clamp(value * 0.22 * fadeOut, -1.0, 1.0) * 32767));
    }

    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataSize = quint32(pcm.size());
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: the 4-byte WAVE tag, the 24-byte fmt
    // chunk, the 8-byte data header and the samples. Here that is 36 + 39690 = 39726.
    out << quint32(36 + dataSize);
    out.writeRawData("WAVE", 4);
    out.writeRawData("fmt ", 4);
    // A 16-byte fmt body: format 1 (PCM), 1 channel, 22050 samples per second, 44100 bytes per
    // second, 2 bytes per frame and 16 bits per sample. These values must match how pcm was
    // written above.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataSize;
    out.writeRawData(pcm.constData(), int(pcm.size()));
    return wav;
}

QString DemoInstallation::styleSheet()
{
    // The arrow images use ":/" resource paths, so they are looked up in the program's Qt
    // resources, not in the skin folder this installation writes.
    return uR"(/* Zuva light skin: blush and champagne on warm white. */
QMainWindow, QDialog {
    background-color: #fdf8f6;
}
QWidget {
    color: #4a3b40;
    font-size: 10pt;
}
QMenuBar {
    background-color: #f7e6ea;
    border-bottom: 1px solid #e8cdd4;
}
QMenuBar::item {
    padding: 5px 12px;
    background: transparent;
}
QMenuBar::item:selected {
    background-color: #efd0d8;
    border-radius: 4px;
}
QMenu {
    background-color: #fffafa;
    border: 1px solid #e3c4cc;
}
QMenu::item {
    padding: 5px 28px 5px 20px;
}
QMenu::item:selected {
    background-color: #f3d9df;
    color: #5a2a3a;
}
QPushButton {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff6f3, stop:1 #f4dfe2);
    border: 1px solid #d9b3bd;
    border-radius: 6px;
    padding: 5px 16px;
    min-height: 20px;
    color: #5a2a3a;
}
QPushButton:hover {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffaf8, stop:1 #f7e4c9);
    border-color: #c99a6a;
}
QPushButton:pressed {
    background-color: #ecc9d1;
}
QPushButton:default {
    border: 2px solid #c2738a;
}
QPushButton:disabled {
    color: #b9a9ae;
    background-color: #f5eff0;
    border-color: #e6dadd;
}
QLineEdit, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit, QComboBox, QTextEdit, QPlainTextEdit {
    background-color: #ffffff;
    border: 1px solid #dcc3c9;
    border-radius: 4px;
    padding: 3px 5px;
    selection-background-color: #e9b7c4;
    selection-color: #3b2a30;
}
QLineEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus, QComboBox:focus,
QTextEdit:focus, QPlainTextEdit:focus {
    border: 1px solid #c2738a;
}
QSpinBox, QDoubleSpinBox, QTimeEdit {
    padding-right: 20px;
}
QSpinBox::up-button, QDoubleSpinBox::up-button, QDateEdit::up-button, QTimeEdit::up-button,
QSpinBox::down-button, QDoubleSpinBox::down-button, QDateEdit::down-button, QTimeEdit::down-button {
    subcontrol-origin: border;
    width: 18px;
    border-left: 1px solid #dcc3c9;
    background-color: #f7e9ec;
}
QSpinBox::up-button, QDoubleSpinBox::up-button, QDateEdit::up-button, QTimeEdit::up-button {
    subcontrol-position: top right;
    border-top-right-radius: 4px;
}
QSpinBox::down-button, QDoubleSpinBox::down-button, QDateEdit::down-button, QTimeEdit::down-button {
    subcontrol-position: bottom right;
    border-bottom-right-radius: 4px;
}
QSpinBox::up-arrow, QDoubleSpinBox::up-arrow, QDateEdit::up-arrow, QTimeEdit::up-arrow {
    image: url(:/skin/arrow-up.png);
}
QSpinBox::down-arrow, QDoubleSpinBox::down-arrow, QDateEdit::down-arrow, QTimeEdit::down-arrow,
QComboBox::down-arrow {
    image: url(:/skin/arrow-down.png);
}
QComboBox::drop-down, QDateEdit::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 20px;
    border-left: 1px solid #dcc3c9;
    background-color: #f7e9ec;
    border-top-right-radius: 4px;
    border-bottom-right-radius: 4px;
}
QLineEdit:read-only {
    background-color: #faf3f1;
}
QTableView, QTreeView, QListView {
    background-color: #ffffff;
    alternate-background-color: #fcf3f4;
    border: 1px solid #e3cbd1;
    gridline-color: #f0e0e3;
    selection-background-color: #f0c9d3;
    selection-color: #3b2a30;
}
QTreeView::item:hover, QListView::item:hover {
    background-color: #f9e8eb;
}
QHeaderView {
    background-color: #f5e6e9;
}
QHeaderView::section, QTableCornerButton::section {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f9ecee, stop:1 #f0dade);
    color: #5a2a3a;
    padding: 4px 6px;
    border: none;
    border-right: 1px solid #e3cbd1;
    border-bottom: 1px solid #e3cbd1;
    font-weight: bold;
}
QGroupBox {
    border: 1px solid #e3c7ce;
    border-radius: 8px;
    margin-top: 14px;
    padding-top: 8px;
    background-color: #fffbfa;
}
QGroupBox::title {
    subcontrol-origin: margin;
    left: 12px;
    padding: 0 6px;
    color: #a0506a;
    font-weight: bold;
}
QTabWidget::pane {
    border: 1px solid #e3cbd1;
    border-radius: 6px;
    top: -1px;
    background-color: #fffbfa;
}
QTabBar::tab {
    background-color: #f5e5e8;
    border: 1px solid #e3cbd1;
    border-bottom: none;
    border-top-left-radius: 6px;
    border-top-right-radius: 6px;
    padding: 5px 14px;
    margin-right: 2px;
    color: #6b4a55;
}
QTabBar::tab:selected {
    background-color: #fffbfa;
    color: #a0506a;
    font-weight: bold;
}
QTabBar::tab:hover:!selected {
    background-color: #f9ecef;
}
QStatusBar {
    background-color: #f7e6ea;
    border-top: 1px solid #e8cdd4;
    color: #6b4a55;
}
QStatusBar::item {
    border: none;
}
QToolTip {
    background-color: #fff8e8;
    color: #4a3b40;
    border: 1px solid #d9b98a;
    padding: 3px;
}
QScrollBar:vertical, QScrollBar:horizontal {
    background: #f8eef0;
    border: none;
    width: 12px;
    height: 12px;
}
QScrollBar::handle {
    background: #e2c2ca;
    border-radius: 5px;
    min-height: 24px;
    min-width: 24px;
}
QScrollBar::handle:hover {
    background: #d4a5b2;
}
QScrollBar::add-line, QScrollBar::sub-line {
    width: 0;
    height: 0;
}
)"_s;
}

Result<DemoInstallation::Summary> DemoInstallation::create(const QString &folder, const QString &adminPassword,
                                                           const QDate &today, const Progress &progress)
{
    // Progress may be empty, and calling an empty std::function throws std::bad_function_call, so
    // every stage reports through this check.
    const auto step = [&progress](const QString &text) {
        if (progress)
            progress(text);
    };
    // These checks run before anything is created, so their errors return directly without
    // cleanup.
    if (adminPassword.isEmpty())
        return Error{u"管理员的密码不能为空。"_s, u"empty password"_s};
    const QFileInfo info(folder);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (info.exists() && !info.isDir())
        return Error{u"已有同名的文件：%1"_s.arg(shown), u"not a folder"_s};
    // Recorded before mkpath, so cleanUp later knows whether to delete the whole folder or only
    // its contents.
    const bool existed = info.exists();
    if (existed && !AppConfig::IsFolderEmpty(folder))
        return Error{u"文件夹不是空的，演示安装只能建在新的或空的文件夹中：%1"_s.arg(shown), u"folder not empty"_s};
    if (!QDir().mkpath(info.absoluteFilePath()))
        return Error{u"无法建立文件夹：%1"_s.arg(shown), u"mkpath"_s};

    // cleanPath removes redundant separators and dot segments, so the paths in Summary and in the
    // INI files all take one normalised form.
    const QDir root(QDir::cleanPath(info.absoluteFilePath()));
    Summary summary;
    summary.folder = root.path();
    summary.mediaFolder = root.filePath(u"media"_s);
    summary.database = root.filePath(AppConfig::FallbackDatabase);

    // Every error after the folder has been made must return through fail, which removes what has
    // been written so far. Returning an Error directly from here on would leave a partial
    // installation behind.
    const auto fail = [&](const Error &error) -> Result<Summary> {
        cleanUp(root.path(), existed);
        return error;
    };
    const auto cannotWrite = [&](const QString &path) {
        return fail(Error{u"无法写入文件：%1"_s.arg(QDir::toNativeSeparators(path)), u"write"_s});
    };

    for (const QString &name : folders()) {
        if (!root.mkpath(name))
            return fail(Error{u"无法建立文件夹：%1"_s.arg(QDir::toNativeSeparators(root.filePath(name))), u"mkpath"_s});
    }

    step(u"media: pictures and videos"_s);
    const Result<int> media = DemoCatalogue::write(summary.mediaFolder);
    if (!media)
        return fail(media.error());
    // The number of media files written is reported back in the summary.
    summary.mediaFiles = media.value();

    step(u"image, sound and skin"_s);
    const QString background = root.filePath(u"image/bg.jpg"_s);
    if (!DemoCatalogue::background(DemoData::CompanyName, u"用心成就每一场美好婚礼"_s).save(background, "JPG", 90))
        return cannotWrite(background);
    const QString sound = root.filePath(u"sound/msg.wav"_s);
    if (!writeFile(sound, chime()))
        return cannotWrite(sound);
    const QString skin = root.filePath(u"skin/1.qss"_s);
    if (!writeFile(skin, styleSheet().toUtf8()))
        return cannotWrite(skin);

    step(u"contract templates"_s);
    if (Status templates = ContractTemplates::writeAll(root.filePath(u"template"_s), DemoData::CompanyName); !templates)
        return fail(templates.error());

    step(u"database: "_s + QDir::toNativeSeparators(summary.database));
    {
        TDataModule1 db;
        // createIfMissing and migrate give the new file its schema, which fill requires: it
        // expects a migrated database without users.
        Status opened =
            db.open(DatabaseLocation::sqliteFile(summary.database), {.createIfMissing = true, .migrate = true});
        if (!opened)
            return fail(opened.error());
        Result<QList<DemoData::Account>> accounts = DemoData::fill(db, adminPassword, today);
        // Closed before the result is checked, so on failure the database file is no longer open
        // when cleanUp deletes the folder's contents.
        db.close();
        if (!accounts)
            return fail(accounts.error());
        summary.accounts = accounts.value();
    }

    step(u"configuration files"_s);
    // The AppConfig file names are appended directly, so the folder needs a trailing slash.
    const QString appFolder = root.path() + u'/';
    // Writing stops at the first file that cannot be written, and fail then removes the files
    // written before it along with the rest. Settings::readMsgSetSwitches reads the switches back,
    // and each key set to "0" there turns its reminder off.
    const bool written =
        TIniFile32::writeAll(appFolder + AppConfig::FlagIni, {{u"Server"_s, u"ip"_s, QString()},
                                                              {u"Server"_s, u"port"_s, QString()},
                                                              {u"Shop"_s, u"id"_s, u"01"_s},
                                                              {u"ftp"_s, u"name"_s, u"getmediafiles"_s},
                                                              {u"ftp"_s, u"pwd"_s, u"getmediafiles"_s}})
        // The database path is relative, so the installation can be moved as a whole.
        && TIniFile32::writeAll(appFolder + AppConfig::MediaSetIni,
                                {{u"mediafolder"_s, u"path"_s, summary.mediaFolder},
                                 {u"mediafolder"_s, u"dbpath"_s, AppConfig::FallbackDatabase}})
        && TIniFile32::writeAll(appFolder + AppConfig::MsgSetIni, {{u"msg"_s, u"neworder"_s, u"1"_s},
                                                                   {u"msg"_s, u"todayorder"_s, u"1"_s},
                                                                   {u"msg"_s, u"updateorder"_s, u"1"_s},
                                                                   {u"msg"_s, u"overdueorder"_s, u"0"_s},
                                                                   {u"msg"_s, u"goodsmore"_s, u"0"_s},
                                                                   {u"msg"_s, u"goodsless"_s, u"0"_s},
                                                                   {u"msg"_s, u"acceptmessage"_s, u"0"_s}})
        && TIniFile32::writeAll(appFolder + AppConfig::SkinIni, {{u"data"_s, u"skinfile"_s, u"1"_s}})
        && TIniFile32::writeAll(appFolder + AppConfig::ConfigIni, {{u"Load"_s, u"LocalPath"_s, summary.mediaFolder}});
    if (!written)
        return fail(Error{u"无法写入配置文件：%1"_s.arg(QDir::toNativeSeparators(root.path())), u"ini"_s});
    return summary;
}
