// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/workload_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tolvarin::frontend {

// The workload options as the command line takes them, before they are checked.
struct WorkloadOptionValues {
    int threads = 0;
    std::int64_t filesPerDir = 0;
    bool timeMkdir = false;
    std::string sync = "none";
    std::string phases;
    double timeLimitSeconds = 0;
};

// --threads, --files-per-dir, --time-mkdir, --sync, --phases, --time-limit: none given is a
// run as it always was.
void addWorkloadOptions(CLI::App& app, WorkloadOptionValues& values);
// Checks the values together and fills `settings`; the usage error's text otherwise.
std::optional<std::string> finishWorkloadOptions(const CLI::App& app,
                                                 const WorkloadOptionValues& values,
                                                 WorkloadSettings& settings);

// Leaves the workload options out of the help of a program that refuses them; they are still
// read, so that a command line that gives one is refused by name (workloadOptionsRefused).
void hideWorkloadOptions(CLI::App& app);
// The workload options among `settings` that were given, as the command line names them, in
// the order of its help; empty for a run as it always was.
std::vector<std::string> workloadOptionsGiven(const WorkloadSettings& settings);
// The usage error of a program that runs no workload, naming the options given; none when
// `settings` asks for no workload.
std::optional<std::string> workloadOptionsRefused(const WorkloadSettings& settings);
// The usage error of --latency beside a workload, naming both: the latency is that of the
// single copy loop's copies, and a workload's writers copy without it. None when `settings`
// asks for no workload or `latency` is off.
std::optional<std::string> latencyWithWorkloadRefused(const WorkloadSettings& settings,
                                                      bool latency);

}  // namespace tolvarin::frontend
