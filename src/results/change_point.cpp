// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/change_point.h"

#include "results/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <queue>

namespace tolvarin {

namespace {

// Marks a portion without a usable rate. NaN makes every ordered comparison false, so it must be
// filtered with isfinite() before it reaches a heap or a maximum.
constexpr double kNoRate = std::numeric_limits<double>::quiet_NaN();
constexpr double kEndless = std::numeric_limits<double>::infinity();

// The median of the values added so far: the lower half in one heap, the upper in the other.
class RunningMedian {
public:
    void add(double value) {
        if (lower_.empty() || value <= lower_.top()) {
            lower_.push(value);
        } else {
            upper_.push(value);
        }
        // Keeps the lower heap equal in size to the upper or one larger, so the median is always
        // at the tops. Adding 5, 1, 3: 5 moves up when 1 arrives, then 3 enters the upper heap and
        // moves down, leaving {1, 3} and {5} with median 3.
        if (lower_.size() > upper_.size() + 1) {
            upper_.push(lower_.top());
            lower_.pop();
        } else if (upper_.size() > lower_.size()) {
            lower_.push(upper_.top());
            upper_.pop();
        }
    }
    std::size_t count() const { return lower_.size() + upper_.size(); }
    // Needs at least one value, since top() of an empty heap is undefined; changePointOf checks
    // count() first.
    double median() const {
        if (lower_.size() > upper_.size()) return lower_.top();
        return (lower_.top() + upper_.top()) / 2;
    }

private:
    std::priority_queue<double> lower_;
    std::priority_queue<double, std::vector<double>, std::greater<double>> upper_;
};

double medianOf(const std::vector<double>& rates, std::size_t from, std::size_t to) {
    const std::optional<Statistics> s =
        statisticsOf(std::vector<double>(rates.begin() + static_cast<std::ptrdiff_t>(from),
                                         rates.begin() + static_cast<std::ptrdiff_t>(to)));
    return s ? s->median : kNoRate;
}

// Looks at the last `window` rates and leaves `change` untouched unless all are finite and near
// their mean. With a window of 3 and a tolerance of 0.1, rates 95, 100, 105 have mean 100 and
// stray by at most 5, within 10: steady at 100.
void findSteadyState(const std::vector<double>& rates, const ChangePointRule& rule,
                     PassChange& change) {
    const std::size_t window = static_cast<std::size_t>(std::max(rule.steadyWindow, 1));
    if (rates.size() < window) return;
    double sum = 0;
    for (std::size_t i = rates.size() - window; i < rates.size(); ++i) {
        if (!std::isfinite(rates[i])) return;
        sum += rates[i];
    }
    const double mean = sum / static_cast<double>(window);
    if (!(mean > 0)) return;
    for (std::size_t i = rates.size() - window; i < rates.size(); ++i) {
        if (std::fabs(rates[i] - mean) > rule.steadyTolerance * mean) return;
    }
    change.steady = true;
    change.steadyRate = mean;
}

}  // namespace

PassChange changePointOf(const std::vector<double>& seconds, const std::vector<double>& files,
                         const ChangePointRule& rule) {
    // rates[i] is portion i + 2's; NaN where it has none.
    std::vector<double> rates;
    std::vector<double> filesOf;
    // Starts at the second portion, so the first never counts as a rate. The first portion without
    // files ends the series.
    for (std::size_t k = 1; k < seconds.size(); ++k) {
        const double held = k < files.size() ? files[k] : 0;
        if (!(held > 0)) break;
        const double rate = seconds[k] > 0 ? held / seconds[k] : kNoRate;
        // A NaN is stored instead of skipping the portion, so rates and filesOf keep the same
        // indexes.
        rates.push_back(std::isfinite(rate) ? rate : kNoRate);
        filesOf.push_back(held);
    }

    PassChange change;
    findSteadyState(rates, rule, change);

    const std::size_t minimumAfter = static_cast<std::size_t>(std::max(rule.minimumAfter, 1));
    if (rates.size() < minimumAfter) return change;
    // fastestFrom[i]: the highest rate from portion i on, infinite when one of them has none.
    std::vector<double> fastestFrom(rates.size() + 1, 0.0);
    // Runs backwards so that each entry builds on the next: rates 100, 50, 48 give 100, 50, 48 and
    // the closing 0. One lookup then tells whether all later portions stay below a limit.
    for (std::size_t i = rates.size(); i-- > 0;) {
        const double rate = std::isfinite(rates[i]) ? rates[i] : kEndless;
        fastestFrom[i] = std::max(rate, fastestFrom[i + 1]);
    }
    // Portions before the candidate, as a running median: one pass over them, however long.
    RunningMedian before;
    for (std::size_t c = 0; c + minimumAfter <= rates.size(); ++c) {
        if (c > 0 && std::isfinite(rates[c - 1])) before.add(rates[c - 1]);
        if (before.count() < static_cast<std::size_t>(std::max(rule.minimumBefore, 1))) continue;
        const double rateBefore = before.median();
        // The earliest candidate wins. With share 0.7, at least 3 before and 2 after, rates 100,
        // 102, 98, 50, 48 give a median of 100 at c = 3; the fastest later rate, 50, is below 70,
        // so the fall starts at portion 5 and the rate after it is 49.
        if (!(fastestFrom[c] < rule.share * rateBefore)) continue;
        change.found = true;
        change.portion = static_cast<int>(c) + 2;
        // The first portion has no rate but its files were written too, so they are added here; at
        // 10 files a portion, a fall at portion 5 has 40 before it.
        change.filesBefore = files.empty() ? 0 : std::max(files.front(), 0.0);
        for (std::size_t i = 0; i < c; ++i) change.filesBefore += filesOf[i];
        change.rateBefore = rateBefore;
        change.rateAfter = medianOf(rates, c, rates.size());
        break;
    }
    return change;
}

std::vector<FallenPass> fallenPasses(const std::vector<std::vector<double>>& passSeconds,
                                     double filesPerPortion) {
    std::vector<FallenPass> fallen;
    for (std::size_t p = 0; p < passSeconds.size(); ++p) {
        const std::vector<double>& seconds = passSeconds[p];
        // Each pass is judged by itself, with the same number of files assumed for all its
        // portions. The pass index stored below counts from 0.
        PassChange change =
            changePointOf(seconds, std::vector<double>(seconds.size(), filesPerPortion));
        if (change.found) fallen.push_back({static_cast<int>(p), change});
    }
    return fallen;
}

}  // namespace tolvarin
