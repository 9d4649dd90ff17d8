#pragma once

#include "data/DatabaseLocation.h"
#include "data/Result.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TDataModule1;

// Several workstations at once on one database: StressRun starts N worker processes (the
// program named in the options, run with its hidden "stress-worker" command, each with its own
// connection), adds up what they did and then measures what a fault of the machine or of
// concurrent users would have broken: duplicate order or line numbers, lost stock updates, lost
// payments, a host's half day booked twice, a couple recorded twice and every rule of the
// integrity check. With kill rounds, workers are killed at random moments instead of finishing,
// the database is opened again and the same is measured (apart from stock, payments and the
// numbers handed out but never saved, which a killed worker cannot account for).
class StressRun {
public:
    struct Options {
        DatabaseLocation location;
        QString program; // the executable that understands "stress-worker"
        int workers = 4;
        int operations = 150; // per worker, per round
        quint64 seed = 1;
        int killRounds = 0; // 0: every worker runs to its end
        // Called once, when the workers together have done a quarter of their operations: what
        // befalls the database mid-run (a server restarted, say). The workers open it again.
        std::function<void()> interruption;
    };

    struct Tally {
        qint64 done = 0;
        qint64 refused = 0; // refused as a user would be: host full, couple recorded, settled …
        qint64 failed = 0;
    };

    struct Figures {
        qint64 operations = 0;
        int kills = 0;
        int reconnects = 0;
        int corruptDatabases = 0;
        qint64 brokenInvariants = 0; // errors the integrity check reports
        int duplicateOrderNumbers = 0;
        int duplicateLineNumbers = 0;
        std::optional<int> lostStockUpdates; // items whose stock differs from what was booked
        std::optional<qint64> lostPaymentCents;
        int hostOverbookings = 0;
        int duplicateCouples = 0;
    };

    struct Report {
        QMap<QString, Tally> tallies;
        QStringList failures; // operations that failed for a reason a user should never meet
        QStringList findings; // the integrity check's errors
        QStringList warnings; // the workers' logged warnings (failed statements with their SQL)
        qint64 elapsedMs = 0; // the workers' time
        Figures figures;
        double operationsPerSecond() const { return elapsedMs > 0 ? figures.operations * 1000.0 / elapsedMs : 0; }
        // Nothing failed, nothing measured is broken.
        bool clean() const;
    };

    using Progress = std::function<void(const QString &line)>;

    // Puts the goods and the staff the workers use into the database, once.
    static Status prepare(TDataModule1 &db);

    // Runs the workers (every round when kill rounds are asked for) and measures the result.
    static Result<Report> run(const Options &options, const Progress &progress = {});

    // The worker's side, for the program's "stress-worker" command.
    static QStringList workerArguments(const DatabaseLocation &location, int index, int operations, quint64 seed);
    static int runWorker(const DatabaseLocation &location, int index, int operations, quint64 seed,
                         const std::function<void(const QString &)> &output);
};
