// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/read_back.h"
#include "engine/workload_settings.h"

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace tolvarin::frontend {

// --verify and --drop-caches as the command line takes them, before they are checked.
struct VerifyOptionValues {
    bool verify = false;
    bool dropCaches = false;
};

// Neither given is a run as it always was.
void addVerifyOptions(CLI::App& app, VerifyOptionValues& values);
// Fills `readBack`; the usage error's text when the cache would be dropped before nothing that
// reads the copies (no --verify and no stat or read phase).
std::optional<std::string> finishVerifyOptions(const VerifyOptionValues& values,
                                               const WorkloadSettings& workload,
                                               ReadBackSettings& readBack);

}  // namespace tolvarin::frontend
