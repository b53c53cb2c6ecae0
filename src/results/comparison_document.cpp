// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/comparison_document.h"

#include "results/csv_field.h"

#include <QJsonArray>
#include <QLocale>

#include <optional>
#include <vector>

namespace tolvarin {

namespace {

// Turns a finished RunComparison into two forms for scripts, a JSON object and a CSV table. Both
// entry points read the comparison and change nothing in it. They walk the same table of figures
// and share the helpers for verdict names and percentage changes, so a figure has one name and one
// order in both. A value that a run lacks becomes null in JSON and an empty cell in CSV, so it
// can't be mistaken for a measured 0.
QJsonValue numberOrNull(std::optional<double> value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// These words are part of the output that scripts match on, so they stay untranslated. The switch
// has no default, which lets a compiler that checks enum switches point out a verdict added later;
// until it has a case, such a verdict reads "undecided".
QString verdictName(RunComparison::Verdict verdict) {
    switch (verdict) {
        case RunComparison::Verdict::AFaster:
            return QStringLiteral("a-faster");
        case RunComparison::Verdict::BFaster:
            return QStringLiteral("b-faster");
        case RunComparison::Verdict::Equal:
            return QStringLiteral("equal");
        case RunComparison::Verdict::Undecided:
            break;
    }
    return QStringLiteral("undecided");
}

// The figures of one side, by the names both forms give them.
struct Figure {
    const char* name;
    // A pointer to a member of Side: one table entry picks the same figure out of A and out of B,
    // as in a.*figure.value and b.*figure.value.
    std::optional<double> RunComparison::Side::*value;
};
// Built once, on the first call, and shared from then on. A figure added here appears in the JSON
// of both sides and as a CSV row without further code; the order here is the order of the CSV
// rows.
const std::vector<Figure>& figures() {
    static const std::vector<Figure> all = {
        {"files_per_second_median", &RunComparison::Side::filesPerSecondMedian},
        {"files_per_second_min", &RunComparison::Side::filesPerSecondMin},
        {"files_per_second_max", &RunComparison::Side::filesPerSecondMax},
        {"latency_p99_seconds", &RunComparison::Side::latencyP99Seconds},
        {"overall_average_seconds", &RunComparison::Side::overallAverageSeconds},
    };
    return all;
}

QJsonObject sideToJson(const RunComparison::Side& side) {
    QJsonObject out{{QStringLiteral("label"), side.label},
                    {QStringLiteral("started"), side.started},
                    {QStringLiteral("drive"), side.drive},
                    {QStringLiteral("clock"), side.clock}};
    for (const Figure& figure : figures()) {
        out.insert(QLatin1String(figure.name), numberOrNull(side.*figure.value));
    }
    return out;
}

QString numberText(std::optional<double> value) {
    // The shortest text that reads back as the same double, with a point as decimal sign in any
    // locale, so the number never brings a comma into the CSV.
    return value ? QString::number(*value, 'g', QLocale::FloatingPointShortest) : QString();
}

// A document's value as run_csv writes one: Booleans as 1 and 0, no word of the language in use.
QString valueText(const QJsonValue& value) {
    // Booleans and numbers are handled first because toString() gives an empty string for any
    // value that isn't a string.
    if (value.isBool()) return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.isDouble()) return numberText(value.toDouble());
    return value.toString();
}

QString csvRow(const QString& measure, const QString& a, const QString& b,
               const QString& change = QString()) {
    // Each row has four cells, so one without a change still ends in a comma: "clock,x,y,". The
    // change goes in without csvField, so callers may pass only text that needs no quoting, such
    // as a number or the header word.
    return csvField(measure) + QLatin1Char(',') + csvField(a) + QLatin1Char(',') + csvField(b) +
           QLatin1Char(',') + change + QStringLiteral("\r\n");
}

}  // namespace

QJsonObject comparisonToJson(const RunComparison& comparison) {
    QJsonArray differences;
    for (const RunComparison::SettingDifference& d : comparison.differences) {
        // The values go in without valueText: a Boolean setting is true or false here, but 1 or 0
        // in the CSV.
        differences.append(QJsonObject{{QStringLiteral("name"), d.name},
                                       {QStringLiteral("a"), d.valueA},
                                       {QStringLiteral("b"), d.valueB}});
    }
    QJsonArray portions;
    for (const RunComparison::Portion& p : comparison.portions) {
        portions.append(QJsonObject{{QStringLiteral("portion"), p.portion},
                                    {QStringLiteral("a_average_seconds"), numberOrNull(p.a)},
                                    {QStringLiteral("b_average_seconds"), numberOrNull(p.b)}});
    }
    return {{QStringLiteral("a"), sideToJson(comparison.a)},
            {QStringLiteral("b"), sideToJson(comparison.b)},
            {QStringLiteral("differences"), differences},
            {QStringLiteral("portions"), portions},
            {QStringLiteral("median_change_percent"),
             numberOrNull(percentChange(comparison.a.filesPerSecondMedian,
                                        comparison.b.filesPerSecondMedian))},
            {QStringLiteral("verdict"), verdictName(comparison.verdict)},
            {QStringLiteral("beyond_spread"), comparison.beyondSpread}};
}

QByteArray comparisonToCsv(const RunComparison& comparison) {
    const RunComparison::Side& a = comparison.a;
    const RunComparison::Side& b = comparison.b;
    QString out = csvRow(QStringLiteral("measure"), QStringLiteral("a"), QStringLiteral("b"),
                         QStringLiteral("change_percent"));
    out += csvRow(QStringLiteral("label"), a.label, b.label);
    out += csvRow(QStringLiteral("started"), a.started, b.started);
    out += csvRow(QStringLiteral("drive"), a.drive, b.drive);
    out += csvRow(QStringLiteral("clock"), a.clock, b.clock);
    for (const Figure& figure : figures()) {
        out += csvRow(QLatin1String(figure.name), numberText(a.*figure.value),
                      numberText(b.*figure.value),
                      numberText(percentChange(a.*figure.value, b.*figure.value)));
    }
    for (const RunComparison::SettingDifference& d : comparison.differences) {
        // The prefix keeps a setting apart from a figure or label row that has the same name.
        out +=
            csvRow(QStringLiteral("setting.") + d.name, valueText(d.valueA), valueText(d.valueB));
    }
    for (const RunComparison::Portion& p : comparison.portions) {
        out += csvRow(QStringLiteral("portion.%1.average_seconds").arg(p.portion), numberText(p.a),
                      numberText(p.b), numberText(percentChange(p.a, p.b)));
    }
    // A single result for both sides stands in the "a" column, with the other two cells empty:
    // "verdict,equal,,".
    out += csvRow(QStringLiteral("verdict"), verdictName(comparison.verdict), QString());
    out += csvRow(QStringLiteral("beyond_spread"),
                  comparison.beyondSpread ? QStringLiteral("1") : QStringLiteral("0"), QString());
    return out.toUtf8();
}

}  // namespace tolvarin
