/*
 * Runs one benchmark command chosen by name from the list that `benchCommands()` returns, and
 * reads this process's memory figures from `/proc/self/status` on Linux. `main` hands the chosen
 * command the arguments from its own name onward. With no command name or an unknown one, it
 * prints the usage and returns 2.
 */
#include "BenchCommand.h"


#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

std::vector<BenchCommand> &benchCommands()
{
    static std::vector<BenchCommand> commands;
    return commands;
}

namespace {

// Finds the first status line that starts with `field` and skips the colon after it. For example,
// "VmHWM:   5120 kB" gives 5120, because `stol` skips the spaces and stops at the unit. Returns -1
// when no line matches.
long statusField(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0)
            return std::stol(line.substr(length + 1));
    }
    return -1;
}

int usage()
{
    std::fprintf(stderr, "usage: zuva_bench COMMAND [options]\n\ncommands:\n");
    for (const BenchCommand &command : benchCommands())
        std::fprintf(stderr, "  %-12s %s\n", command.name, command.summary);
    return 2;
}

} // namespace

long Bench::peakMemoryKiB() { return statusField("VmHWM"); }

long Bench::currentMemoryKiB() { return statusField("VmRSS"); }

bool Bench::resetPeakMemory()
{
    // Writing 5 to clear_refs resets the peak resident size (Linux 4.0 on).
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    for (const BenchCommand &command : benchCommands()) {
        if (std::strcmp(command.name, argv[1]) == 0)
            return command.run(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "unknown command: %s\n", argv[1]);
    return usage();
}
