/*
 * Starts the program: parses --home and --create-home, picks the program folder, and either lays
 * out a first installation and quits, or offers one in a dialog before going on. It then fills the
 * run state from the folder's configuration, puts it together with the data module, prompter,
 * desktop and clock into one AppContext, and runs the main window's event loop. Both installation
 * paths call FirstInstallation::create with the shared folder beside the executable and today's
 * date, and show the accounts its result lists once.
 */
#include "app/AppConfig.h"
#include "app/Clock.h"
#include "app/FirstInstallation.h"
#include "app/RunState.h"
#include "app/ui/TMainForm.h"
#include "data/TDataModule1.h"
#include "widgets/AppContext.h"
#include "widgets/ApplicationSetup.h"
#include "widgets/QtDesktop.h"
#include "widgets/QtPrompter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QString accountLines(const QList<DemoData::Account> &accounts)
{
    QStringList lines;
    for (const DemoData::Account &account : accounts)
        lines << u"%1（门店%2）：%3"_s.arg(account.name, account.shop, account.password);
    return lines.join(u'\n');
}

// zuva --create-home KIND: the first installation without questions, for scripts and packaging checks.
int createHome(const QString &folder, const QString &kind)
{
    // The data layer's progress notes are for the program's log, not for this console output.
    QLoggingCategory::setFilterRules(u"zuva.*.debug=false"_s);
    QTextStream err(stderr);
    // The exit code is 2 for a wrong KIND and 1 for a failed creation. On success it is 0, and the
    // folder is printed followed by the account lines.
    if (kind != "empty"_L1 && kind != "demo"_L1) {
        err << "zuva: --create-home takes \"empty\" or \"demo\"" << Qt::endl;
        return 2;
    }
    const auto made = FirstInstallation::create(
        folder, FirstInstallation::sharedFolder(QApplication::applicationDirPath()),
        kind == "demo"_L1 ? FirstInstallation::Kind::Demo : FirstInstallation::Kind::Empty, QDate::currentDate());
    if (!made) {
        err << made.message() << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << QDir::toNativeSeparators(folder) << Qt::endl << accountLines(made.value()) << Qt::endl;
    return 0;
}

// The first start of an installed program: offers to lay out the user's folder. False to quit.
bool offerFirstInstallation(const QString &folder, Prompter &prompter)
{
    const QString shown = QDir::toNativeSeparators(folder);
    if (!prompter.question(nullptr, u"这台电脑上还没有Zuva的工作文件夹。\n现在建立吗？\n\n%1"_s.arg(shown)))
        return false;
    // Answering "是" lays out demo data; any other answer gives the empty database.
    const bool demo = prompter.question(
        nullptr, u"要放入演示数据吗？\n\n选“是”：两个门店、各种角色的用户、定单和服务图片，用来试用。\n"
                 "选“否”：空的数据库，只有管理员admin。"_s);
    const auto made = FirstInstallation::create(
        folder, FirstInstallation::sharedFolder(QApplication::applicationDirPath()),
        demo ? FirstInstallation::Kind::Demo : FirstInstallation::Kind::Empty, QDate::currentDate());
    if (!made) {
        prompter.message(nullptr, made.message(), QString(), Prompter::Icon::Critical);
        return false;
    }
    prompter.message(nullptr, u"工作文件夹已建立：%1\n\n用户和密码（只显示这一次，请记下）：\n%2"_s.arg(
                                  shown, accountLines(made.value())));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ApplicationSetup::apply(app);
    QApplication::setApplicationVersion(QStringLiteral(ZUVA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Zuva wedding-shop manager"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption home(u"home"_s, u"Program folder holding the configuration files and data."_s, u"DIR"_s);
    parser.addOption(home);
    const QCommandLineOption create(
        u"create-home"_s,
        u"Lay out a first installation (empty or demo) in the program folder, print the passwords and quit."_s,
        u"KIND"_s);
    parser.addOption(create);
    // process itself prints the help or version text and ends the program for --help and
    // --version.
    parser.process(app);

    QtPrompter prompter;
    // An installed program works in the user's data folder, a build or a copied folder in its own.
    const QString folder =
        parser.isSet(home)
            ? parser.value(home)
            : FirstInstallation::defaultHome(QApplication::applicationDirPath(),
                                             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    // --create-home runs before any dialog or existence check, on the folder chosen above.
    if (parser.isSet(create))
        return createHome(folder, parser.value(create));
    // The offer is made only without --home, for a folder other than the executable's own that
    // holds no installation. Declining or a failed creation ends quietly with 0.
    if (!parser.isSet(home) && folder != QApplication::applicationDirPath() && !FirstInstallation::exists(folder)
        && !offerFirstInstallation(folder, prompter))
        return 0;
    // This also catches a --home folder that does not exist, ending with 1.
    if (!QDir(folder).exists()) {
        prompter.message(nullptr, u"程序文件夹不存在：%1"_s.arg(QDir::toNativeSeparators(folder)), QString(),
                         Prompter::Icon::Critical);
        return 1;
    }

    RunState state;
    // The folder is normalised first, because the skin name and database path are read from files
    // relative to it.
    state.appFolder = AppConfig::normalisedFolder(folder);
    state.skinName = AppConfig::readSkinName(state.appFolder);
    state.dbPath = AppConfig::readDbPath(state.appFolder);

    TDataModule1 db;
    QtDesktop desktop;
    SystemClock clock;
    // The context holds references, so state, db, prompter, desktop and clock are declared before
    // mainForm and are destroyed after it.
    AppContext context{state, db, prompter, desktop, clock};

    TMainForm mainForm(context);
    mainForm.showMaximized();
    return QApplication::exec();
}
