// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/workload_plan.h"

#include "engine/number_conversion.h"
#include "engine/run_tables.h"
#include "trap/vb_error.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tolvarin {

namespace {

// The whole files of a pass: the counter runs over whole numbers up to the last file, so a
// fractional count of files ends on the whole number below it.
std::int64_t wholeFiles(double lastFile) {
    return static_cast<std::int64_t>(std::floor(lastFile)) + 1;
}

std::int64_t portionsOf(std::int64_t files, std::int32_t divisor) {
    const std::int64_t step = std::abs(static_cast<std::int64_t>(divisor));
    return (files + step - 1) / step;
}

std::size_t decimalDigits(std::int64_t value) {
    std::size_t digits = 1;
    for (; value >= 10; value /= 10) ++digits;
    return digits;
}

}  // namespace

std::optional<PassSize> passSize(double filesPerPortion, double filesPerPass) {
    const double lastFile = filesPerPass - 1;
    if (!(lastFile >= 0)) return PassSize{0, 1};
    std::int32_t divisor = 0;
    try {
        divisor = toInt32(filesPerPortion);
    } catch (const VbError&) {
        return std::nullopt;
    }
    if (divisor == 0) return std::nullopt;
    const std::int64_t files = wholeFiles(lastFile);
    return PassSize{files, portionsOf(files, divisor)};
}

PassPlan planPass(double filesPerPortion, double filesPerPass, std::int32_t lastBoundary,
                  int& line) {
    PassPlan plan;
    const double lastFile = filesPerPass - 1;
    if (!(lastFile >= 0)) {
        // No file to copy (the settings check lets none through): one empty portion, so that
        // the pass still has its stamps.
        plan.portions.push_back(PlannedPortion{});
        return plan;
    }
    line = 71;
    const std::int32_t divisor = toInt32(filesPerPortion);
    if (divisor == 0) throw VbError(kErrInvalidCall);
    plan.files = wholeFiles(lastFile);
    const std::int64_t step = std::abs(static_cast<std::int64_t>(divisor));
    const std::int64_t count = portionsOf(plan.files, divisor);
    requireMemory(static_cast<double>(count) * sizeof(PlannedPortion));
    plan.portions.reserve(static_cast<std::size_t>(count));
    line = 72;
    for (std::int64_t first = 0; first < plan.files; first += step) {
        PlannedPortion portion;
        portion.first = first;
        portion.end = std::min(first + step, plan.files);
        portion.startNumber = static_cast<double>(first) / filesPerPortion;
        portion.startBoundary = toInt32(portion.startNumber);
        if (portion.startBoundary < 0 || portion.startBoundary > lastBoundary) {
            throw VbError(kErrSubscriptOutOfRange);
        }
        plan.portions.push_back(portion);
    }
    for (std::size_t k = 0; k + 1 < plan.portions.size(); ++k) {
        plan.portions[k].endBoundary = plan.portions[k + 1].startBoundary;
        plan.portions[k].endNumber = plan.portions[k + 1].startNumber;
    }
    // After the last file: files per pass over files per portion, kept within the table and
    // never past the boundary after the last one stamped, as the single loop keeps it.
    PlannedPortion& last = plan.portions.back();
    line = 88;
    last.endNumber = filesPerPass / filesPerPortion;
    last.endBoundary = std::min({toInt32(last.endNumber), last.startBoundary + 1, lastBoundary});
    return plan;
}

std::int64_t writerFiles(const PassPlan& plan, int writer, int writers) {
    std::int64_t files = 0;
    for (const PlannedPortion& portion : plan.portions) {
        const FileRange share = writerShare(portion, writer, writers);
        files += share.end - share.first;
    }
    return files;
}

std::int64_t foldersFor(std::int64_t files, std::int64_t filesPerDir) {
    if (filesPerDir <= 0) return 1;
    return std::max<std::int64_t>(1, (files + filesPerDir - 1) / filesPerDir);
}

double FolderNames::bytesFor(const char* stem, std::int64_t count) {
    if (count <= 0) return 0;
    return static_cast<double>(count) *
           static_cast<double>(std::strlen(stem) + decimalDigits(count) + 1 + sizeof(std::size_t));
}

void FolderNames::build(const char* stem, std::int64_t count) {
    bytes_.clear();
    starts_.clear();
    // Room for the longest name each: growing by doubling would hold the old and the new
    // buffer at once, three times the names.
    if (count > 0) {
        bytes_.reserve(static_cast<std::size_t>(count) *
                       (std::strlen(stem) + decimalDigits(count) + 1));
    }
    starts_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (std::int64_t i = 0; i < count; ++i) {
        starts_.push_back(bytes_.size());
        bytes_ += stem;
        bytes_ += std::to_string(i + 1);
        bytes_.push_back('\0');
    }
}

}  // namespace tolvarin
