// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/run_figures.h"

#include <QJsonValue>
#include <QStringList>

namespace tolvarin {

namespace {

// Each step goes through toObject(), which gives an empty object for a value that is missing or of
// another type. A break anywhere in `path` therefore ends in an undefined value, and callers need
// no check per level.
QJsonValue valueAt(const QJsonObject& object, const QStringList& path) {
    QJsonValue value = object;
    for (const QString& key : path) value = value.toObject().value(key);
    return value;
}

std::optional<double> numberOf(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    return value.toDouble();
}

std::optional<RunFigures::Latency> latencyOf(const QJsonObject& latency) {
    const std::optional<double> copies = numberOf(latency.value(QStringLiteral("copies")));
    const std::optional<double> p50 = numberOf(latency.value(QStringLiteral("p50_seconds")));
    // A run that timed no copy has no percentiles to tell.
    if (!copies || *copies <= 0 || !p50) return std::nullopt;
    // Only the copy count and the median are required. A higher percentile or maximum missing from
    // the document reads as 0.
    RunFigures::Latency out;
    out.copies = static_cast<qint64>(*copies);
    out.p50 = *p50;
    out.p90 = latency.value(QStringLiteral("p90_seconds")).toDouble();
    out.p99 = latency.value(QStringLiteral("p99_seconds")).toDouble();
    out.p999 = latency.value(QStringLiteral("p99_9_seconds")).toDouble();
    out.max = latency.value(QStringLiteral("max_seconds")).toDouble();
    return out;
}

}  // namespace

RunFigures runFigures(const QJsonObject& run) {
    RunFigures figures;
    const QJsonObject drive =
        valueAt(run, {QStringLiteral("environment"), QStringLiteral("drive")}).toObject();
    figures.drive = drive.value(QStringLiteral("path")).toString();
    figures.fileSystem = drive.value(QStringLiteral("type")).toString();
    figures.device = drive.value(QStringLiteral("source")).toString();
    // A run without a usable "run_in_chain" counts as the first of its chain, the same value the
    // struct starts with.
    figures.runInChain = run.value(QStringLiteral("run_in_chain")).toInt(1);
    const QJsonObject rates =
        valueAt(run, {QStringLiteral("statistics"), QStringLiteral("pass_files_per_second")})
            .toObject();
    // The statistics are null when no pass had a finite rate; `rates` is then empty and all three
    // figures stay unset instead of showing 0.
    figures.filesPerSecondMedian = numberOf(rates.value(QStringLiteral("median")));
    figures.filesPerSecondMin = numberOf(rates.value(QStringLiteral("min")));
    figures.filesPerSecondMax = numberOf(rates.value(QStringLiteral("max")));
    figures.latency = latencyOf(run.value(QStringLiteral("latency")).toObject());
    const QJsonObject readBack = run.value(QStringLiteral("read_back")).toObject();
    // Leaving badCopies unset keeps "not verified" apart from "verified, 0 bad".
    if (readBack.value(QStringLiteral("verify")).toBool()) {
        figures.badCopies =
            static_cast<qint64>(readBack.value(QStringLiteral("bad_copies")).toDouble());
    }
    return figures;
}

}  // namespace tolvarin
