// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes and the time a pass's table of target names takes, built as a run builds it: per
// name a re-seed of the generator, a fraction drawn and written, the index, and the name stored.
//
// Usage: tolvarin-bench-name-table [NAMES ...]   (default 200000 1000000 4000000)

#include "engine/target_names.h"
#include "platform/random_source.h"

#include <QLocale>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Measured {
    double bytesPerName;
    double boundPerName;  // what the memory check before the tables counts, a name at its longest
    double residentPerName;  // what the build added to the process's resident memory
    double nsPerName;
};

// The process's resident memory in bytes, from /proc/self/statm.
double residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE))
                     : 0;
}

Measured measure(std::int32_t names, const QLocale& locale) {
    using Clock = std::chrono::steady_clock;
    tolvarin::SystemRandom random;
    tolvarin::TargetNameWriter writer(locale);
    tolvarin::TargetNames table;
    const std::int32_t last = names;  // a table of entries 0..T, as the run makes it
    const double residentBefore = residentBytes();
    const auto start = Clock::now();
    table.reset(last, writer.longestName(last));
    for (std::int32_t i = 0; i < names; ++i) {
        random.Randomize();
        const float fraction = random.Rnd();
        table.set(i, writer.name(fraction, i));
    }
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    return {static_cast<double>(table.bytesUsed()) / names,
            tolvarin::targetNamesBytes(last, writer.longestName(last)) / names,
            (residentBytes() - residentBefore) / names, elapsed.count() / names};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::int32_t> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(static_cast<std::int32_t>(std::atol(argv[i])));
    if (counts.empty()) counts = {200000, 1000000, 4000000};
    QLocale locale(QLocale::Russian, QLocale::Russia);
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);

    std::printf("%10s %14s %14s %14s %12s\n", "names", "bytes a name", "checked for", "resident",
                "ns a name");
    std::printf(
        "  (median of 5 builds; bytes: names, terminators and offsets as stored; checked "
        "for: what the memory check counts, every name at the longest; resident: what the "
        "build added to the process's resident memory, the most of the 5)\n");
    for (const std::int32_t names : counts) {
        if (names <= 0) continue;
        std::vector<double> times;
        Measured m{};
        double resident = 0;
        for (int round = 0; round < 5; ++round) {
            m = measure(names, locale);
            times.push_back(m.nsPerName);
            // A later build may reuse pages an earlier one left resident: the most of any.
            resident = std::max(resident, m.residentPerName);
        }
        std::sort(times.begin(), times.end());
        std::printf("%10d %14.1f %14.1f %14.1f %12.0f\n", names, m.bytesPerName, m.boundPerName,
                    resident, times[times.size() / 2]);
    }
    return 0;
}
