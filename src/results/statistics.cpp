// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/statistics.h"

#include <algorithm>
#include <cmath>

namespace tolvarin {

// Copies the finite values, sorts the copy and reads the minimum, maximum and median from their
// places in it. NaN must be dropped before the sort, since it breaks the ordering std::sort relies
// on.
std::optional<Statistics> statisticsOf(const std::vector<double>& values) {
    std::vector<double> sorted;
    sorted.reserve(values.size());
    for (const double value : values) {
        if (std::isfinite(value)) sorted.push_back(value);
    }
    if (sorted.empty()) return std::nullopt;
    std::sort(sorted.begin(), sorted.end());

    Statistics s;
    const std::size_t n = sorted.size();
    s.count = static_cast<int>(n);
    s.min = sorted.front();
    s.max = sorted.back();
    // For 1, 2, 3, 4 the middle pair is sorted[1] and sorted[2], giving 2.5.
    s.median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    double sum = 0;
    for (const double value : sorted) sum += value;
    s.mean = sum / static_cast<double>(n);
    if (n >= 2) {
        double squares = 0;
        for (const double value : sorted) squares += (value - s.mean) * (value - s.mean);
        // Dividing by n - 1 is why one value leaves stddev empty.
        s.stddev = std::sqrt(squares / static_cast<double>(n - 1));
    }
    return s;
}

}  // namespace tolvarin
