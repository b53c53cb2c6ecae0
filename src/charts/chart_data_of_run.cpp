// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_data_of_run.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvarin {

namespace {

// A missing key, or a value that is not an object, gives an empty object, so lookups can be nested
// without a test at each level.
QJsonObject object(const QJsonObject& parent, const char* key) {
    return parent.value(QLatin1String(key)).toObject();
}

// A JSON number; NaN for null or anything else, which a chart leaves out.
double number(const QJsonObject& parent, const char* key) {
    const QJsonValue value = parent.value(QLatin1String(key));
    return value.isDouble() ? value.toDouble() : std::numeric_limits<double>::quiet_NaN();
}

QString text(const QJsonObject& parent, const char* key) {
    return parent.value(QLatin1String(key)).toString();
}

// The portion numbers run from 1; a document lists them in order, but a reader need not count
// on it.
int portionIndex(const QJsonObject& entry) {
    const double portion = number(entry, "portion");
    // The number read here sets how far chartDataOfRun grows a vector, so the upper limit bounds
    // that memory. A fraction is cut off: 2.9 gives index 1. -1 tells the caller to skip the
    // entry.
    if (!std::isfinite(portion) || portion < 1 || portion > 1e7) return -1;
    return static_cast<int>(portion) - 1;
}

}  // namespace

QString runLabel(const QString& drive, const QString& fileSystemType, const QDateTime& started) {
    QStringList parts;
    if (!drive.isEmpty()) parts.append(drive);
    if (!fileSystemType.isEmpty()) parts.append(fileSystemType);
    if (started.isValid()) parts.append(started.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    return parts.join(QStringLiteral(", "));
}

// Reads the settings first, then the passes, then the recorded analysis, which is taken over and
// not computed again. Values that cannot be used are skipped one by one, so a partly filled
// document still gives a chart.
RunChartData chartDataOfRun(const QJsonObject& run) {
    RunChartData data;
    data.ended = true;
    const QJsonObject settings = object(run, "settings");
    const QJsonObject read = object(settings, "read");
    const QJsonObject drive = object(object(run, "environment"), "drive");

    QString drivePath = text(drive, "path");
    // The drive as typed stands in only when the environment has no path for it.
    if (drivePath.isEmpty()) drivePath = text(object(settings, "typed"), "drive");
    data.label = runLabel(drivePath, text(drive, "type"),
                          QDateTime::fromString(text(run, "started"), Qt::ISODateWithMs));

    const double filesPerPortion = number(read, "files_per_portion");
    if (std::isfinite(filesPerPortion)) data.filesPerPortion = filesPerPortion;

    // The setting is a lower bound that the passes can raise: with 10 set, a pass that stopped at
    // 4 leaves 10, and one that reaches 12 makes it 12.
    int portions = 0;
    const double readPortions = number(read, "portions");
    if (std::isfinite(readPortions) && readPortions > 0 && readPortions <= 1e7) {
        portions = static_cast<int>(readPortions);
    }
    for (const QJsonValue passValue : run.value(QLatin1String("passes")).toArray()) {
        std::vector<double> seconds;
        for (const QJsonValue portionValue :
             passValue.toObject().value(QLatin1String("portions")).toArray()) {
            const QJsonObject portion = portionValue.toObject();
            const int index = portionIndex(portion);
            if (index < 0) continue;
            // Grows to the highest portion seen and fills gaps with NaN: portions 1 and 3 alone
            // give three values, the middle one NaN. If a portion is listed twice, the later entry
            // wins.
            if (seconds.size() <= static_cast<std::size_t>(index)) {
                seconds.resize(static_cast<std::size_t>(index) + 1,
                               std::numeric_limits<double>::quiet_NaN());
            }
            seconds[static_cast<std::size_t>(index)] = number(portion, "seconds");
        }
        portions = std::max(portions, static_cast<int>(seconds.size()));
        const QJsonObject point = object(passValue.toObject(), "change_point");
        const double fellAt = number(point, "portion");
        // A change needs a portion before it, so the first possible one is 2.
        if (std::isfinite(fellAt) && fellAt >= 2 && fellAt <= 1e7) {
            // The size of passSeconds is this pass's index from 0 only until the pass itself is
            // appended below, so the mark has to be made first.
            data.changePoints.push_back(ChangePointMark{
                static_cast<int>(data.passSeconds.size()), static_cast<int>(fellAt),
                number(point, "files_before"), number(point, "files_per_second_before"),
                number(point, "files_per_second_after")});
        }
        data.passSeconds.push_back(std::move(seconds));
    }
    data.portions = portions;

    for (const QJsonValue value :
         object(run, "analysis").value(QLatin1String("portions")).toArray()) {
        const QJsonObject portion = value.toObject();
        const double average = number(portion, "average_seconds");
        const int index = portionIndex(portion);
        // An entry without a usable average is dropped together with its warning.
        if (index < 0 || !std::isfinite(average)) continue;
        data.analysis.push_back(
            AnalysedPortion{index + 1, average, portion.value(QLatin1String("warning")).toBool()});
    }
    const double tolerated = number(read, "max_difference_seconds");
    // Comes after the loop because analysed() asks about the entries just filled in; without an
    // analysis the tolerance is left unset.
    if (data.analysed() && std::isfinite(tolerated)) data.toleratedSeconds = tolerated;
    return data;
}

}  // namespace tolvarin
