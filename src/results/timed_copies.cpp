// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/timed_copies.h"

#include <chrono>

namespace tolvarin {

namespace {

// Wraps a batch of the file system underneath and puts the time of each copy that returns into the
// shared histogram, whatever its result. The batch owns the inner one but only refers to the
// histogram, which must outlive it.
class TimedBatch final : public CopyBatch {
public:
    TimedBatch(std::unique_ptr<CopyBatch> inner, LatencyHistogram& latencies)
        : inner_(std::move(inner)), latencies_(latencies) {}

    int CopyFileA(const char* name) override {
        const auto start = std::chrono::steady_clock::now();
        const int result = inner_->CopyFileA(name);
        // The clock is read before recording, so the histogram's own work isn't counted.
        const auto elapsed = std::chrono::steady_clock::now() - start;
        latencies_.record(static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
        return result;
    }

private:
    std::unique_ptr<CopyBatch> inner_;
    LatencyHistogram& latencies_;
};

}  // namespace

std::unique_ptr<CopyBatch> TimedCopies::beginCopies(const QString& source, const QString& folder) {
    return std::make_unique<TimedBatch>(inner_.beginCopies(source, folder), latencies_);
}

}  // namespace tolvarin
