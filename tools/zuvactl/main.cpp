// zuvactl: create a database with its first administrator, lay out a demo installation, check a
// database's integrity, write the contract templates, back a database up and restore it. Exit codes: 0 done, 1 failed,
// 2 wrong arguments.

#include "admin/Backup.h"
#include "admin/DatabaseSetup.h"
#include "admin/DemoInstallation.h"
#include "contracts/ContractTemplates.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseLocation.h"
#include "data/IntegrityCheck.h"
#include "data/TDataModule1.h"
#include "reliability/StressRun.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextStream>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// 0 means done; these are the other two documented exit codes.
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// Function-local statics: created on first use and shared by every command, so all output goes
// through one stream per channel; Qt::endl flushes it.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Printed to stdout for help and to stderr before the usage error when no command is given.
const QString GeneralHelp = uR"(Usage: zuvactl COMMAND [ARGUMENTS]

Commands:
  init-db LOCATION [--admin NAME] [--shop ID] [--admin-password P]
        Create an empty Zuva database and its first administrator.
  demo DIR --admin-password P
        Lay out a complete demo installation in DIR (new or empty folder).
  check LOCATION
        Check a database's integrity; exit code 1 when a problem is found.
  templates DIR [--company NAME]
        Write the six contract templates (.docx) into DIR.
  copy SOURCE DEST
        Copy every table of a shop's database into another (SQLite file <-> server).
  backup LOCATION DIR [--shop ID] [--keep N]
        Write a consistent copy of the database into DIR while it is in use.
  restore BACKUP LOCATION [--keep-dir DIR]
        Check a backup and put it in place of the database, keeping the current data.
  stress LOCATION [--workers N] [--operations M] [--seed S] [--kill-rounds R]
        Run N workstations at once on the database and check what they leave.

LOCATION is a SQLite file path or postgresql://user@host:port/dbname.
Run "zuvactl COMMAND --help" for the options of one command.
)"_s;

const QString InitDbHelp = uR"(Usage: zuvactl init-db LOCATION [--admin NAME] [--shop ID] [--admin-password P]

Creates the database at LOCATION (a SQLite file that does not exist yet, or an existing,
empty PostgreSQL database given as postgresql://user@host:port/dbname), creates every table
and adds the first administrator with every right, and the shop's row.
Refused when the database already has users or the file is not a Zuva database.

Options:
  --admin NAME          user name of the administrator (default: admin)
  --shop ID             shop number of the administrator (default: 01)
  --admin-password P    the administrator's password; when absent, one line is read
                        from standard input
)"_s;

const QString DemoHelp = uR"(Usage: zuvactl demo DIR --admin-password P

Lays out a complete installation in DIR (created; it must be new or empty): the configuration
files, data/kel.db with two shops, users, staff, stock and orders in every state, media/ with
priced pictures and videos, image/bg.jpg, sound/msg.wav, skin/1.qss, the contract templates in
template/ and the working folders.
The administrator "admin" gets the password P; the other users' passwords are printed.
Run the program on it with: zuva --home DIR
)"_s;

const QString CheckHelp = uR"(Usage: zuvactl check LOCATION

Checks the database at LOCATION: the SQLite file's structure, and the rules every order keeps
(unique order numbers, placeholder lines, known states, line totals and order totals, deposits
and payments, contract states, host bookings, user roles). Prints one line per finding.
Exit code 0 when nothing is wrong (information lines allowed), 1 otherwise.
)"_s;

const QString TemplatesHelp = uR"(Usage: zuvactl templates DIR [--company NAME]

Writes the six contract templates (.docx) into DIR (created when missing), replacing files of
the same names: the ceremony contract and its attachments for wedding cars, make-up, video,
photography and other service items. Each holds the bracketed placeholders the program fills.

Options:
  --company NAME        the company's name for the page header and the service party's line;
                        without it the party line is left blank to fill in by hand
)"_s;

const QString CopyHelp = uR"(Usage: zuvactl copy SOURCE DEST

Copies every table of the database SOURCE into DEST, for instance a shop's SQLite file into a
new server database made with "zuvactl init-db postgresql://user@host:port/dbname", or back.
DEST is a database of this program that holds no orders (its other rows, such as the
administrator init-db made, are replaced by the source's), or an empty one: a SQLite file that
does not exist yet or an empty server database, which first gets every table.
All rows go in one transaction; afterwards every table's row count and the sums of its amount
columns are compared on both sides, and any difference undoes the whole copy. SOURCE is only read.
)"_s;

const QString BackupHelp = uR"(Usage: zuvactl backup LOCATION DIR [--shop ID] [--keep N]

Writes a consistent copy of the database at LOCATION into DIR (created when missing), also while
the program or other workstations write to it: a SQLite file is copied with SQLite's online
backup, a server database with pg_dump (custom format; the password comes from ~/.pgpass or
PGPASSWORD, never from the command line). The copy is named zuva-<shop>-yyyyMMdd-HHmmss.sqlite
(.dump for a server); an existing file is never replaced. Prints the new file's path.

Options:
  --shop ID     the shop part of the name (default: the database's name)
  --keep N      afterwards remove the oldest zuva-<shop>-* backups in DIR until N remain
)"_s;

const QString RestoreHelp = uR"(Usage: zuvactl restore BACKUP LOCATION [--keep-dir DIR]

Puts the backup file BACKUP in place of the database at LOCATION. The backup is checked first
(it must open, pass "zuvactl check" with no error, hold a user and not come from a newer
program); a damaged or newer backup is refused and nothing is changed. The current data is then
kept as zuva-<shop>-yyyyMMdd-HHmmss-before-restore beside the backup, and replaced: a SQLite file
in one write, a server database in one transaction. Stop the program on every workstation first.

Options:
  --keep-dir DIR   where the current data is kept (default: the backup's folder)
)"_s;

// Writes two lines to stderr and returns 2. With command "backup" and message "missing DIR":
// "zuvactl backup: missing DIR", then "Run "zuvactl backup --help" for usage."; with an empty
// command both lines drop the command part.
int usageError(const QString &command, const QString &message)
{
    err() << "zuvactl" << (command.isEmpty() ? QString() : u' ' + command) << ": " << message << Qt::endl;
    err() << "Run \"zuvactl " << (command.isEmpty() ? QString() : command + u' ') << "--help\" for usage." << Qt::endl;
    return ExitUsage;
}

// Prints the message as given, with no prefix, and returns exit code 1.
int failure(const QString &message)
{
    err() << message << Qt::endl;
    return ExitFailure;
}

// Parses the arguments after the command; returns the single positional argument or an exit code.
struct Parsed {
    // Valid exit codes are 0, 1 and 2, all at least 0, so callers test exitCode >= 0 to know
    // whether to stop.
    int exitCode = -1; // -1: go on
    QString positional;
};

// Callers add their own options to parser before calling; the help option is added here, so every
// command accepts -h and --help.
Parsed parse(QCommandLineParser &parser, const QString &command, const QStringList &arguments, const QString &help,
             const QString &positionalName)
{
    // A single dash followed by a word is read as a long option, so "-help" and "-admin NAME" work
    // as their double-dash forms.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption(QStringList{u"h"_s, u"help"_s});
    parser.addOption(helpOption);
    // QCommandLineParser::parse takes the first element as the program name, so one is put in
    // front of the arguments.
    if (!parser.parse(QStringList{u"zuvactl"_s} + arguments))
        return {usageError(command, parser.errorText()), {}};
    // Help is checked before the positional count, so "zuvactl check --help" prints help and exits
    // 0 without a LOCATION.
    if (parser.isSet(helpOption)) {
        out() << help;
        out().flush();
        return {0, {}};
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return {usageError(command, u"missing %1"_s.arg(positionalName)), {}};
    if (positional.size() > 1)
        return {usageError(command, u"unexpected argument \"%1\""_s.arg(positional.at(1))), {}};
    // A positional of only whitespace, such as "  ", counts as empty.
    if (positional.constFirst().trimmed().isEmpty())
        return {usageError(command, u"%1 is empty"_s.arg(positionalName)), {}};
    return {-1, positional.constFirst()};
}

// Wraps DatabaseLocation::parse with the current folder as the base for relative paths.
DatabaseLocation locationOf(const QString &text)
{
    // A relative file path is taken from the current folder, as a shell user expects.
    return DatabaseLocation::parse(text, QDir::currentPath());
}

// One line from standard input, without echo when it is a terminal.
QString readPassword(const QString &user)
{
#ifdef Q_OS_UNIX
    // Echo is turned off only on a terminal; piped input is read as it comes, with no prompt.
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        err() << "Password for " << user << ": ";
        err().flush();
        tcgetattr(STDIN_FILENO, &saved);
        termios silent = saved;
        // Only the ECHO bit is cleared; every other terminal setting stays as it was.
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
#else
    Q_UNUSED(user);
#endif
    QTextStream in(stdin);
    // At the end of input readLine returns an empty string, which initDb then refuses as an empty
    // password.
    QString line = in.readLine();
#ifdef Q_OS_UNIX
    if (terminal) {
        // The saved settings come back before anything else; the newline on stderr ends the prompt
        // line, since the user's Enter was not echoed.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        err() << Qt::endl;
    }
#endif
    // A trailing carriage return from CRLF input would otherwise become part of the password.
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

int initDb(const QStringList &arguments)
{
    const QString command = u"init-db"_s;
    QCommandLineParser parser;
    // Default values apply when the option is absent: "admin" for the name, "01" for the shop.
    const QCommandLineOption adminOption(u"admin"_s, u"administrator's user name"_s, u"NAME"_s, u"admin"_s);
    const QCommandLineOption shopOption(u"shop"_s, u"shop number"_s, u"ID"_s, u"01"_s);
    // No default: isSet tells an absent option (read from standard input) from one given empty
    // (refused below).
    const QCommandLineOption passwordOption(u"admin-password"_s, u"password"_s, u"P"_s);
    parser.addOptions({adminOption, shopOption, passwordOption});
    const Parsed parsed = parse(parser, command, arguments, InitDbHelp, u"LOCATION"_s);
    if (parsed.exitCode >= 0)
        return parsed.exitCode;

    const DatabaseLocation location = locationOf(parsed.positional);
    if (!location.isValid())
        return usageError(command, u"\"%1\" is neither a file path nor a postgresql:// URL"_s.arg(parsed.positional));
    DatabaseSetup::FirstAdministrator admin;
    admin.name = parser.value(adminOption).trimmed();
    admin.shop = parser.value(shopOption).trimmed();
    // The values are trimmed first, so "--admin ' '" is refused as empty.
    if (admin.name.isEmpty())
        return usageError(command, u"--admin is empty"_s);
    if (admin.shop.isEmpty())
        return usageError(command, u"--shop is empty"_s);
    admin.password = parser.isSet(passwordOption) ? parser.value(passwordOption) : readPassword(admin.name);
    if (admin.password.isEmpty())
        return failure(u"管理员的密码不能为空，数据库未建立。"_s);

    // Status tests false on failure, and its message is printed as it stands.
    const Status status = DatabaseSetup::initialise(location, admin);
    if (!status)
        return failure(status.message());
    out() << "Database ready: " << location.displayName() << Qt::endl;
    out() << "Administrator \"" << admin.name << "\" of shop " << admin.shop << " can log on." << Qt::endl;
    return 0;
}

int demo(const QStringList &arguments)
{
    const QString command = u"demo"_s;
    QCommandLineParser parser;
    const QCommandLineOption passwordOption(u"admin-password"_s, u"password"_s, u"P"_s);
    parser.addOption(passwordOption);
    const Parsed parsed = parse(parser, command, arguments, DemoHelp, u"DIR"_s);
    if (parsed.exitCode >= 0)
        return parsed.exitCode;
    // Unlike init-db, demo never reads the password from standard input; without the option it is
    // a usage error, exit 2.
    if (!parser.isSet(passwordOption))
        return usageError(command, u"missing --admin-password"_s);
    const QString password = parser.value(passwordOption);
    if (password.isEmpty())
        return usageError(command, u"--admin-password is empty"_s);

    QElapsedTimer timer;
    timer.start();
    // Passed to DemoInstallation::create, which reports each step; each one is printed indented on
    // its own line.
    const auto progress = [](const QString &step) { out() << "  " << step << Qt::endl; };
    out() << "Laying out a demo installation in " << QDir::toNativeSeparators(QDir(parsed.positional).absolutePath())
          << Qt::endl;
    const Result<DemoInstallation::Summary> result =
        DemoInstallation::create(parsed.positional, password, QDate::currentDate(), progress);
    if (!result)
        return failure(result.message());

    const DemoInstallation::Summary &summary = result.value();
    out() << Qt::endl
          << "Demo ready in " << QDir::toNativeSeparators(summary.folder) << " (" << timer.elapsed() << " ms)"
          << Qt::endl;
    out() << "  database:     " << QDir::toNativeSeparators(summary.database) << Qt::endl;
    out() << "  media folder: " << QDir::toNativeSeparators(summary.mediaFolder) << " (" << summary.mediaFiles
          << " files)" << Qt::endl;
    out() << Qt::endl << "Users (shown only now; write the passwords down):" << Qt::endl;
    out() << "  user       shop  role  password" << Qt::endl;
    // leftJustified pads to the column width but, by default, does not cut longer values, so a
    // long name shifts the rest of its line.
    for (const DemoData::Account &account : summary.accounts)
        out() << "  " << account.name.leftJustified(10) << ' ' << account.shop.leftJustified(5) << ' '
              << account.role.leftJustified(5) << ' ' << account.password << Qt::endl;
    out() << Qt::endl << "Start it with: zuva --home " << QDir::toNativeSeparators(summary.folder) << Qt::endl;
    return 0;
}

int check(const QStringList &arguments)
{
    const QString command = u"check"_s;
    QCommandLineParser parser;
    const Parsed parsed = parse(parser, command, arguments, CheckHelp, u"LOCATION"_s);
    if (parsed.exitCode >= 0)
        return parsed.exitCode;
    const DatabaseLocation location = locationOf(parsed.positional);
    if (!location.isValid())
        return usageError(command, u"\"%1\" is neither a file path nor a postgresql:// URL"_s.arg(parsed.positional));

    TDataModule1 db;
    // The database is opened before the checker is built over it; a failed open ends the command
    // with exit 1.
    if (Status opened = IntegrityCheck::open(db, location); !opened)
        return failure(opened.message());
    IntegrityCheck checker(db);
    const Result<QList<IntegrityFinding>> result = checker.run();
    if (!result)
        return failure(result.message());

    out() << "Checked " << location.displayName() << Qt::endl;
    for (const IntegrityFinding &finding : result.value())
        out() << finding.toString() << Qt::endl;
    // Example: 5 findings of which 2 are errors give notes = 3, the problem line and exit code 1;
    // 0 errors and 3 notes give the OK line with the note count and exit code 0.
    const qsizetype errors = IntegrityCheck::errorCount(result.value());
    const qsizetype notes = result.value().size() - errors;
    if (errors == 0) {
        out() << "OK：没有发现问题" << (notes > 0 ? u"（%1条提示）"_s.arg(notes) : QString()) << Qt::endl;
        return 0;
    }
    out() << "发现" << errors << "个问题" << (notes > 0 ? u"，另有%1条提示"_s.arg(notes) : QString()) << "。"
          << Qt::endl;
    return ExitFailure;
}

const QString StressHelp =
    uR"(Usage: zuvactl stress LOCATION [--workers N] [--operations M] [--seed S] [--kill-rounds R]

Runs N worker processes at once on the database at LOCATION (a SQLite file, created when
missing, or postgresql://user@host:port/dbname), each with its own connection. Each worker runs
M operations through the program's own services, chosen at random from the seed: new orders
with services and hosts, saved as reservations or effective orders, confirmations with a
deposit, goods allocations, purchases, staff assignments, payments and deletions. Then it
prints the operations per kind and per second and measures duplicate order and line numbers,
lost stock updates and payments, hosts booked twice, couples recorded twice and every rule
of "zuvactl check".
Use a database made for this: the workers add orders, stock and staff to it.

Options:
  --workers N       worker processes (default 4)
  --operations M    operations per worker (default 1000)
  --seed S          the random choices (default 1)
  --kill-rounds R   instead of letting the workers finish, R rounds in which every worker is
                    killed at a random moment; then the database is opened again and checked
Exit code 0 when nothing failed and nothing is broken, 1 otherwise.
)"_s;

int stress(const QStringList &arguments)
{
    const QString command = u"stress"_s;
    QCommandLineParser parser;
    const QCommandLineOption workersOption(u"workers"_s, u"workers"_s, u"N"_s, u"4"_s);
    const QCommandLineOption operationsOption(u"operations"_s, u"operations"_s, u"M"_s, u"1000"_s);
    const QCommandLineOption seedOption(u"seed"_s, u"seed"_s, u"S"_s, u"1"_s);
    const QCommandLineOption killOption(u"kill-rounds"_s, u"kill rounds"_s, u"R"_s, u"0"_s);
    parser.addOptions({workersOption, operationsOption, seedOption, killOption});
    const Parsed parsed = parse(parser, command, arguments, StressHelp, u"LOCATION"_s);
    if (parsed.exitCode >= 0)
        return parsed.exitCode;
    StressRun::Options options;
    options.location = locationOf(parsed.positional);
    if (!options.location.isValid())
        return usageError(command, u"\"%1\" is neither a file path nor a postgresql:// URL"_s.arg(parsed.positional));
    bool ok = false;
    options.workers = parser.value(workersOption).toInt(&ok);
    // The worker count must parse and lie between 1 and 64; "0", "65" and "abc" are all usage
    // errors.
    if (!ok || options.workers < 1 || options.workers > 64)
        return usageError(command, u"--workers takes a number from 1 to 64"_s);
    options.operations = parser.value(operationsOption).toInt(&ok);
    if (!ok || options.operations < 1)
        return usageError(command, u"--operations takes a number above 0"_s);
    // The seed must parse as an unsigned 64-bit whole number.
    options.seed = parser.value(seedOption).toULongLong(&ok);
    if (!ok)
        return usageError(command, u"--seed takes a whole number"_s);
    options.killRounds = parser.value(killOption).toInt(&ok);
    if (!ok || options.killRounds < 0)
        return usageError(command, u"--kill-rounds takes a number of 0 or more"_s);
    // The run gets this executable's path; the stress-worker command below is the entry point for
    // one worker.
    options.program = QGuiApplication::applicationFilePath();

    out() << "Stress run on " << options.location.displayName() << ": " << options.workers << " workers, "
          << options.operations << " operations each" << Qt::endl;
    const Result<StressRun::Report> result =
        StressRun::run(options, [](const QString &line) { out() << "  " << line << Qt::endl; });
    if (!result)
        return failure(result.message());
    const StressRun::Report &report = result.value();
    const StressRun::Figures &figures = report.figures;
    // Killed workers never get to report their operations by kind.
    if (!report.tallies.isEmpty())
        out() << "  kind                     done  refused  failed" << Qt::endl;
    // One row per kind, with the counts right-aligned under the header printed just above.
    for (auto it = report.tallies.cbegin(); it != report.tallies.cend(); ++it)
        out() << "  " << it.key().leftJustified(22) << QString::number(it->done).rightJustified(7)
              << QString::number(it->refused).rightJustified(9) << QString::number(it->failed).rightJustified(8)
              << Qt::endl;
    out() << "operations:               " << figures.operations << " in " << report.elapsedMs << " ms ("
          << QString::number(report.operationsPerSecond(), 'f', 1) << " per second)" << Qt::endl;
    out() << "kills survived:           " << figures.kills << Qt::endl;
    out() << "corrupt databases:        " << figures.corruptDatabases << Qt::endl;
    out() << "broken invariants:        " << figures.brokenInvariants << Qt::endl;
    out() << "duplicate order numbers:  " << figures.duplicateOrderNumbers << Qt::endl;
    out() << "duplicate line numbers:   " << figures.duplicateLineNumbers << Qt::endl;
    // Both loss figures are optional: when a run leaves one empty it is printed as "not measured"
    // instead of a number.
    out() << "lost stock updates:       "
          << (figures.lostStockUpdates ? QString::number(*figures.lostStockUpdates) : u"not measured"_s) << Qt::endl;
    out() << "lost payments (cents):    "
          << (figures.lostPaymentCents ? QString::number(*figures.lostPaymentCents) : u"not measured"_s) << Qt::endl;
    out() << "host over-bookings:       " << figures.hostOverbookings << Qt::endl;
    out() << "duplicate couples:        " << figures.duplicateCouples << Qt::endl;
    for (const QString &finding : report.findings)
        out() << finding << Qt::endl;
    for (const QString &failed : report.failures)
        out() << "failed: " << failed << Qt::endl;
    // Log warnings are printed only when some operation failed.
    if (!report.failures.isEmpty()) {
        for (const QString &warning : report.warnings)
            out() << "  log: " << warning << Qt::endl;
    }
    // clean() decides both the closing line and the exit code.
    out() << (report.clean() ? "OK" : "PROBLEMS FOUND") << Qt::endl;
    return report.clean() ? 0 : ExitFailure;
}

// One worker of "stress": not listed in the help, started by the command itself.
int stressWorker(const QStringList &arguments)
{
    const QString command = u"stress-worker"_s;
    QCommandLineParser parser;
    const QCommandLineOption indexOption(u"index"_s, u"index"_s, u"I"_s, u"1"_s);
    const QCommandLineOption operationsOption(u"operations"_s, u"operations"_s, u"M"_s, u"1000"_s);
    const QCommandLineOption seedOption(u"seed"_s, u"seed"_s, u"S"_s, u"1"_s);
    parser.addOptions({indexOption, operationsOption, seedOption});
    // An empty help text: --help prints nothing and returns 0.
    const Parsed parsed = parse(parser, command, arguments, QString(), u"LOCATION"_s);
    if (parsed.exitCode >= 0)
        return parsed.exitCode;
    const DatabaseLocation location = locationOf(parsed.positional);
    if (!location.isValid())
        return usageError(command, u"invalid location"_s);
    // The worker's own return value becomes the process exit code.
    return StressRun::runWorker(location, parser.value(indexOption).toInt(), parser.value(operationsOption).toInt(),
                                parser.value(seedOption).toULongLong(),
                                [](const QString &line) { out() << line << Qt::endl; });
}

int templates(const QStringList &arguments)
{
    const QString command = u"templates"_s;
    QCommandLineParser parser;
    const QCommandLineOption companyOption(u"company"_s, u"company name"_s, u"NAME"_s);
    parser.addOption(companyOption);
    const Parsed parsed = parse(parser, command, arguments, TemplatesHelp, u"DIR"_s);
    if (parsed.exitCode >= 0)
        return parsed.exitCode;
    // An absolute path, so the confirmation line shows the full folder.
    const QString folder = QDir(parsed.positional).absolutePath();
    // Without --company the value is an empty string.
    if (const Status written = ContractTemplates::writeAll(folder, parser.value(companyOption)); !written)
        return failure(written.message());
    out() << "Contract templates written to " << QDir::toNativeSeparators(folder) << Qt::endl;
    return 0;
}

// The two positional arguments of backup and restore, or an exit code.
struct ParsedPair {
    int exitCode = -1; // -1: go on
    QString first;
    QString second;
};

// Same steps as parse, for two positionals: none names the first as missing, one names the second,
// and more than two names the third as unexpected.
ParsedPair parsePair(QCommandLineParser &parser, const QString &command, const QStringList &arguments,
                     const QString &help, const QString &firstName, const QString &secondName)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption(QStringList{u"h"_s, u"help"_s});
    parser.addOption(helpOption);
    if (!parser.parse(QStringList{u"zuvactl"_s} + arguments))
        return {usageError(command, parser.errorText()), {}, {}};
    if (parser.isSet(helpOption)) {
        out() << help;
        out().flush();
        return {0, {}, {}};
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return {usageError(command, u"missing %1"_s.arg(firstName)), {}, {}};
    if (positional.size() < 2)
        return {usageError(command, u"missing %1"_s.arg(secondName)), {}, {}};
    if (positional.size() > 2)
        return {usageError(command, u"unexpected argument \"%1\""_s.arg(positional.at(2))), {}, {}};
    if (positional.at(0).trimmed().isEmpty())
        return {usageError(command, u"%1 is empty"_s.arg(firstName)), {}, {}};
    if (positional.at(1).trimmed().isEmpty())
        return {usageError(command, u"%1 is empty"_s.arg(secondName)), {}, {}};
    return {-1, positional.at(0), positional.at(1)};
}

int backup(const QStringList &arguments)
{
    const QString command = u"backup"_s;
    QCommandLineParser parser;
    const QCommandLineOption shopOption(u"shop"_s, u"shop"_s, u"ID"_s);
    const QCommandLineOption keepOption(u"keep"_s, u"backups kept"_s, u"N"_s);
    parser.addOptions({shopOption, keepOption});
    const ParsedPair parsed = parsePair(parser, command, arguments, BackupHelp, u"LOCATION"_s, u"DIR"_s);
    if (parsed.exitCode >= 0)
        return parsed.exitCode;
    const DatabaseLocation location = locationOf(parsed.first);
    if (!location.isValid())
        return usageError(command, u"\"%1\" is neither a file path nor a postgresql:// URL"_s.arg(parsed.first));
    // 0 means no pruning; when --keep is given it must be a whole number of at least 1.
    int keep = 0;
    if (parser.isSet(keepOption)) {
        bool number = false;
        keep = parser.value(keepOption).toInt(&number);
        if (!number || keep < 1)
            return usageError(command, u"--keep needs a whole number of at least 1"_s);
    }
    QString shop = parser.value(shopOption).trimmed();
    // Without --shop the name comes from the location: the server database's name, or the file's
    // complete base name, so "/data/kel.db" gives "kel".
    if (shop.isEmpty())
        shop = location.isServer() ? location.database : QFileInfo(location.filePath).completeBaseName();

    const QString folder = QDir(parsed.second).absolutePath();
    // On success made holds the path of the new backup file, which is printed before any pruning.
    const Result<QString> made = Backup::backup(location, folder, shop, QDateTime::currentDateTime());
    if (!made)
        return failure(made.message());
    out() << QDir::toNativeSeparators(*made) << Qt::endl;
    // Pruning runs only after the backup succeeds; a prune failure returns 1 even though the new
    // backup was written and its path printed.
    if (keep > 0) {
        const Result<QStringList> removed = Backup::prune(folder, shop, keep);
        if (!removed)
            return failure(removed.message());
        for (const QString &file : *removed)
            out() << "removed " << QDir::toNativeSeparators(file) << Qt::endl;
    }
    return 0;
}

int restore(const QStringList &arguments)
{
    const QString command = u"restore"_s;
    QCommandLineParser parser;
    const QCommandLineOption keepDirOption(u"keep-dir"_s, u"folder"_s, u"DIR"_s);
    parser.addOption(keepDirOption);
    const ParsedPair parsed = parsePair(parser, command, arguments, RestoreHelp, u"BACKUP"_s, u"LOCATION"_s);
    if (parsed.exitCode >= 0)
        return parsed.exitCode;
    const DatabaseLocation location = locationOf(parsed.second);
    if (!location.isValid())
        return usageError(command, u"\"%1\" is neither a file path nor a postgresql:// URL"_s.arg(parsed.second));
    const QFileInfo backupFile(parsed.first);
    // Without --keep-dir the replaced data is kept in the backup file's own folder.
    const QString keepFolder =
        parser.isSet(keepDirOption) ? QDir(parser.value(keepDirOption)).absolutePath() : backupFile.absolutePath();
    // Unlike backup, there is no --shop option: the shop part of the name always comes from the
    // location.
    const QString shop = location.isServer() ? location.database : QFileInfo(location.filePath).completeBaseName();

    const Result<QString> restored =
        Backup::restore(backupFile.absoluteFilePath(), location, keepFolder, shop, QDateTime::currentDateTime());
    if (!restored)
        return failure(restored.message());
    out() << "Restored " << location.displayName() << " from "
          << QDir::toNativeSeparators(backupFile.absoluteFilePath()) << Qt::endl;
    // An empty result path means there is no folder to report, so that line is left out.
    if (!restored->isEmpty())
        out() << "The data it replaced is kept in " << QDir::toNativeSeparators(*restored) << Qt::endl;
    return 0;
}

// Parses on its own, not through parsePair, so that it can also refuse locations that carry a
// password.
int copy(const QStringList &arguments)
{
    const QString command = u"copy"_s;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption(QStringList{u"h"_s, u"help"_s});
    parser.addOption(helpOption);
    if (!parser.parse(QStringList{u"zuvactl"_s} + arguments))
        return usageError(command, parser.errorText());
    if (parser.isSet(helpOption)) {
        out() << CopyHelp;
        out().flush();
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    // The message depends on the count: no positionals names both as missing, one names only DEST.
    if (positional.size() < 2)
        return usageError(command, positional.isEmpty() ? u"missing SOURCE and DEST"_s : u"missing DEST"_s);
    if (positional.size() > 2)
        return usageError(command, u"unexpected argument \"%1\""_s.arg(positional.at(2)));
    const DatabaseLocation source = locationOf(positional.at(0));
    const DatabaseLocation destination = locationOf(positional.at(1));
    // Source is checked before destination; the first location that is invalid or carries a
    // password ends the command with exit 2.
    for (const auto &[location, text] :
         {std::pair{source, positional.at(0)}, std::pair{destination, positional.at(1)}}) {
        if (!location.isValid())
            return usageError(command, u"\"%1\" is neither a file path nor a postgresql:// URL"_s.arg(text));
        // The location is echoed through withoutPassword, so the error line never prints the
        // password it refuses.
        if (location.carriesPassword)
            return usageError(command, u"\"%1\" carries a password; put it in ~/.pgpass instead"_s.arg(
                                           DatabaseLocation::withoutPassword(text)));
    }

    out() << "Copying " << source.displayName() << " to " << destination.displayName() << Qt::endl;
    // Called once for each table copied: name, row count and, when rows were replaced, how many.
    const auto progress = [](const DatabaseCopy::TableCopy &table) {
        out() << "  " << table.table.leftJustified(28) << ' ' << QString::number(table.rows).rightJustified(8)
              << " rows" << (table.replaced > 0 ? u" (replacing %1)"_s.arg(table.replaced) : QString()) << Qt::endl;
    };
    const Result<QList<DatabaseCopy::TableCopy>> result = DatabaseCopy::copy(source, destination, progress);
    if (!result)
        return failure(result.message());
    // The total is summed in 64 bits across all tables.
    qint64 rows = 0;
    for (const DatabaseCopy::TableCopy &table : result.value())
        rows += table.rows;
    out() << "Copied " << result->size() << " tables, " << rows << " rows; row counts and amount sums agree."
          << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Pictures are drawn with fonts, which need a GUI application even without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application is constructed after the variable is set, because the platform plugin is
    // chosen during construction.
    QGuiApplication app(argc, argv);
    // The data layer's progress notes are for the program's log, not for this tool's output;
    // QT_LOGGING_RULES still overrides this.
    QLoggingCategory::setFilterRules(u"zuva.*.debug=false"_s);
    QGuiApplication::setApplicationName(u"zuvactl"_s);
    QGuiApplication::setApplicationVersion(QStringLiteral(ZUVA_VERSION));

    // mid(1) drops the program name; the first remaining argument is the command.
    QStringList arguments = QGuiApplication::arguments().mid(1);
    // With no command the general help goes to stderr, followed by the usage error and exit 2.
    if (arguments.isEmpty()) {
        err() << GeneralHelp;
        return usageError(QString(), u"no command given"_s);
    }
    // The command is taken off the list, so each handler sees only its own arguments.
    const QString command = arguments.takeFirst();
    // Help and version flags are recognised only as the first argument; after a command they go to
    // that command's parser.
    if (command == "-h"_L1 || command == "--help"_L1 || command == "help"_L1) {
        out() << GeneralHelp;
        return 0;
    }
    if (command == "--version"_L1 || command == "-v"_L1) {
        out() << "zuvactl " << QGuiApplication::applicationVersion() << Qt::endl;
        return 0;
    }
    if (command == "init-db"_L1)
        return initDb(arguments);
    if (command == "demo"_L1)
        return demo(arguments);
    if (command == "check"_L1)
        return check(arguments);
    if (command == "templates"_L1)
        return templates(arguments);
    if (command == "copy"_L1)
        return copy(arguments);
    if (command == "backup"_L1)
        return backup(arguments);
    if (command == "restore"_L1)
        return restore(arguments);
    if (command == "stress"_L1)
        return stress(arguments);
    // The worker entry point is dispatched like the other commands, though the general help never
    // lists it.
    if (command == "stress-worker"_L1)
        return stressWorker(arguments);
    // Any other first argument is a usage error naming it, exit code 2.
    return usageError(QString(), u"unknown command \"%1\""_s.arg(command));
}
