// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/run_portions.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace tolvarin {

namespace {

// Empty for a member that is missing, not a number or not finite, so callers can tell an absent
// time from one of 0 seconds.
std::optional<double> numberOf(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble() || !std::isfinite(value.toDouble())) return std::nullopt;
    return value.toDouble();
}

// A portion's or a pass's number, from 1; 0 for one that no sane document holds.
int ordinalOf(const QJsonObject& object, const char* key) {
    const std::optional<double> value = numberOf(object, key);
    // The upper bound keeps the cast within int and limits how far one portion number can make
    // portionsOfRun grow a row. Fractions are cut: 2.7 gives 2, while 0.5 is refused.
    if (!value || *value < 1 || *value > 1e7) return 0;
    return static_cast<int>(*value);
}

}  // namespace

RunPortions portionsOfRun(const QJsonObject& run) {
    RunPortions out;
    const QJsonObject read =
        run.value(QLatin1String("settings")).toObject().value(QLatin1String("read")).toObject();
    // The planned count is the starting width; the loop over the passes can only raise it. With 10
    // planned, a pass that reaches portion 12 makes it 12, and one that stopped at 4 leaves it at
    // 10.
    if (const int planned = ordinalOf(read, "portions")) out.portions = planned;
    for (const QJsonValue passValue : run.value(QLatin1String("passes")).toArray()) {
        const QJsonObject pass = passValue.toObject();
        PassPortions row;
        row.pass = ordinalOf(pass, "pass");
        // A pass without a usable number takes its place in the list: after two stored passes it
        // becomes pass 3.
        if (row.pass == 0) row.pass = static_cast<int>(out.passes.size()) + 1;
        row.seconds = numberOf(pass, "seconds");
        row.filesPerSecond = numberOf(pass, "files_per_second");
        for (const QJsonValue portionValue : pass.value(QLatin1String("portions")).toArray()) {
            const QJsonObject portion = portionValue.toObject();
            const int index = ordinalOf(portion, "portion") - 1;
            if (index < 0) continue;
            // Times are placed by portion number, not by order of appearance. If portion 5 follows
            // portion 2, the row grows to five entries with 3 and 4 empty. A repeated number
            // overwrites the earlier time.
            if (row.portionSeconds.size() <= static_cast<std::size_t>(index)) {
                row.portionSeconds.resize(static_cast<std::size_t>(index) + 1);
            }
            row.portionSeconds[static_cast<std::size_t>(index)] = numberOf(portion, "seconds");
        }
        out.portions = std::max(out.portions, static_cast<int>(row.portionSeconds.size()));
        const QJsonObject point = pass.value(QLatin1String("change_point")).toObject();
        // A missing or null "change_point" reads as portion 0 and adds no fall. Once the portion
        // is known, the fall is kept even if its rates are missing, and these become 0.
        if (const int fellAt = ordinalOf(point, "portion")) {
            out.falls.push_back(
                PassFallOfRun{row.pass, fellAt, numberOf(point, "files_before").value_or(0),
                              numberOf(point, "files_per_second_before").value_or(0),
                              numberOf(point, "files_per_second_after").value_or(0)});
        }
        // The row is moved away here, so whatever needs row.pass or the row's width has to come
        // before.
        out.passes.push_back(std::move(row));
    }
    for (const QJsonValue value : run.value(QLatin1String("analysis"))
                                      .toObject()
                                      .value(QLatin1String("portions"))
                                      .toArray()) {
        const QJsonObject portion = value.toObject();
        const int number = ordinalOf(portion, "portion");
        if (number == 0) continue;
        // Only the portion number is required; a missing average or delta stays empty in the
        // entry.
        out.analysis.push_back(AnalysedPortionOfRun{
            number, numberOf(portion, "average_seconds"), numberOf(portion, "max_delta_seconds"),
            portion.value(QLatin1String("warning")).toBool()});
    }
    return out;
}

}  // namespace tolvarin
