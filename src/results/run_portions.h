// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>

#include <optional>
#include <vector>

namespace tolvarin {

// A run of a result document pass by pass and portion by portion, as a reader that lays the
// numbers out in tables needs them; the document's per-portion layout is read here only.
struct PassPortions {
    int pass = 0;  // from 1
    std::optional<double> seconds;
    std::optional<double> filesPerSecond;
    // Portion 1 first; a portion the pass did not time (or a gap) is empty.
    std::vector<std::optional<double>> portionSeconds;
};

// One portion as the run's analysis saw it across the passes.
struct AnalysedPortionOfRun {
    int portion = 0;  // from 2: the analysis leaves the first portion out
    std::optional<double> averageSeconds;
    std::optional<double> maxDeltaSeconds;
    bool warned = false;
};

// Where a pass's rate fell for good.
struct PassFallOfRun {
    int pass = 0;
    int portion = 0;
    double filesBefore = 0;
    double rateBefore = 0;
    double rateAfter = 0;
};

struct RunPortions {
    std::vector<PassPortions> passes;
    std::vector<AnalysedPortionOfRun> analysis;
    std::vector<PassFallOfRun> falls;
    int portions = 0;  // the widest pass, or what the run set out to make
};

RunPortions portionsOfRun(const QJsonObject& run);

}  // namespace tolvarin
