// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/read_back.h"
#include "engine/workload_settings.h"
#include "frontend/option_values.h"

#include <optional>
#include <string>

namespace tolvarin::frontend {

// --verify and --drop-caches, neither given a run as it always was: fills `readBack`; the usage
// error's text when the cache would be dropped before nothing that reads the copies (no --verify
// and no stat or read phase).
std::optional<std::string> finishVerifyOptions(const OptionValues& values,
                                               const WorkloadSettings& workload,
                                               ReadBackSettings& readBack);

}  // namespace tolvarin::frontend
