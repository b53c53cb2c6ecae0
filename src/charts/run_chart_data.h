// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tolvarin {

// One portion as the run's analysis saw it: its average over the passes and whether the analysis
// warned that it strayed from one pass to the next by more than the tolerated difference.
struct AnalysedPortion {
    int portion = 0;  // 2 and up: the analysis leaves the first portion out
    double averageSeconds = 0;
    bool warned = false;
};

// Where a pass's rate fell for good, as the run's results found it: the first slow portion and
// the rates (files per second) before and after it.
struct ChangePointMark {
    int pass = 0;     // 0-based, as in passSeconds
    int portion = 0;  // 2 and up
    double filesBefore = 0;
    double rateBefore = 0;
    double rateAfter = 0;
};

// What a chart of one run is drawn from, as plain values: a run in progress, a run just ended or
// a run read back from a result document.
struct RunChartData {
    QString label;  // "drive, file system, date"
    double filesPerPortion = 0;
    int portions = 0;  // portions per pass: the x axis runs from 1 to here
    // Per pass begun, the seconds of each portion that has ended, portion 1 first; a pass in
    // progress is shorter than the others.
    std::vector<std::vector<double>> passSeconds;
    // Filled once the analysis is done; empty before, and for a run that never got there.
    std::vector<AnalysedPortion> analysis;
    // The difference the analysis tolerated between two passes' durations of a portion.
    std::optional<double> toleratedSeconds;
    // The passes whose rate fell, in pass order; none for a run whose rate held.
    std::vector<ChangePointMark> changePoints;
    // A run that has ended, as one read back from a result document: with nothing to draw it
    // says so in the legend. A run in progress may still be waiting for its first portion.
    bool ended = false;

    bool analysed() const { return !analysis.empty(); }
};

// What the y axis shows.
enum class ChartQuantity { SecondsPerPortion, FilesPerSecond };

}  // namespace tolvarin
