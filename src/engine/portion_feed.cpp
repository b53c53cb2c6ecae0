// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/portion_feed.h"

namespace tolvarin {

// Collects clock readings by pass and boundary while a run goes on, and turns them into durations
// per pass on request. Adding a stamp stores only the raw reading with its clock; the conversion
// to a date value waits until a snapshot is taken. One mutex guards the stamps and the end flags,
// and the version counter goes up after every change to them.
void PortionFeed::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    stamps_.clear();
    lastBoundary_.clear();
    runEnded_ = false;
    analysed_ = false;
    version_.fetch_add(1, std::memory_order_release);
}

void PortionFeed::add(std::int64_t pass, std::int64_t boundary, const ClockReading& reading,
                      Clock& clock) {
    if (!recording()) return;
    if (pass < 0 || boundary < 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto p = static_cast<std::size_t>(pass);
        const auto b = static_cast<std::size_t>(boundary);
        if (stamps_.size() <= p) {
            stamps_.resize(p + 1);
            // -1 marks a pass without a stamp, so a pass that was skipped over yields an empty
            // list of durations in snapshot().
            lastBoundary_.resize(p + 1, -1);
        }
        std::vector<Stamp>& row = stamps_[p];
        if (row.size() <= b) row.resize(b + 1);
        // A second stamp for the same boundary replaces the first and starts unconverted. The
        // clock is kept by address, so it must outlive the conversion.
        row[b] = Stamp{reading, &clock, 0, false};
        if (boundary > lastBoundary_[p]) lastBoundary_[p] = boundary;
    }
    version_.fetch_add(1, std::memory_order_release);
}

void PortionFeed::endRun(bool analysed) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        runEnded_ = true;
        analysed_ = analysed;
    }
    version_.fetch_add(1, std::memory_order_release);
}

double PortionFeed::valueOf(Stamp& stamp) {
    // A null clock marks a slot that resizing created and add() has not filled.
    if (stamp.clock == nullptr) return 0;
    if (!stamp.converted) {
        stamp.dateValue = stamp.clock->dateValue(stamp.reading);
        stamp.converted = true;
    }
    return stamp.dateValue;
}

void PortionFeed::convertNewStamps() const {
    struct Pending {
        std::size_t pass;
        std::size_t boundary;
        Stamp stamp;
    };
    std::vector<Pending> pending;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t p = 0; p < stamps_.size(); ++p) {
            for (std::size_t b = 0; b < stamps_[p].size(); ++b) {
                const Stamp& stamp = stamps_[p][b];
                // Copies are gathered under the lock so that the clock calls below run without it
                // and do not hold up add().
                if (stamp.clock != nullptr && !stamp.converted) pending.push_back({p, b, stamp});
            }
        }
    }
    for (Pending& each : pending) valueOf(each.stamp);
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Pending& each : pending) {
        // Skipped where a reset or a new stamp of the boundary came meanwhile.
        if (each.pass >= stamps_.size() || each.boundary >= stamps_[each.pass].size()) continue;
        Stamp& stamp = stamps_[each.pass][each.boundary];
        if (stamp.converted || stamp.clock != each.stamp.clock ||
            stamp.reading.wallNanoseconds != each.stamp.reading.wallNanoseconds ||
            stamp.reading.steadyNanoseconds != each.stamp.reading.steadyNanoseconds ||
            stamp.reading.dateValue != each.stamp.reading.dateValue) {
            continue;
        }
        stamp = each.stamp;
    }
}

PortionFeed::Snapshot PortionFeed::snapshot() const {
    // This must come before the lock, as it takes the same non-recursive mutex itself. A stamp
    // that arrives in between is converted by valueOf() below, under the lock.
    convertNewStamps();
    Snapshot snapshot;
    std::lock_guard<std::mutex> lock(mutex_);
    // add() and endRun() raise the version after releasing the mutex, so this number can lag
    // behind the data copied here but not run ahead of it.
    snapshot.version = version_.load(std::memory_order_acquire);
    snapshot.runEnded = runEnded_;
    snapshot.analysed = analysed_;
    if (!stamps_.empty() && !stamps_.front().empty()) {
        snapshot.firstStamp = valueOf(stamps_.front().front());
    }
    snapshot.passSeconds.resize(stamps_.size());
    for (std::size_t p = 0; p < stamps_.size(); ++p) {
        std::vector<Stamp>& row = stamps_[p];
        std::vector<double>& seconds = snapshot.passSeconds[p];
        // The run subtracts the stamps as date-time values and turns the difference into
        // seconds; done in the same order here, the durations are the run's to the last bit.
        for (std::int64_t k = 1; k <= lastBoundary_[p]; ++k) {
            const auto at = [&](std::int64_t i) {
                return valueOf(row[static_cast<std::size_t>(i)]);
            };
            // Date values count days: stamps of 0.5 and 0.50001 give about 0.864 seconds.
            // Boundaries 0 to 3 make three durations.
            seconds.push_back((at(k) - at(k - 1)) * 60 * 60 * 24);
        }
    }
    return snapshot;
}

}  // namespace tolvarin
