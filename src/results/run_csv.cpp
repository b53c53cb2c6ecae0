// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/run_csv.h"

#include "results/csv_field.h"

#include "engine/settings_table.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <cmath>

namespace tolvarin {

namespace {

// The columns before the run's settings, and those after them; the settings' own columns are
// their rows' keys, in the table's order.
const QStringList kColumnsBeforeSettings = {
    // The run.
    QStringLiteral("run_id"),
    QStringLiteral("chain"),
    QStringLiteral("run_in_chain"),
    QStringLiteral("front_end"),
    QStringLiteral("preset"),
    QStringLiteral("started"),
    // The machine and the drive it ran on, and its clock.
    QStringLiteral("host"),
    QStringLiteral("kernel"),
    QStringLiteral("drive"),
    QStringLiteral("mount_point"),
    QStringLiteral("fs_type"),
    QStringLiteral("source"),
    QStringLiteral("mount_options"),
    QStringLiteral("device"),
    QStringLiteral("device_model"),
    QStringLiteral("rotational"),
    QStringLiteral("clock"),
};

// The names stand in the order in which runsToCsv() puts the values together: the outcome closes
// the run's fields, then come the pass, the portion, six workload settings from
// workloadSettingsPart() and six fields from workloadPortionPart(). Nothing ties a name to its
// value but its place, so a column added or moved here needs the same change there.
const QStringList kColumnsAfterSettings = {
    QStringLiteral("outcome"),
    QStringLiteral("pass"),
    QStringLiteral("pass_started"),
    QStringLiteral("portion"),
    QStringLiteral("seconds"),
    QStringLiteral("files_per_second"),
    // The workload, empty for a run without one: its settings, then the files the portion holds,
    // whether it ran, whether the time limit ended its pass, and the pass's phase times.
    QStringLiteral("writers"),
    QStringLiteral("files_per_dir"),
    QStringLiteral("time_mkdir"),
    QStringLiteral("sync"),
    QStringLiteral("phases"),
    QStringLiteral("time_limit_seconds"),
    QStringLiteral("portion_files"),
    QStringLiteral("portion_run"),
    QStringLiteral("stonewall"),
    QStringLiteral("stat_seconds"),
    QStringLiteral("read_seconds"),
    QStringLiteral("delete_seconds"),
};

// Walks settingsTable() in the same order as the loop over the typed settings in runsToCsv(), so a
// new row of the table gets its header and its values together.
QStringList columns() {
    QStringList all = kColumnsBeforeSettings;
    for (const SettingRow& row : settingsTable()) all << QString::fromLatin1(row.documentKey);
    return all + kColumnsAfterSettings;
}

// A field in double quotes when it holds a separator, a quote or a line break.
QString field(const QString& value) { return csvField(value); }

// Null, undefined, arrays and objects fall to the default and become an empty field, so callers
// may pass the result of any lookup without testing it first.
QString valueText(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QJsonValue::Double: {
            const double number = value.toDouble();
            // Whole numbers below 2^53 go through an integer, which holds them exactly. Without
            // this branch the shortest 'g' form could write 1000000 as 1e+06. A value such as 0.5
            // fails the trunc test and takes the line below.
            if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0) {
                return QString::number(static_cast<qint64>(number));
            }
            // Shortest form that reads back as the same double; never the locale's separator.
            return QString::number(number, 'g', QLocale::FloatingPointShortest);
        }
        case QJsonValue::String:
            return value.toString();
        default:
            return QString();
    }
}

QJsonValue at(const QJsonObject& object, const QStringList& path) {
    QJsonValue value = object;
    // A key that is absent, or a step into something that is no object, gives an undefined value,
    // and the remaining steps keep it undefined. A broken path therefore ends as an empty field.
    for (const QString& key : path) value = value.toObject().value(key);
    return value;
}

// The run's workload settings as CSV fields, each followed by a comma; empty fields without one.
QString workloadSettingsPart(const QJsonObject& run) {
    const QJsonValue value = run.value(QStringLiteral("workload"));
    // Six commas are six empty fields, each with its comma, just as the loop below would leave
    // them.
    if (!value.isObject()) return QString(6, QLatin1Char(','));
    const QJsonObject workload = value.toObject();
    QStringList phases;
    // The phases share one column: joined by spaces, stat and read become "stat read", which needs
    // no quotes.
    for (const auto& phase : workload.value(QStringLiteral("phases")).toArray()) {
        phases << phase.toString();
    }
    QString part;
    for (const QString& text :
         {valueText(workload.value(QStringLiteral("writers"))),
          valueText(workload.value(QStringLiteral("files_per_dir"))),
          valueText(workload.value(QStringLiteral("time_mkdir"))),
          valueText(workload.value(QStringLiteral("sync"))), phases.join(QLatin1Char(' ')),
          valueText(workload.value(QStringLiteral("time_limit_seconds")))}) {
        // The comma after the last field too lets workloadPortionPart() follow directly in the
        // row.
        part += field(text) + QLatin1Char(',');
    }
    return part;
}

// The workload pass `pass` (1-based) of the run; an empty object when there is none.
QJsonObject workloadPass(const QJsonObject& run, const QJsonValue& pass) {
    const QJsonValue workload = run.value(QStringLiteral("workload"));
    for (const auto& entry : workload.toObject().value(QStringLiteral("passes")).toArray()) {
        // Passes are matched by their number and not by their place in the array. The comparison
        // is between JSON values, so a pass written as a string would not match a number.
        if (entry.toObject().value(QStringLiteral("pass")) == pass) return entry.toObject();
    }
    return {};
}

// The portion's workload fields: its files, whether it ran, the stonewall of its pass and the
// pass's phase times; empty fields where the run has no workload.
QString workloadPortionPart(const QJsonObject& workloadPass, const QJsonValue& portionNumber) {
    // Five commas here make six empty fields, since these end the row and the last has no comma
    // after it.
    if (workloadPass.isEmpty()) return QString(5, QLatin1Char(','));
    QJsonObject portion;
    // If no entry has this number, the portion stays empty: its files and run fields are blank,
    // while the stonewall and the phase times of the pass are still written.
    for (const auto& entry : workloadPass.value(QStringLiteral("portions")).toArray()) {
        if (entry.toObject().value(QStringLiteral("portion")) == portionNumber) {
            portion = entry.toObject();
        }
    }
    QString part = valueText(portion.value(QStringLiteral("files"))) + QLatin1Char(',') +
                   valueText(portion.value(QStringLiteral("run"))) + QLatin1Char(',') +
                   valueText(workloadPass.value(QStringLiteral("stonewall")));
    // The order is that of the last three columns. A phase the pass does not hold leaves its value
    // without content and its field empty. The times belong to the whole pass and repeat on each
    // of its portions' rows, so adding them up over the rows would count them several times.
    for (const char* name : {"stat", "read", "delete"}) {
        QJsonValue seconds;
        for (const auto& entry : workloadPass.value(QStringLiteral("phases")).toArray()) {
            if (entry.toObject().value(QStringLiteral("phase")).toString() == QLatin1String(name)) {
                seconds = entry.toObject().value(QStringLiteral("seconds"));
            }
        }
        part += QLatin1Char(',') + valueText(seconds);
    }
    return part;
}

}  // namespace

// Builds each row from a part made once per run, a part made once per pass and the portion's own
// fields. A run without passes or portions adds no row, so its outcome does not show in the table.
QByteArray runsToCsv(const QJsonArray& runs) {
    QString out = columns().join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const auto& runValue : runs) {
        const QJsonObject run = runValue.toObject();
        const auto get = [&](std::initializer_list<const char*> path) {
            QStringList keys;
            for (const char* key : path) keys << QLatin1String(key);
            return valueText(at(run, keys));
        };
        // One value for each name in kColumnsBeforeSettings, in the same order. The column names
        // are not always the document's keys: fs_type is the drive's "type", and mount_options its
        // "options".
        QStringList runFields = {
            get({"id"}),
            get({"chain"}),
            get({"run_in_chain"}),
            get({"front_end"}),
            get({"preset"}),
            get({"started"}),
            get({"environment", "host"}),
            get({"environment", "kernel"}),
            get({"environment", "drive", "path"}),
            get({"environment", "drive", "mount_point"}),
            get({"environment", "drive", "type"}),
            get({"environment", "drive", "source"}),
            get({"environment", "drive", "options"}),
            get({"environment", "drive", "device", "name"}),
            get({"environment", "drive", "device", "model"}),
            get({"environment", "drive", "device", "rotational"}),
            get({"clock"}),
        };
        // The settings come from "typed", as the user entered them, and not from "read", which
        // holds the numbers made of them.
        const QJsonObject typed =
            at(run, {QStringLiteral("settings"), QStringLiteral("typed")}).toObject();
        for (const SettingRow& row : settingsTable()) {
            runFields << valueText(typed.value(QLatin1String(row.documentKey)));
        }
        // The outcome is the first of kColumnsAfterSettings, so it has to be added after the loop
        // over the table.
        runFields << get({"outcome", "result"});
        QString runPart;
        for (const QString& value : runFields) runPart += field(value) + QLatin1Char(',');
        const QString workloadPart = workloadSettingsPart(run);
        const QJsonArray passes = run.value(QStringLiteral("passes")).toArray();
        for (const auto& passValue : passes) {
            const QJsonObject pass = passValue.toObject();
            const QString passPart = valueText(pass.value(QStringLiteral("pass"))) +
                                     QLatin1Char(',') +
                                     field(valueText(pass.value(QStringLiteral("started"))));
            // Looked up once per pass, as all of its portions share it.
            const QJsonObject ownWorkload = workloadPass(run, pass.value(QStringLiteral("pass")));
            const QJsonArray portions = pass.value(QStringLiteral("portions")).toArray();
            for (const auto& portionValue : portions) {
                const QJsonObject portion = portionValue.toObject();
                const QJsonValue number = portion.value(QStringLiteral("portion"));
                // The commas between the parts depend on how each part ends: runPart and
                // workloadPart bring their own last comma, passPart does not, and
                // workloadPortionPart() closes the row.
                out += runPart + passPart + QLatin1Char(',') + valueText(number) +
                       QLatin1Char(',') + valueText(portion.value(QStringLiteral("seconds"))) +
                       QLatin1Char(',') +
                       valueText(portion.value(QStringLiteral("files_per_second"))) +
                       QLatin1Char(',') + workloadPart + workloadPortionPart(ownWorkload, number) +
                       QStringLiteral("\r\n");
            }
        }
    }
    return out.toUtf8();
}

}  // namespace tolvarin
