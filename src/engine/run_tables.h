// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace tolvarin {

// `portion_Times`: pass 0..lastPass by boundary 0..lastBoundary, date-time values, then
// durations. An index out of range throws VbError 9 (subscript out of range), so that it ends
// in the error report and never touches memory outside the table.
class PortionTimes {
public:
    PortionTimes() = default;
    // Throws VbError 9 when a bound lies below 0 and 7 when the table cannot be held in memory.
    PortionTimes(std::int32_t lastPass, std::int32_t lastBoundary);

    double& at(std::int64_t pass, std::int64_t boundary);
    std::int32_t lastBoundary() const { return static_cast<std::int32_t>(boundaries_ - 1); }

private:
    std::int64_t passes_ = 0;
    std::int64_t boundaries_ = 0;
    std::vector<double> values_;
};

// `portion_Average`: entries 0..last.
class PortionAverages {
public:
    PortionAverages() = default;
    explicit PortionAverages(std::int32_t last);

    double& at(std::int64_t index);

private:
    std::vector<double> values_;
};

// The bytes of memory the tables take with these bounds; 0 for a table with a bound below 0,
// which cannot be made.
double portionTimesBytes(std::int32_t lastPass, std::int32_t lastBoundary);
double portionAveragesBytes(std::int32_t last);

// Throws VbError 7 when `bytes` more would not fit in the memory the process can still get, so
// that a huge run fails with an error report instead of the process being killed.
void requireMemory(double bytes);

}  // namespace tolvarin
