/*
 * Stress-tests one database with several worker processes and measures the damage. run prepares
 * the database and records stock and payments, then each round starts workers that call runWorker
 * in the given program, reads their output line by line into a Ledger and Report, and, when kill
 * rounds are asked for, kills each worker at a random point of progress. Finally the database is
 * opened afresh and measure counts duplicate numbers, host overbookings, lost stock and payment
 * updates, and integrity errors. Ledger comparisons are made only in runs without kills.
 */
#include "StressRun.h"

#include "StressWorker.h"

#include "admin/StaffRecords.h"
#include "data/IntegrityCheck.h"
#include "data/Money.h"
#include "data/OrderVocabulary.h"
#include "data/Query.h"
#include "data/TDataModule1.h"
#include "goods/Purchasing.h"
#include "orders/ReservationService.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlRecord>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the workers said they did, added up.
struct Ledger {
    // Stock change per item name, summed over every worker's "stock" lines.
    QMap<QString, qint64> stock;
    Money paid;
    // A count above 1 is a duplicate unless the number is in deleted.
    QHash<qint64, int> taken; // order number → how often it was handed out
    QSet<qint64> deleted;     // a number handed out again after its order was deleted is no duplicate
};

// One worker process with the output still to be split into lines.
struct Worker {
    std::unique_ptr<QProcess> process;
    QByteArray pending;
    // Only the last 4000 bytes are kept.
    QByteArray errors; // the end of what it wrote to stderr, for a worker that ends badly
    int progress = 0;
    // Compared with progress after each read, so the kill lands just after that many operations
    // were reported.
    int killAt = -1; // progress after which the worker is killed; -1: never
    bool killed = false;
};

// Lines are space-separated and led by a key; a known key with the wrong number of parts, or an
// unknown key, is ignored. "tally book 5 1 0" adds 5 done, 1 refused and 0 failed to the "book"
// tally; a failure line is kept without "failure ".
void consumeLine(const QString &line, StressRun::Report &report, Ledger &ledger, Worker &worker)
{
    const QStringList parts = line.split(u' ');
    const QString &key = parts.constFirst();
    if (key == "progress"_L1 && parts.size() == 2) {
        worker.progress = parts.at(1).toInt();
    } else if (key == "took"_L1 && parts.size() == 2) {
        ++ledger.taken[parts.at(1).toLongLong()];
    } else if (key == "reconnected"_L1) {
        ++report.figures.reconnects;
    } else if (key == "deleted"_L1 && parts.size() == 2) {
        ledger.deleted.insert(parts.at(1).toLongLong());
    } else if (key == "stock"_L1 && parts.size() == 3) {
        ledger.stock[parts.at(1)] += parts.at(2).toLongLong();
    } else if (key == "paid"_L1 && parts.size() == 2) {
        ledger.paid += Money::fromCents(parts.at(1).toLongLong());
    } else if (key == "tally"_L1 && parts.size() == 5) {
        StressRun::Tally &tally = report.tallies[parts.at(1)];
        tally.done += parts.at(2).toLongLong();
        tally.refused += parts.at(3).toLongLong();
        tally.failed += parts.at(4).toLongLong();
    } else if (key == "failure"_L1) {
        report.failures << line.mid(key.size() + 1);
    }
}

// Standard output is buffered until a newline, so a line split across reads waits for its end:
// pending "took 5\nprog" consumes "took 5" and keeps "prog". Standard error lines containing
// "failed" become warnings, at most 100.
void readOutput(Worker &worker, StressRun::Report &report, Ledger &ledger)
{
    worker.pending += worker.process->readAllStandardOutput();
    const QByteArray logged = worker.process->readAllStandardError();
    worker.errors = QByteArray(worker.errors + logged).right(4000);
    for (const QByteArray &line : logged.split('\n')) {
        if (line.contains("failed") && report.warnings.size() < 100)
            report.warnings << QString::fromUtf8(line).trimmed();
    }
    qsizetype end;
    while ((end = worker.pending.indexOf('\n')) >= 0) {
        consumeLine(QString::fromUtf8(worker.pending.left(end)).trimmed(), report, ledger, worker);
        worker.pending.remove(0, end + 1);
    }
}

// Item name to quantity; a failing query gives an empty map.
QMap<QString, qint64> stockOf(TDataModule1 &db)
{
    QMap<QString, qint64> stock;
    Query items(db, u"select 物品名称, 数量 from kucunbiao"_s);
    if (items.exec())
        for (items.first(); !items.eof(); items.next())
            stock.insert(items.text(u"物品名称"_s), items.integer(u"数量"_s));
    return stock;
}

Money paidOf(TDataModule1 &db)
{
    Query paid(db, u"select sum(交款金额) as paid from huankuanbiao"_s);
    // No row or a failing query gives an empty Money.
    return paid.exec() && paid.first() ? Money::fromNumber(paid.number(u"paid"_s)) : Money();
}

// Extra rows per group that should hold one row; -1 when the statement fails.
int surplusRows(TDataModule1 &db, const QString &groupSql)
{
    // groupSql supplies table, grouping and having, so each row is one over-full group and adds
    // its size minus 1; a group of 3 adds 2.
    Query groups(db, u"select count(*) as n from "_s + groupSql);
    if (!groups.exec())
        return -1;
    int surplus = 0;
    for (groups.first(); !groups.eof(); groups.next())
        surplus += int(groups.integer(u"n"_s)) - 1;
    return surplus;
}

// Orders that hold an effective booking of one host at a time another order holds, or in a
// half day that has more orders than confirming a reservation allows. A host chosen twice for
// one order books that order's ceremony twice; that is one order.
int hostOverbookings(TDataModule1 &db)
{
    Query bookings(
        db, u"select distinct 定单号, 名称, 婚礼日期, 典礼时间, 上午场数 from zhuchibiao where 状态 = :effective"_s);
    if (!bookings.bind(u"effective"_s, BookingState::Effective).exec())
        return -1;
    QHash<QString, int> perTime;
    QHash<QString, QSet<QString>> perHalfDay;
    for (bookings.first(); !bookings.eof(); bookings.next()) {
        // Keys combine host name and date; perTime adds the ceremony time, perHalfDay adds am when
        // the half-day column reads "1" and pm otherwise.
        const QString day = bookings.text(u"名称"_s) + u'|' + bookings.date(u"婚礼日期"_s).toString(Qt::ISODate);
        ++perTime[day + u'|' + bookings.text(u"典礼时间"_s)];
        perHalfDay[day + (bookings.text(u"上午场数"_s) == "1"_L1 ? u"|am"_s : u"|pm"_s)].insert(
            bookings.text(u"定单号"_s));
    }
    int over = 0;
    // Two orders on one host, date and time count 1 overbooking.
    for (int n : std::as_const(perTime))
        over += std::max(0, n - 1);
    // Counts the orders beyond the service's limit in each host's half day.
    for (const QSet<QString> &orders : std::as_const(perHalfDay))
        over += std::max(0, int(orders.size()) - ReservationService::HostLimitPerHalfDay);
    return over;
}

void measure(TDataModule1 &db, const Ledger &ledger, const QMap<QString, qint64> &stockBefore, Money paidBefore,
             bool withLedger, StressRun::Report &report)
{
    StressRun::Figures &figures = report.figures;
    // A number handed out twice counts even when one of the two orders was never saved. A killed
    // worker may have deleted an order without living to say so, and its number is then free
    // again; so after kills only the orders in the database count.
    if (withLedger) {
        for (auto it = ledger.taken.cbegin(); it != ledger.taken.cend(); ++it) {
            if (!ledger.deleted.contains(it.key()))
                figures.duplicateOrderNumbers += it.value() - 1;
        }
    }
    // A failing statement gives -1 and is clamped here; the other duplicate figures keep -1, which
    // clean reports as not clean.
    figures.duplicateOrderNumbers += std::max(0, surplusRows(db, u"dingdanbiao group by 定单号 having count(*) > 1"_s));
    figures.duplicateLineNumbers = surplusRows(db, u"dingdanshujubiao group by 定单号, 编号 having count(*) > 1"_s);
    figures.duplicateCouples = surplusRows(db, u"dingdanbiao group by 新郎, 新娘, 新郎电话 having count(*) > 1"_s);
    figures.hostOverbookings = hostOverbookings(db);
    if (withLedger) {
        const QMap<QString, qint64> stockAfter = stockOf(db);
        int lost = 0;
        for (const QString &item : StressWorker::Items) {
            // An item counts as lost when its change in the database differs from what workers
            // reported: 100 before, -7 reported, 95 after counts 1.
            if (stockAfter.value(item) - stockBefore.value(item) != ledger.stock.value(item))
                ++lost;
        }
        figures.lostStockUpdates = lost;
        // Positive when the database holds fewer cents than before plus reported payments.
        figures.lostPaymentCents = ((paidBefore + ledger.paid) - paidOf(db)).cents();
    }

    IntegrityCheck checker(db);
    const Result<QList<IntegrityFinding>> findings = checker.run();
    if (!findings) {
        report.failures << u"check: "_s + findings.message();
        return;
    }
    for (const IntegrityFinding &finding : findings.value()) {
        if (finding.severity != IntegrityFinding::Severity::Error)
            continue;
        report.findings << finding.toString();
        ++figures.brokenInvariants;
        // A finding tied to no table marks the whole database as corrupt.
        if (finding.table.isEmpty())
            figures.corruptDatabases = 1;
    }
}

} // namespace

bool StressRun::Report::clean() const
{
    // Stock and payment losses are only measured without kills; an unset value counts as zero.
    const Figures &f = figures;
    return failures.isEmpty() && f.corruptDatabases == 0 && f.brokenInvariants == 0 && f.duplicateOrderNumbers == 0
           && f.duplicateLineNumbers == 0 && f.lostStockUpdates.value_or(0) == 0 && f.lostPaymentCents.value_or(0) == 0
           && f.hostOverbookings == 0 && f.duplicateCouples == 0;
}

// Adds each missing staff member and a first purchase of each missing item, so workers find both;
// existing ones are skipped, so repeating it changes nothing.
Status StressRun::prepare(TDataModule1 &db)
{
    StaffRecords staff(db);
    for (const StressWorker::StaffMember &member : StressWorker::Staff) {
        Query known(db, u"select 姓名 from renyuanbiao where 姓名 = :name and 职务 = :position"_s);
        if (!known.bind(u"name"_s, member.name).bind(u"position"_s, member.position).exec())
            return Error{u"准备数据时出错"_s, known.errorText(), ErrorKind::Database};
        if (known.recordCount() > 0)
            continue;
        if (const Status added = staff.add({member.name, member.position, u"13800000000"_s, u"300"_s, {}, {}}); !added)
            return added;
    }
    const QMap<QString, qint64> stock = stockOf(db);
    for (const QString &item : StressWorker::Items) {
        if (stock.contains(item))
            continue;
        PurchaseForm first{item, u"10"_s, u"100"_s, u"1"_s, u"1000"_s, u"1000"_s, QDate::currentDate()};
        if (const Result<PurchasingService::Booking> booked = PurchasingService(db, u"stress"_s).book(first); !booked)
            return booked.error();
    }
    return {};
}

QStringList StressRun::workerArguments(const DatabaseLocation &location, int index, int operations, quint64 seed)
{
    // Index 2, 50 operations and seed 7 give "stress-worker <name> --index 2 --operations 50
    // --seed 7".
    return {u"stress-worker"_s, location.displayName(),      u"--index"_s, QString::number(index),
            u"--operations"_s,  QString::number(operations), u"--seed"_s,  QString::number(seed)};
}

int StressRun::runWorker(const DatabaseLocation &location, int index, int operations, quint64 seed,
                         const std::function<void(const QString &)> &output)
{
    TDataModule1 db;
    if (const Status opened = db.open(location); !opened) {
        // A database that will not open is reported as a failure line for the parent, with exit
        // code 1.
        output(u"failure open "_s + opened.message());
        return 1;
    }
    StressWorker(db, index, seed, output).run(operations);
    return 0;
}

Result<StressRun::Report> StressRun::run(const Options &options, const Progress &progress)
{
    Report report;
    Ledger ledger;
    QMap<QString, qint64> stockBefore;
    Money paidBefore;
    {
        TDataModule1 db;
        if (Status opened = db.open(options.location, {.createIfMissing = true, .migrate = true}); !opened)
            return opened.error();
        if (const Status prepared = prepare(db); !prepared)
            return prepared.error();
        stockBefore = stockOf(db);
        paidBefore = paidOf(db);
    }

    QRandomGenerator random(quint32(options.seed));
    const bool killing = options.killRounds > 0;
    const int rounds = killing ? options.killRounds : 1;
    QElapsedTimer timer;
    timer.start();
    // Without an interruption callback nothing is ever called.
    bool interrupted = !options.interruption;
    for (int round = 0; round < rounds; ++round) {
        std::vector<Worker> workers(size_t(options.workers));
        for (int i = 0; i < options.workers; ++i) {
            Worker &worker = workers[size_t(i)];
            worker.process = std::make_unique<QProcess>();
            // Each worker of each round its own choices.
            const quint64 seed = options.seed + quint64(round) * 1000003u;
            worker.process->start(options.program, workerArguments(options.location, i + 1, options.operations, seed));
            if (!worker.process->waitForStarted())
                return Error{u"压力测试的工作进程无法启动：%1"_s.arg(options.program), worker.process->errorString(),
                             ErrorKind::Database};
            if (killing)
                worker.killAt = 1 + int(random.bounded(std::max(1, std::min(options.operations, 12))));
        }
        bool running = true;
        while (running) {
            running = false;
            if (!interrupted) {
                int done = 0;
                for (const Worker &worker : workers)
                    done += worker.progress;
                // Fires once, at a quarter of all operations: 4 workers of 100 operations each
                // trigger it when reported progress sums to 100.
                if (done * 4 >= options.workers * options.operations) {
                    options.interruption();
                    interrupted = true;
                }
            }
            for (Worker &worker : workers) {
                QProcess &process = *worker.process;
                if (process.state() == QProcess::NotRunning)
                    continue;
                running = true;
                // Waits at most 10 ms for output so the loop neither spins nor stalls on one
                // worker.
                process.waitForReadyRead(10);
                readOutput(worker, report, ledger);
                if (!worker.killed && worker.killAt >= 0 && worker.progress >= worker.killAt) {
                    // A moment into the next operation, wherever that is in its transaction.
                    QThread::usleep(random.bounded(20000u));
                    process.kill();
                    process.waitForFinished(-1);
                    worker.killed = true;
                    ++report.figures.kills;
                }
            }
        }
        for (Worker &worker : workers) {
            // A last read picks up output written just before the process ended.
            worker.process->waitForFinished(-1);
            readOutput(worker, report, ledger);
            // Killed workers are expected to end badly; any other abnormal end is a failure with
            // its stderr tail.
            if (!worker.killed
                && (worker.process->exitStatus() != QProcess::NormalExit || worker.process->exitCode() != 0))
                report.failures << u"worker ended with %1: %2"_s.arg(worker.process->exitCode())
                                       .arg(QString::fromUtf8(worker.errors).trimmed());
            report.figures.operations += worker.progress;
        }
        if (progress && killing)
            progress(u"round %1 of %2: %3 kills so far"_s.arg(round + 1).arg(rounds).arg(report.figures.kills));
    }
    report.elapsedMs = timer.elapsed();

    // Opened afresh, as the program would after a crash.
    TDataModule1 db;
    if (Status opened = db.open(options.location); !opened)
        return opened.error();
    // The ledger is compared only when no worker was killed.
    measure(db, ledger, stockBefore, paidBefore, !killing, report);
    return report;
}
