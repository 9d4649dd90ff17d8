#pragma once


#include <functional>
#include <vector>

// A subcommand of zuva_bench. Each lives in its own file and registers itself:
//     BENCH_COMMAND(export, "...", runExport);
struct BenchCommand {
    const char *name;
    const char *summary;
    std::function<int(int argc, char **argv)> run; // argv[0] is the subcommand's name
};

std::vector<BenchCommand> &benchCommands();

struct BenchRegistration {
    explicit BenchRegistration(BenchCommand command) { benchCommands().push_back(std::move(command)); }
};

#define BENCH_COMMAND(name, summary, function)                                                                         \
    static const BenchRegistration benchRegistration_##name{BenchCommand{#name, summary, function}}

// Measuring helpers shared by the subcommands.
namespace Bench {

// Peak resident memory of this process in KiB since the last resetPeakMemory() (VmHWM).
long peakMemoryKiB();
// Current resident memory in KiB (VmRSS).
long currentMemoryKiB();
// Starts a new peak measurement; false where the system does not allow it.
bool resetPeakMemory();

} // namespace Bench
