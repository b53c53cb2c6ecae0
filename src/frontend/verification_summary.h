// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/run_record.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tolvarin::frontend {

// The bad copies that the runs of `records` read back, all together.
std::int64_t badCopiesOf(const std::vector<RunRecord>& records);

// What reading the copies back found, for standard error: a line for the runs together, then
// one for each bad copy a pass's record names, with its pass, file and fault. Empty when no run
// read its copies back.
QString verificationSummary(const std::vector<RunRecord>& records);

// The text of one bad copy's fault: missing, where it ends or goes on, the wrong byte found.
QString copyFaultText(const CopyCheck& check);

}  // namespace tolvarin::frontend
