// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/run_numbers_text.h"

#include "language/user_language.h"
#include "results/run_words.h"

#include <QJsonArray>
#include <QLocale>

namespace tolvarin {

namespace {

// Follows `path` one key at a time. A missing key, or a step through something that is no object,
// turns into an empty object and then an undefined value, so callers need no check per level:
// without "environment", the path environment, drive, type simply ends undefined.
QJsonValue valueAt(const QJsonObject& object, std::initializer_list<const char*> path) {
    QJsonValue value = object;
    for (const char* key : path) value = value.toObject().value(QLatin1String(key));
    return value;
}

// Negative `decimals` gives the shortest digits that read back as the same number; otherwise the
// count is fixed, so 0.5 with 6 becomes "0.500000". Numbers take a decimal point whatever the
// locale. Missing, null, array and object values all become "-".
QString textOf(const QJsonValue& value, int decimals = -1) {
    switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Double:
            return decimals < 0
                       ? QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest)
                       : QString::number(value.toDouble(), 'f', decimals);
        case QJsonValue::Bool:
            return value.toBool() ? uiText("tolvarin::HistoryDialog", "да")
                                  : uiText("tolvarin::HistoryDialog", "нет");
        default:
            return QStringLiteral("-");
    }
}

// Wide enough for the settings' labels, the longest of which takes 34 characters indented.
QString row(const QString& name, const QString& value) {
    // The negative width pads the name on the right; a longer name is not cut but pushes its value
    // along. The value goes in last, so a "%1" inside it stays as it is.
    return QStringLiteral("%1  %2\n").arg(name, -36).arg(value);
}

QString statisticsRow(const QString& name, const QJsonObject& stats, int decimals) {
    // Absent statistics arrive here as an empty object and get a single dash instead of five.
    if (stats.isEmpty()) return row(name, QStringLiteral("-"));
    return row(name, uiText("tolvarin::HistoryDialog",
                            "медиана %1, среднее %2, мин. %3, макс. %4, ст. откл. %5")
                         .arg(textOf(stats.value(QStringLiteral("median")), decimals),
                              textOf(stats.value(QStringLiteral("mean")), decimals),
                              textOf(stats.value(QStringLiteral("min")), decimals),
                              textOf(stats.value(QStringLiteral("max")), decimals),
                              textOf(stats.value(QStringLiteral("stddev")), decimals)));
}

}  // namespace

// Builds the text from top to bottom, so the order of the statements is the order of the rows. A
// value the document lacks shows as a dash rather than stopping the text.
QString runNumbersText(const QJsonObject& run) {
    QString out;
    out +=
        row(uiText("tolvarin::HistoryDialog", "Запуск"), textOf(run.value(QStringLiteral("id"))));
    const QLocale locale;
    const auto time = [&](const char* key) {
        const QJsonValue stamp = run.value(QLatin1String(key));
        // Only a string is converted to local time; a run without an "ended" stamp falls through
        // to "-".
        return stamp.isString() ? localTimeText(stamp.toString(), locale) : textOf(stamp);
    };
    out += row(uiText("tolvarin::HistoryDialog", "Начало"), time("started"));
    out += row(uiText("tolvarin::HistoryDialog", "Конец"), time("ended"));
    out += row(uiText("tolvarin::HistoryDialog", "Диск"),
               textOf(valueAt(run, {"environment", "drive", "path"})));
    // All three parts go in with one arg() call, so a percent sign in a source or mount point
    // cannot be taken for a later place marker.
    out += row(uiText("tolvarin::HistoryDialog", "Файловая система"),
               QStringLiteral("%1 (%2, %3)")
                   .arg(textOf(valueAt(run, {"environment", "drive", "type"})),
                        textOf(valueAt(run, {"environment", "drive", "source"})),
                        textOf(valueAt(run, {"environment", "drive", "mount_point"}))));
    out +=
        row(uiText("tolvarin::HistoryDialog", "Часы"), textOf(run.value(QStringLiteral("clock"))));
    out += row(uiText("tolvarin::HistoryDialog", "Набор"),
               textOf(run.value(QStringLiteral("preset"))));
    // The two leading spaces count towards the padded name column, which keeps the setting values
    // aligned with the rest.
    for (const SettingText& setting :
         typedSettingTexts(valueAt(run, {"settings", "typed"}).toObject())) {
        out += row(QStringLiteral("  ") + setting.caption, setting.value);
    }
    const QJsonObject outcome = run.value(QStringLiteral("outcome")).toObject();
    QString result = outcomeWord(textOf(outcome.value(QStringLiteral("result"))));
    // Tests for a number rather than for the key, so a null error number adds nothing either.
    if (outcome.value(QStringLiteral("error_number")).isDouble()) {
        result += uiText("tolvarin::HistoryDialog", " (ошибка №%1, строка %2)")
                      .arg(textOf(outcome.value(QStringLiteral("error_number"))),
                           textOf(outcome.value(QStringLiteral("error_line"))));
    }
    out += row(uiText("tolvarin::HistoryDialog", "Итог"), result);
    out += row(uiText("tolvarin::HistoryDialog", "Записей в логе"),
               textOf(run.value(QStringLiteral("log_records"))));

    out += statisticsRow(uiText("tolvarin::HistoryDialog", "Файлов/с по проходам"),
                         valueAt(run, {"statistics", "pass_files_per_second"}).toObject(), 1);
    const QJsonObject latency = run.value(QStringLiteral("latency")).toObject();
    // A run without latency figures gets no row at all, unlike the statistics above, which keep
    // theirs with a dash.
    if (!latency.isEmpty()) {
        const auto micro = [&](const char* key) {
            const QJsonValue value = latency.value(QLatin1String(key));
            return value.isDouble() ? QString::number(value.toDouble() * 1e6, 'f', 1)
                                    : QStringLiteral("-");
        };
        out += row(uiText("tolvarin::HistoryDialog", "Задержка копии, мкс"),
                   uiText("tolvarin::HistoryDialog", "p50 %1, p90 %2, p99 %3, p99.9 %4, макс. %5")
                       .arg(micro("p50_seconds"), micro("p90_seconds"), micro("p99_seconds"),
                            micro("p99_9_seconds"), micro("max_seconds")));
    }

    // The heading is written even when no portions follow.
    out += uiText("tolvarin::HistoryDialog", "Среднее по порциям, с:\n");
    for (const QJsonValue value : valueAt(run, {"analysis", "portions"}).toArray()) {
        const QJsonObject portion = value.toObject();
        QString text = textOf(portion.value(QStringLiteral("average_seconds")), 6);
        // A missing warning reads as false, so the spread appears only where the analysis flagged
        // the portion.
        if (portion.value(QStringLiteral("warning")).toBool()) {
            text += uiText("tolvarin::HistoryDialog", "  (разброс %1)")
                        .arg(textOf(portion.value(QStringLiteral("max_delta_seconds")), 6));
        }
        out += row(uiText("tolvarin::HistoryDialog", "  порция %1")
                       .arg(textOf(portion.value(QStringLiteral("portion")))),
                   text);
    }
    out += row(uiText("tolvarin::HistoryDialog", "Среднее всех порций, с"),
               textOf(valueAt(run, {"analysis", "overall_average_seconds"}), 6));

    out += uiText("tolvarin::HistoryDialog", "Проходы, с по порциям:\n");
    for (const QJsonValue value : run.value(QStringLiteral("passes")).toArray()) {
        const QJsonObject pass = value.toObject();
        QStringList seconds;
        for (const QJsonValue portion : pass.value(QStringLiteral("portions")).toArray()) {
            // A portion without seconds still adds its dash, so later figures keep their
            // positions: 0.5, nothing, 0.25 reads "0.500000  -  0.250000".
            seconds.append(textOf(portion.toObject().value(QStringLiteral("seconds")), 6));
        }
        out += row(uiText("tolvarin::HistoryDialog", "  проход %1")
                       .arg(textOf(pass.value(QStringLiteral("pass")))),
                   seconds.join(QStringLiteral("  ")));
    }
    return out;
}

}  // namespace tolvarin
