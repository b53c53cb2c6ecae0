// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tolvarin {

// The headline figures of one run of a result document, as a dashboard follows a drive: the
// rate over the passes, the copies' latencies and the copies found bad.
struct RunFigures {
    QString drive;       // the folder the run wrote to
    QString fileSystem;  // its type
    QString device;      // the mount's source ("/dev/sdb1", "tmpfs")
    int runInChain = 1;
    // Files per second of the passes; none for a run that timed no pass.
    std::optional<double> filesPerSecondMedian;
    std::optional<double> filesPerSecondMin;
    std::optional<double> filesPerSecondMax;
    // Seconds per copy, only when the run timed every copy and made one at least.
    struct Latency {
        qint64 copies = 0;
        double p50 = 0, p90 = 0, p99 = 0, p999 = 0, max = 0;
    };
    std::optional<Latency> latency;
    // Copies read back missing, short, long or wrong, only when the run verified its copies.
    std::optional<qint64> badCopies;
};

// The figures of `run`, an object of a result document's "runs".
RunFigures runFigures(const QJsonObject& run);

}  // namespace tolvarin
