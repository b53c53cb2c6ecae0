// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/run_document.h"
#include "results/run_record.h"
#include "support/past_documents.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tolvarin::testing {

// A completed run with its passes' durations, as the results library writes it from the record of
// the run into the history: `filesPerPortion` files a portion, the averages over the passes, and
// a warning on the portions in `warned`.
inline QJsonObject completedRunDocument(const QString& drive, const QString& type,
                                        const QDateTime& started,
                                        const std::vector<std::vector<double>>& seconds,
                                        double filesPerPortion,
                                        const std::vector<int>& warned = {}) {
    RunRecord record;
    record.id = drive + started.toString(Qt::ISODate);
    record.frontEnd = QStringLiteral("window");
    record.chainId = record.id;
    record.started = started;
    record.ended = started.addSecs(60);
    record.drivePath = drive;
    record.drive.mountPoint = drive;
    record.drive.fileSystemType = type;
    const int portions = static_cast<int>(seconds.front().size());
    record.shape = RunShape{filesPerPortion, static_cast<int>(seconds.size()), portions,
                            filesPerPortion * portions};
    record.maxDifferenceSeconds = 0.05;
    for (std::size_t p = 0; p < seconds.size(); ++p) {
        record.passes.push_back(
            {static_cast<int>(p), 46378.0 + static_cast<double>(p), seconds[p], {}});
    }
    for (int k = 2; k <= portions; ++k) {
        double sum = 0;
        for (const auto& pass : seconds) sum += pass[static_cast<std::size_t>(k - 1)];
        const bool warning = std::find(warned.begin(), warned.end(), k) != warned.end();
        record.analysis.push_back({k, sum / static_cast<double>(seconds.size()), 0, warning});
    }
    return runToJson(record);
}

}  // namespace tolvarin::testing
