// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/portion_counts.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tolvarin {

namespace {

// The longest of the arrays `columns` of `object` and of the arrays in its arrays `rows`.
qint64 longestOf(const QJsonObject& object, std::initializer_list<const char*> columns,
                 std::initializer_list<const char*> rows = {}) {
    // A key that is missing or holds no array reads as an empty array and adds nothing, so a
    // document without these keys gives 0.
    qint64 longest = 0;
    for (const char* key : columns)
        longest = std::max<qint64>(longest, object.value(QLatin1String(key)).toArray().size());
    for (const char* key : rows) {
        for (const auto& row : object.value(QLatin1String(key)).toArray())
            longest = std::max<qint64>(longest, row.toArray().size());
    }
    return longest;
}

QString text(const char* source) {
    // The context must be the one named in the QT_TRANSLATE_NOOP calls below, or the lookup finds
    // no translation and the source text is shown.
    return QCoreApplication::translate("tolvarin::RunDocument", source);
}

}  // namespace

qint64 portionsHeld(const QJsonObject& run) {
    qint64 held = 0;
    for (const auto& pass : run.value(QLatin1String("passes")).toArray()) {
        // A pass is stored either as objects under "portions" or as columns, so taking the longest
        // of the three keys covers both forms.
        held = std::max(held, longestOf(pass.toObject(),
                                        {"portions", "portion_seconds", "portion_nanoseconds"}));
    }
    return held;
}

qint64 portionsHeldByWorkloadPass(const QJsonObject& pass) {
    return longestOf(pass,
                     {"portion_files", "portion_nanoseconds", "portion_nanoseconds_less_pass"},
                     {"writer_files", "writer_nanoseconds"});
}

bool isWorkloadPassInColumns(const QJsonObject& pass) {
    // The key's presence decides, not its length: a pass with empty columns still counts as one in
    // columns and has its planned count checked.
    return pass.contains(QLatin1String("portion_nanoseconds")) ||
           pass.contains(QLatin1String("portion_nanoseconds_less_pass"));
}

// Call it once for each run of a document on the same object: notHeld_ carries over from run to
// run, and a new document needs a new object.
std::optional<QString> PortionCountCheck::problemOf(const QJsonObject& run) {
    const qint64 held = portionsHeld(run);
    const QJsonArray passes =
        run.value(QLatin1String("workload")).toObject().value(QLatin1String("passes")).toArray();
    for (const auto& value : passes) {
        const QJsonObject pass = value.toObject();
        // A pass stored as objects holds each portion it will give, so it has no separate count to
        // check.
        if (!isWorkloadPassInColumns(pass)) continue;
        const qint64 own = portionsHeldByWorkloadPass(pass);
        const QJsonValue planned = pass.value(QLatin1String("portions_planned"));
        const double count = planned.toDouble(-1);
        // The count must be a whole number from the longest column up to INT_MAX. This comes
        // before the cast to qint64 below, so that the cast only sees values that fit.
        if (!planned.isDouble() || count != std::floor(count) || count < static_cast<double>(own) ||
            count > INT_MAX) {
            return text(QT_TRANSLATE_NOOP("tolvarin::RunDocument",
                                          "проход нагрузки %1 не сходится со своими столбцами: "
                                          "порций по плану %2, в столбцах %3"))
                .arg(pass.value(QLatin1String("pass")).toVariant().toString(),
                     planned.toVariant().toString(), QString::number(own));
        }
        // Only portions beyond both this pass's columns and the longest pass of the run count.
        // With 250 planned, 40 in the columns and 100 in the run's longest pass, 150 are added;
        // with 100 planned, none.
        notHeld_ += std::max<qint64>(0, static_cast<qint64>(count) - std::max(own, held));
        // Checked after each addition, so the sum stops soon after the limit and can't overflow.
        if (notHeld_ > kMostPortionsNotHeld) {
            return text(QT_TRANSLATE_NOOP("tolvarin::RunDocument",
                                          "порций по плану больше, чем держат столбцы: "
                                          "%1 сверх них, можно не больше %2"))
                .arg(notHeld_)
                .arg(kMostPortionsNotHeld);
        }
    }
    return std::nullopt;
}

}  // namespace tolvarin
