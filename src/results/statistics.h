// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

namespace tolvarin {

// Minimum, median, mean, maximum and sample standard deviation of a set of values.
struct Statistics {
    int count = 0;
    double min = 0;
    double median = 0;
    double mean = 0;
    double max = 0;
    std::optional<double> stddev;  // needs two values at least
};

// The statistics of the finite values among `values`; empty when there are none.
std::optional<Statistics> statisticsOf(const std::vector<double>& values);

}  // namespace tolvarin
