// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/workload_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvarin::frontend {

class OptionValues;

// Checks the values of --threads, --files-per-dir, --time-mkdir, --sync, --phases and
// --time-limit together and fills `settings`; the usage error's text otherwise. None given is a
// run as it always was.
std::optional<std::string> finishWorkloadOptions(const OptionValues& values,
                                                 WorkloadSettings& settings);

// The workload options among `settings` that were given, as the command line names them, in
// the order of its help; empty for a run as it always was.
std::vector<std::string> workloadOptionsGiven(const WorkloadSettings& settings);

}  // namespace tolvarin::frontend
