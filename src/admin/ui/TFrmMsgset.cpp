/*
 * Edits the settings kept in the program folder: seven reminder switches, the media folder, the
 * database location, and the backup folder, auto-backup switch and number of copies kept. Each
 * non-spontaneous show reloads the paths and backup values from AppConfig and Settings. It leaves
 * the switches as the user last set them, then disables four of them for an ordinary user and
 * enables them otherwise. The three 选择 buttons and 打开 only fill in or open paths through the
 * context's Prompter and Desktop. Nothing is written until 确定 gathers every control into one
 * SettingsChoice and passes it to Settings::saveSettings.
 */
#include "TFrmMsgset.h"

#include "admin/Settings.h"
#include "app/AppConfig.h"
#include "app/RunState.h"
#include "data/DatabaseLocation.h"
#include "data/ui/KeyFilter.h"
#include "widgets/AppContext.h"
#include "widgets/Desktop.h"
#include "widgets/Prompter.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Every control is created in the initialiser list with this dialog as its parent, so Qt deletes
// them with the dialog. They are built in the header's declaration order.
TFrmMsgset::TFrmMsgset(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_chkmsgneworder(makeSwitch(u"chkmsgneworder"_s, u"自动提示新定单"_s))
    , m_chkmsgtodayorder(makeSwitch(u"chkmsgtodayorder"_s, u"自动提示当天结婚订单"_s))
    , m_chkmsgupdateorder(makeSwitch(u"chkmsgupdateorder"_s, u"自动提示修改定单"_s))
    , m_chkmsggoodsmore(makeSwitch(u"chkmsggoodsmore"_s, u"自动提示缺货物品"_s))
    , m_chkmsggoodsless(makeSwitch(u"chkmsggoodsless"_s, u"自动提示超储物品"_s))
    , m_chkmsgoverdueorder(makeSwitch(u"chkmsgoverdueorder"_s, u"自动提示过期订单"_s))
    , m_chkacceptmessage(makeSwitch(u"chkacceptmessage"_s, u"接受总店消息"_s))
    , m_edtmediafolder(new QLineEdit(this))
    , m_btn3(new QPushButton(u"选择"_s, this))
    , m_Button2(new QPushButton(u"打开"_s, this))
    , m_Edit1(new QLineEdit(this))
    , m_Button1(new QPushButton(u"选择"_s, this))
    , m_edtbackupfolder(new QLineEdit(this))
    , m_btnbackupfolder(new QPushButton(u"选择"_s, this))
    , m_chkautobackup(makeSwitch(u"chkautobackup"_s, u"关闭时自动备份"_s))
    , m_spnbackupkeep(new QSpinBox(this))
    , m_btn1(new QPushButton(u"确定"_s, this))
    , m_btn2(new QPushButton(u"关闭"_s, this))
{
    setObjectName(u"TFrmMsgset"_s);
    setWindowTitle(u"设置"_s);
    setModal(true);

    m_edtmediafolder->setObjectName(u"edtmediafolder"_s);
    m_btn3->setObjectName(u"btn3"_s);
    m_Button2->setObjectName(u"Button2"_s);
    m_Edit1->setObjectName(u"Edit1"_s);
    m_Button1->setObjectName(u"Button1"_s);
    m_btn1->setObjectName(u"btn1"_s);
    m_edtbackupfolder->setObjectName(u"edtbackupfolder"_s);
    m_btnbackupfolder->setObjectName(u"btnbackupfolder"_s);
    m_spnbackupkeep->setObjectName(u"spnbackupkeep"_s);
    // At least one copy is kept. A stored value outside 1..MaxBackupKeep is clamped by the spin
    // box when showEvent sets it.
    m_spnbackupkeep->setRange(1, Settings::MaxBackupKeep);
    // This is the value shown until the first showing reads the stored settings.
    m_spnbackupkeep->setValue(Settings::DefaultBackupKeep);
    m_spnbackupkeep->setSuffix(u" 份"_s);
    m_btn2->setObjectName(u"btn2"_s);
    m_Edit1->setPlaceholderText(u"数据库文件，或 postgresql://用户@服务器:端口/数据库"_s);
    m_Edit1->setToolTip(u"选择一个数据库文件，或输入数据库服务器的地址，例如 postgresql://zuva@192.168.1.10:5432/zuva"_s);

    // Enter in an edit moves on instead of pressing a button, so a half-typed path is never saved
    // or the window closed by accident.
    for (QPushButton *button : {m_btn3, m_Button2, m_Button1, m_btnbackupfolder, m_btn1, m_btn2}) {
        // Clearing setDefault alone would not hold, because a dialog makes an autoDefault button
        // its default when that button gets focus.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    KeyFilter::install(m_edtmediafolder, KeyFilter::Kind::EnterMovesOn);
    KeyFilter::install(m_Edit1, KeyFilter::Kind::EnterMovesOn);
    KeyFilter::install(m_edtbackupfolder, KeyFilter::Kind::EnterMovesOn);

    // These switches have no reminder behind them in this system; they are kept only so that
    // msgset.ini always carries all seven keys.
    for (QCheckBox *hidden : {m_chkmsggoodsmore, m_chkmsggoodsless, m_chkmsgoverdueorder, m_chkacceptmessage})
        hidden->setVisible(false);

    auto *grpMsg = new QGroupBox(u"系统提示设置"_s, this);
    grpMsg->setObjectName(u"grpmsg"_s);
    auto *msgLayout = new QHBoxLayout(grpMsg);
    // All seven switches are added, the hidden ones too, so the layout owns them; hidden widgets
    // take no room in a box layout.
    for (QCheckBox *box : {m_chkmsgneworder, m_chkmsgtodayorder, m_chkmsgupdateorder, m_chkmsggoodsmore,
                           m_chkmsggoodsless, m_chkmsgoverdueorder, m_chkacceptmessage})
        msgLayout->addWidget(box);
    msgLayout->addStretch();

    auto *grpPath = new QGroupBox(u"选择路径"_s, this);
    grpPath->setObjectName(u"grppath"_s);
    auto *lblMedia = new QLabel(u"相关媒体目录"_s, grpPath);
    lblMedia->setObjectName(u"lblmediafolder"_s);
    lblMedia->setBuddy(m_edtmediafolder);
    auto *lblDb = new QLabel(u"数据库位置"_s, grpPath);
    lblDb->setObjectName(u"lbldbpath"_s);
    lblDb->setBuddy(m_Edit1);
    auto *pathLayout = new QGridLayout(grpPath);
    pathLayout->addWidget(lblMedia, 0, 0);
    pathLayout->addWidget(m_edtmediafolder, 0, 1);
    pathLayout->addWidget(m_btn3, 0, 2);
    pathLayout->addWidget(m_Button2, 0, 3);
    pathLayout->addWidget(lblDb, 1, 0);
    pathLayout->addWidget(m_Edit1, 1, 1);
    pathLayout->addWidget(m_Button1, 1, 2);
    auto *lblBackup = new QLabel(u"备份文件夹"_s, grpPath);
    lblBackup->setObjectName(u"lblbackupfolder"_s);
    lblBackup->setBuddy(m_edtbackupfolder);
    auto *lblKeep = new QLabel(u"保留份数"_s, grpPath);
    lblKeep->setObjectName(u"lblbackupkeep"_s);
    lblKeep->setBuddy(m_spnbackupkeep);
    auto *autoBackup = new QHBoxLayout;
    autoBackup->addWidget(m_chkautobackup);
    autoBackup->addSpacing(16);
    autoBackup->addWidget(lblKeep);
    autoBackup->addWidget(m_spnbackupkeep);
    autoBackup->addStretch();
    pathLayout->addWidget(lblBackup, 2, 0);
    pathLayout->addWidget(m_edtbackupfolder, 2, 1);
    pathLayout->addWidget(m_btnbackupfolder, 2, 2);
    // Row 3 spans columns 1 to 3, so the auto-backup switch and the copy count sit under the path
    // edits rather than under the labels.
    pathLayout->addLayout(autoBackup, 3, 1, 1, 3);
    // Only the edit column grows when the window is widened; the labels and buttons keep their
    // size.
    pathLayout->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btn1);
    buttons->addWidget(m_btn2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpMsg);
    layout->addWidget(grpPath);
    layout->addStretch();
    layout->addLayout(buttons);
    // The width gives the path edits room for long folders and server addresses.
    setMinimumWidth(560);

    // The tab chain leaves out the four hidden switches and runs from the visible switches through
    // each path edit and its buttons to 确定 and 关闭.
    setTabOrder(m_chkmsgneworder, m_chkmsgtodayorder);
    setTabOrder(m_chkmsgtodayorder, m_chkmsgupdateorder);
    setTabOrder(m_chkmsgupdateorder, m_edtmediafolder);
    setTabOrder(m_edtmediafolder, m_btn3);
    setTabOrder(m_btn3, m_Button2);
    setTabOrder(m_Button2, m_Edit1);
    setTabOrder(m_Edit1, m_Button1);
    setTabOrder(m_Button1, m_edtbackupfolder);
    setTabOrder(m_edtbackupfolder, m_btnbackupfolder);
    setTabOrder(m_btnbackupfolder, m_chkautobackup);
    setTabOrder(m_chkautobackup, m_spnbackupkeep);
    setTabOrder(m_spnbackupkeep, m_btn1);
    setTabOrder(m_btn1, m_btn2);

    connect(m_btn3, &QPushButton::clicked, this, &TFrmMsgset::btn3Click);
    connect(m_Button2, &QPushButton::clicked, this, &TFrmMsgset::Button2Click);
    connect(m_Button1, &QPushButton::clicked, this, &TFrmMsgset::Button1Click);
    connect(m_btnbackupfolder, &QPushButton::clicked, this, &TFrmMsgset::btnbackupfolderClick);
    connect(m_btn1, &QPushButton::clicked, this, &TFrmMsgset::btn1Click);
    connect(m_btn2, &QPushButton::clicked, this, &TFrmMsgset::btn2Click);
}

QCheckBox *TFrmMsgset::makeSwitch(const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(name);
    return box;
}

void TFrmMsgset::showEvent(QShowEvent *event)
{
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous()) {
        // The paths are read fresh on each showing. Anything typed but not saved, or a media
        // folder emptied after a refused save, is replaced by what is stored.
        const QString appFolder = m_context.state.appFolder;
        m_edtmediafolder->setText(AppConfig::readMediaFolder(appFolder));
        // The stored address is passed through withoutPassword, so the box never displays a stored
        // password.
        m_Edit1->setText(DatabaseLocation::withoutPassword(AppConfig::readDbPath(appFolder)));
        const BackupSettings backup = Settings::readBackupSettings(appFolder);
        // Stored folders are shown with native separators; btn1Click converts the text back with
        // fromNativeSeparators before saving.
        m_edtbackupfolder->setText(QDir::toNativeSeparators(backup.folder));
        m_chkautobackup->setChecked(backup.autoBackup);
        m_spnbackupkeep->setValue(backup.keep);

        // An empty role is an ordinary user too.
        const QString role = m_context.state.userRole;
        // Any other role, for example "1" or "2", enables the four switches and keeps their ticks.
        const bool ordinary = role.isEmpty() || role == "0"_L1;
        // m_chkmsggoodsmore is hidden but still in this list. For an ordinary user it is unticked,
        // so that user's save always writes it as false; the other hidden switches keep their
        // state.
        for (QCheckBox *box : {m_chkmsgneworder, m_chkmsgupdateorder, m_chkmsggoodsmore, m_chkmsgtodayorder}) {
            if (ordinary)
                box->setChecked(false);
            box->setEnabled(!ordinary);
        }
    }
    // The base handler runs after the controls are filled.
    QDialog::showEvent(event);
}

void TFrmMsgset::btn3Click()
{
    // The folder browser starts at the current text. An empty result leaves the box unchanged.
    const QString folder = m_context.prompter.folder(this, u"请选择存放媒体文件的文件夹"_s, m_edtmediafolder->text());
    if (!folder.isEmpty())
        m_edtmediafolder->setText(QDir::toNativeSeparators(folder));
}

void TFrmMsgset::Button2Click()
{
    // The text is trimmed, so stray spaces around a pasted path do not make an existing folder
    // look missing.
    const QString folder = m_edtmediafolder->text().trimmed();
    // A missing folder is reported with its path and nothing is opened.
    if (!Settings::folderExists(folder)) {
        m_context.prompter.message(this, u"媒体文件夹不存在，无法打开：%1"_s.arg(folder), QString(),
                                   Prompter::Icon::Warning);
        return;
    }
    // Opening can still fail when the folder exists, and that case gets its own warning.
    if (!m_context.desktop.open(folder))
        m_context.prompter.message(this, u"无法在文件管理器中打开文件夹：%1"_s.arg(folder), QString(),
                                   Prompter::Icon::Warning);
}

void TFrmMsgset::Button1Click()
{
    // Start where the configured database file lies, else in the program's data folder.
    const DatabaseLocation current = DatabaseLocation::parse(m_Edit1->text(), m_context.state.appFolder);
    // This is the fallback start, the data folder under the program folder.
    QString start = m_context.state.path(u"data"_s);
    // Only a SQLite file whose folder still exists is used as the start. A server address, or a
    // folder that has been removed, falls back to the data folder.
    if (current.kind == DatabaseLocation::Kind::SqliteFile && QFileInfo(current.filePath).absoluteDir().exists())
        start = QFileInfo(current.filePath).absolutePath();

    const QString file = m_context.prompter.openFileName(this, u"请选择数据库文件"_s, start,
                                                         u"数据库文件 (*.db *.sqlite);;所有文件 (*)"_s);
    // A cancelled choice changes nothing and shows no message.
    if (file.isEmpty())
        return;
    // Only the box changes here; the location is written when 确定 is pressed.
    m_Edit1->setText(QDir::toNativeSeparators(file));
    m_context.prompter.message(this, Settings::DatabaseChangedMessage);
}

void TFrmMsgset::btnbackupfolderClick()
{
    // The same rule applies as for the media folder: the browser starts at the current text, and
    // an empty result keeps it.
    const QString folder = m_context.prompter.folder(this, u"请选择存放备份的文件夹"_s, m_edtbackupfolder->text());
    if (!folder.isEmpty())
        m_edtbackupfolder->setText(QDir::toNativeSeparators(folder));
}

void TFrmMsgset::btn1Click()
{
    // Every switch goes into the choice, the hidden ones included, so one save writes all seven
    // switch keys.
    SettingsChoice choice;
    choice.switches.newOrder = m_chkmsgneworder->isChecked();
    choice.switches.todayOrder = m_chkmsgtodayorder->isChecked();
    choice.switches.updateOrder = m_chkmsgupdateorder->isChecked();
    choice.switches.goodsMore = m_chkmsggoodsmore->isChecked();
    choice.switches.goodsLess = m_chkmsggoodsless->isChecked();
    choice.switches.overdueOrder = m_chkmsgoverdueorder->isChecked();
    choice.switches.acceptMessage = m_chkacceptmessage->isChecked();
    // The media folder and database are passed as typed. Only the backup folder is trimmed and
    // converted to '/' separators here.
    choice.mediaFolder = m_edtmediafolder->text();
    choice.database = m_Edit1->text();
    choice.backup = BackupSettings{QDir::fromNativeSeparators(m_edtbackupfolder->text().trimmed()),
                                   m_chkautobackup->isChecked(), m_spnbackupkeep->value()};

    // The save writes under the program folder from the context's run state, the same place
    // showEvent reads from.
    const Result<SettingsSaved> saved = Settings::saveSettings(m_context.state.appFolder, choice);
    if (!saved) {
        // A password typed into the address does not stay on screen either.
        m_Edit1->setText(DatabaseLocation::withoutPassword(m_Edit1->text()));
        // A failed save leaves the window open with the user's choices, apart from the password
        // just removed.
        m_context.prompter.message(this, saved.message(), QString(), Prompter::Icon::Critical);
        return;
    }
    // Only Everything confirms and closes with Accepted.
    if (*saved == SettingsSaved::Everything) {
        m_context.prompter.message(this, Settings::DoneMessage);
        accept();
        return;
    }
    // Any other successful outcome is handled as a refused media folder. The window stays open
    // with the media box emptied and focused, so another folder can be chosen and 确定 pressed
    // again.
    m_context.prompter.message(this, Settings::MediaFolderRejectedMessage, QString(), Prompter::Icon::Warning);
    m_edtmediafolder->clear();
    m_edtmediafolder->setFocus();
}

void TFrmMsgset::btn2Click()
{
    // Closes without saving. The path and backup boxes are refilled from storage on the next
    // showing.
    reject();
}
