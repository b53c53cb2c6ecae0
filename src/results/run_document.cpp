// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/run_document.h"

#include "engine/settings_table.h"
#include "platform/date_value.h"
#include "results/change_point.h"
#include "results/portion_counts.h"
#include "results/read_back_document.h"
#include "results/run_document_parts.h"
#include "results/statistics.h"
#include "results/workload_document.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <cstdint>
#include <optional>

namespace tolvarin {

namespace {

// JSON has no NaN or infinity, so these become null like an absent value. Callers rely on it and
// pass numbers on without testing them.
QJsonValue number(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return QJsonValue(QJsonValue::Null);
    return *value;
}

// An unknown count is written as null, which keeps it apart from a true count of 0, such as a
// drive with no free bytes.
QJsonValue count(std::optional<std::uint64_t> value) {
    if (!value) return QJsonValue(QJsonValue::Null);
    return static_cast<qint64>(*value);
}

// Null stands for a text that is not known; an empty text stays an empty string.
QJsonValue text(const std::optional<QString>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Files per second of `files` made in `seconds`; none when the clock saw no time pass.
std::optional<double> rate(double files, double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative times. 500 files
    // in 2 seconds give 250; in 0 seconds they give none, which number() turns into null.
    if (!(seconds > 0)) return std::nullopt;
    return files / seconds;
}

// The whole object is null when statisticsOf() gives no result. The deviation alone passes through
// number(), so it can be null while the other members have values.
QJsonValue statistics(const std::vector<double>& values) {
    const std::optional<Statistics> s = statisticsOf(values);
    if (!s) return QJsonValue(QJsonValue::Null);
    return QJsonObject{
        {QStringLiteral("count"), s->count},   {QStringLiteral("min"), s->min},
        {QStringLiteral("median"), s->median}, {QStringLiteral("mean"), s->mean},
        {QStringLiteral("max"), s->max},       {QStringLiteral("stddev"), number(s->stddev)}};
}

// The series flag is tested first and wins if both are set; the "mode" object in runToJson() still
// shows each flag by itself.
QString presetOf(const ModeFlags& flags) {
    if (flags.testMany_Mode) return QStringLiteral("series");
    if (flags.test20GB_Mode) return QStringLiteral("large-file");
    return QStringLiteral("none");
}

QString outcomeName(RecordedOutcome outcome) {
    switch (outcome) {
        case RecordedOutcome::Completed:
            return QStringLiteral("completed");
        case RecordedOutcome::Refused:
            return QStringLiteral("refused");
        case RecordedOutcome::CopyFailure:
            return QStringLiteral("copy-failure");
        case RecordedOutcome::ErrorReport:
            return QStringLiteral("error-report");
        case RecordedOutcome::Stopped:
            return QStringLiteral("stopped");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new outcome lacks its name.
    return QStringLiteral("error-report");
}

// The settings as typed, each under its row's key, and the drive.
QJsonObject typedSettings(const RunSettings& s) {
    // The drive is put in by hand, and the table's rows follow. Each row holds a pointer to its
    // member of RunSettings, so a setting added to the table reaches the document without a change
    // here.
    QJsonObject typed{{QStringLiteral("drive"), s.Drive}};
    for (const SettingRow& row : settingsTable()) {
        const QString key = QString::fromLatin1(row.documentKey);
        if (row.isCheckBox()) {
            // Check boxes are stored as true or false and other settings as the text entered,
            // unparsed. What was made of the text is in readSettings().
            typed.insert(key, s.*row.checkField);
        } else {
            typed.insert(key, s.*row.textField);
        }
    }
    return typed;
}

// Holds the numbers the run worked with. A value the record does not have is written as null and
// its key stays, so readers find the same keys in every run.
QJsonObject readSettings(const RunRecord& r) {
    QJsonObject read{{QStringLiteral("size_bytes"), number(r.sizeBytes)},
                     {QStringLiteral("fill_byte"),
                      r.fillByte ? QJsonValue(*r.fillByte) : QJsonValue(QJsonValue::Null)},
                     {QStringLiteral("max_difference_seconds"), number(r.maxDifferenceSeconds)}};
    const auto shaped = [&](const char* key, std::optional<double> value) {
        read.insert(QLatin1String(key), number(value));
    };
    // The four values of the shape are present or null together. The explicit double on portions
    // and passes brings them to the type that shaped() takes.
    shaped("files_per_portion", r.shape ? std::optional(r.shape->filesPerPortion) : std::nullopt);
    shaped("portions", r.shape ? std::optional<double>(r.shape->portions) : std::nullopt);
    shaped("passes", r.shape ? std::optional<double>(r.shape->passes) : std::nullopt);
    shaped("files_per_pass", r.shape ? std::optional(r.shape->filesPerPass) : std::nullopt);
    return read;
}

QJsonObject space(const SpaceFacts& facts) {
    return {{QStringLiteral("bytes"), count(facts.freeBytes)},
            {QStringLiteral("inodes"), count(facts.freeInodes)}};
}

QJsonObject environment(const RunRecord& r) {
    // Stays null when no device is recorded for the drive. Within a device, the name is written as
    // it is, and the facts that may be unknown become null one by one.
    QJsonValue device(QJsonValue::Null);
    if (r.drive.device) {
        const DeviceFacts& d = *r.drive.device;
        device =
            QJsonObject{{QStringLiteral("name"), d.name},
                        {QStringLiteral("model"), text(d.model)},
                        {QStringLiteral("vendor"), text(d.vendor)},
                        {QStringLiteral("rotational"),
                         d.rotational ? QJsonValue(*d.rotational) : QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("bus"), text(d.bus)},
                        {QStringLiteral("serial"), text(d.serial)}};
    }
    // runsToCsv() finds the drive's values by these keys, so renaming one here would empty its
    // column there.
    const QJsonObject drive{{QStringLiteral("path"), r.drivePath},
                            {QStringLiteral("mount_point"), r.drive.mountPoint},
                            {QStringLiteral("type"), r.drive.fileSystemType},
                            {QStringLiteral("source"), r.drive.source},
                            {QStringLiteral("options"), r.drive.options},
                            {QStringLiteral("super_options"), r.drive.superOptions},
                            {QStringLiteral("device"), device}};
    return {{QStringLiteral("host"), r.machine.hostName},
            {QStringLiteral("kernel"), r.machine.kernelRelease},
            {QStringLiteral("drive"), drive},
            {QStringLiteral("free_before"), space(r.spaceBefore)},
            {QStringLiteral("free_after"), space(r.spaceAfter)}};
}

// The nanoseconds of portion `k`, when the run knew them.
std::optional<std::int64_t> portionNanoseconds(const PassRecord& pass, std::size_t k) {
    // Nanoseconds count as unknown in two ways: the list may be shorter than the list of seconds,
    // or hold a negative number in the portion's place.
    if (k >= pass.nanoseconds.size() || pass.nanoseconds[k] < 0) return std::nullopt;
    return pass.nanoseconds[k];
}

// The pass's nanoseconds, when the run knew those of every portion.
std::optional<std::int64_t> passNanoseconds(const PassRecord& pass) {
    std::int64_t total = 0;
    for (std::size_t k = 0; k < pass.seconds.size(); ++k) {
        const std::optional<std::int64_t> nanoseconds = portionNanoseconds(pass, k);
        // One unknown portion makes the whole sum unknown, because a partial sum would look like a
        // shorter pass. A pass without portions gives 0, not an empty result.
        if (!nanoseconds) return std::nullopt;
        total += *nanoseconds;
    }
    return total;
}

// Summed in whole nanoseconds where the clock gave them, so that no rounding adds up.
double passSeconds(const PassRecord& pass) {
    // Portions of 1500000000 and 2500000000 nanoseconds add up to 4000000000, divided once to give
    // 4.0 seconds. If any portion lacks its nanoseconds, the recorded seconds of all portions are
    // added instead, so the two sources are never mixed in one pass.
    if (const std::optional<std::int64_t> nanoseconds = passNanoseconds(pass)) {
        return static_cast<double>(*nanoseconds) / 1e9;
    }
    double total = 0;
    for (const double seconds : pass.seconds) total += seconds;
    return total;
}

void insertNanoseconds(QJsonObject& object, std::optional<std::int64_t> nanoseconds) {
    // The key is left out when the value is unknown, unlike most values here, which are then
    // written as null.
    if (nanoseconds)
        object.insert(QStringLiteral("nanoseconds"), static_cast<qint64>(*nanoseconds));
}

// Where the wall time outside the timed copies went, pass by pass.
QJsonObject untimed(const RunRecord& r) {
    QJsonArray passes;
    double total = 0;
    for (const UntimedRecord& pass : r.untimed) {
        for (const auto& seconds : {pass.namesSeconds, pass.sourceFileSeconds,
                                    pass.clockSyncSeconds, pass.folderDeletionSeconds}) {
            // An unknown part adds nothing to the total, while its own field below is null. The
            // total is thus the sum of the known parts only.
            total += seconds.value_or(0);
        }
        passes.append(QJsonObject{
            {QStringLiteral("pass"), pass.pass + 1},
            {QStringLiteral("names_seconds"), number(pass.namesSeconds)},
            {QStringLiteral("source_file_seconds"), number(pass.sourceFileSeconds)},
            {QStringLiteral("clock_sync_seconds"), number(pass.clockSyncSeconds)},
            {QStringLiteral("folder_deletion_seconds"), number(pass.folderDeletionSeconds)}});
    }
    return {{QStringLiteral("seconds"), number(total)}, {QStringLiteral("passes"), passes}};
}

// Where the pass's rate fell for good and whether it settled, as results/change_point.h finds
// them.
void addChangePoint(const RunRecord& r, const PassRecord& pass, QJsonObject& out) {
    // changePointOf() takes two lists that run in parallel, so there must be one count of files
    // for each time, even where portions differ in size.
    std::vector<double> files;
    for (std::size_t k = 0; k < pass.seconds.size(); ++k)
        files.push_back(portionFilesOf(r, pass, k));
    const PassChange change = changePointOf(pass.seconds, files);
    QJsonValue point(QJsonValue::Null);
    if (change.found) {
        point = QJsonObject{{QStringLiteral("portion"), change.portion},
                            {QStringLiteral("files_before"), change.filesBefore},
                            {QStringLiteral("files_per_second_before"), change.rateBefore},
                            {QStringLiteral("files_per_second_after"), change.rateAfter}};
    }
    // "change_point" is null when no fall was found, whereas "steady_state" is always an object
    // whose "reached" tells whether the pass settled.
    out.insert(QStringLiteral("change_point"), point);
    out.insert(QStringLiteral("steady_state"),
               QJsonObject{{QStringLiteral("reached"), change.steady},
                           {QStringLiteral("files_per_second"), number(change.steadyRate)}});
}

QJsonArray passes(const RunRecord& r) {
    QJsonArray out;
    for (const PassRecord& pass : r.passes) {
        // The rate of a pass is its files over its whole time, not the mean of its portions'
        // rates. With 100 files in 1 second and 100 in 4 seconds it is 200 / 5 = 40, where the
        // mean of 100 and 25 would say 62.5.
        const double seconds = passSeconds(pass);
        QJsonObject passObject{
            {QStringLiteral("pass"), pass.pass + 1},
            {QStringLiteral("started"), isoTimeOfDateValue(pass.startStamp)},
            {QStringLiteral("seconds"), number(seconds)},
            {QStringLiteral("files_per_second"), number(rate(passFilesOf(r, pass), seconds))},
            {QStringLiteral("portions"), passPortionsToJson(r, pass)}};
        insertNanoseconds(passObject, passNanoseconds(pass));
        addChangePoint(r, pass, passObject);
        out.append(passObject);
    }
    return out;
}

QJsonObject analysis(const RunRecord& r) {
    return {{QStringLiteral("portions"), analysisPortionsToJson(r)},
            {QStringLiteral("overall_average_seconds"), number(r.overallAverageSeconds)}};
}

// Two views of the spread: each portion across the passes, and the passes' whole rates against one
// another.
QJsonObject statisticsOfRun(const RunRecord& r) {
    return {{QStringLiteral("portions"), portionStatisticsToJson(r)},
            {QStringLiteral("pass_files_per_second"), statistics(passFilesPerSecond(r))}};
}

// Each writer's copies and percentiles, writer 0 first; a writer without copies has none.
QJsonArray writerLatencies(const LatencySummary& l) {
    QJsonArray writers;
    for (const LatencySummary::Writer& w : l.writers) {
        const auto seconds = [&](double value) {
            // With no copies the stored percentiles mean nothing, so they are written as null and
            // not as times of zero.
            return w.copies > 0 ? number(value) : QJsonValue();
        };
        writers.append(QJsonObject{{QStringLiteral("copies"), static_cast<qint64>(w.copies)},
                                   {QStringLiteral("p50_seconds"), seconds(w.p50)},
                                   {QStringLiteral("p99_seconds"), seconds(w.p99)},
                                   {QStringLiteral("max_seconds"), seconds(w.max)}});
    }
    return writers;
}

QJsonValue latency(const RunRecord& r) {
    // Null says that the run has no latency record. A record with zero copies still gives an
    // object, with its count of 0 and null percentiles.
    if (!r.latency) return QJsonValue(QJsonValue::Null);
    const LatencySummary& l = *r.latency;
    QJsonArray histogram;
    for (const LatencySummary::Bin& bin : l.histogram) {
        histogram.append(QJsonObject{{QStringLiteral("from_seconds"), bin.fromSeconds},
                                     {QStringLiteral("to_seconds"), bin.toSeconds},
                                     {QStringLiteral("count"), static_cast<qint64>(bin.count)}});
    }
    const bool any = l.copies > 0;
    const auto percentile = [&](double value) { return any ? number(value) : QJsonValue(); };
    QJsonObject summary{{QStringLiteral("copies"), static_cast<qint64>(l.copies)},
                        {QStringLiteral("p50_seconds"), percentile(l.p50)},
                        {QStringLiteral("p90_seconds"), percentile(l.p90)},
                        {QStringLiteral("p99_seconds"), percentile(l.p99)},
                        {QStringLiteral("p99_9_seconds"), percentile(l.p999)},
                        {QStringLiteral("max_seconds"), percentile(l.max)},
                        {QStringLiteral("histogram"), histogram}};
    // The "writers" key appears only when the summary lists writers, so a reader must allow for
    // its absence.
    if (!l.writers.empty()) summary.insert(QStringLiteral("writers"), writerLatencies(l));
    return summary;
}

QJsonObject outcome(const RunRecord& r) {
    // The error's number and line are written only for an error report; for the other outcomes
    // they are null, whatever the record holds in those members.
    const bool report = r.outcome == RecordedOutcome::ErrorReport;
    return {{QStringLiteral("result"), outcomeName(r.outcome)},
            {QStringLiteral("error_number"), report ? QJsonValue(r.errorNumber) : QJsonValue()},
            {QStringLiteral("error_line"), report ? QJsonValue(r.errorLine) : QJsonValue()}};
}

}  // namespace

// Portions are numbered from 1 by their place in the pass. A portion in which the clock saw no
// time pass keeps its seconds, and only its rate is null.
QJsonArray passPortionsToJson(const RunRecord& r, const PassRecord& pass) {
    QJsonArray portions;
    for (std::size_t k = 0; k < pass.seconds.size(); ++k) {
        QJsonObject portion{{QStringLiteral("portion"), static_cast<int>(k + 1)},
                            {QStringLiteral("seconds"), number(pass.seconds[k])},
                            {QStringLiteral("files_per_second"),
                             number(rate(portionFilesOf(r, pass, k), pass.seconds[k]))}};
        insertNanoseconds(portion, portionNanoseconds(pass, k));
        portions.append(portion);
    }
    return portions;
}

// The portion's number is written as the analysis holds it, with no 1 added, unlike the numbers
// made from an index in passPortionsToJson().
QJsonArray analysisPortionsToJson(const RunRecord& r) {
    QJsonArray portions;
    for (const PortionAnalysis& a : r.analysis) {
        portions.append(
            QJsonObject{{QStringLiteral("portion"), a.portion},
                        {QStringLiteral("average_seconds"), number(a.averageSeconds)},
                        {QStringLiteral("max_delta_seconds"), number(a.deltaMaxSeconds)},
                        {QStringLiteral("warning"), a.warned}});
    }
    return portions;
}

QJsonArray portionStatisticsToJson(const RunRecord& r) {
    std::size_t portionCount = 0;
    // Passes may hold different numbers of portions, so the longest one decides how many entries
    // there are.
    for (const PassRecord& pass : r.passes)
        portionCount = std::max(portionCount, pass.seconds.size());
    QJsonArray portions;
    for (std::size_t k = 0; k < portionCount; ++k) {
        std::vector<double> seconds;
        std::vector<double> rates;
        for (const PassRecord& pass : r.passes) {
            // A pass that did not reach this portion is left out and not counted as zero. With
            // passes of 3, 3 and 1 portions, portion 1 has three times and portion 2 has two.
            if (k >= pass.seconds.size()) continue;
            seconds.push_back(pass.seconds[k]);
            // NAN takes the place of a rate that cannot be told, so that the list of rates stays
            // as long as the list of seconds.
            rates.push_back(rate(portionFilesOf(r, pass, k), pass.seconds[k]).value_or(NAN));
        }
        portions.append(QJsonObject{{QStringLiteral("portion"), static_cast<int>(k + 1)},
                                    {QStringLiteral("seconds"), statistics(seconds)},
                                    {QStringLiteral("files_per_second"), statistics(rates)}});
    }
    return portions;
}

QString isoTime(const QDateTime& time) {
    if (!time.isValid()) return QString();
    // The time is first given a fixed offset from UTC, because Qt writes the offset, such as
    // +03:00, only for times of that kind; a plain local time would come out without one and could
    // not be placed on another machine. An invalid time gives an empty string.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QString isoTimeOfDateValue(double days) { return isoTime(localFromDateValue(days)); }

QJsonValue statisticsToJson(const std::vector<double>& values) { return statistics(values); }

// Returns one entry for each pass in the record's order, with NAN for a pass without measurable
// time, so an index here is also an index into the record's passes.
std::vector<double> passFilesPerSecond(const RunRecord& record) {
    std::vector<double> rates;
    rates.reserve(record.passes.size());
    for (const PassRecord& pass : record.passes) {
        rates.push_back(rate(passFilesOf(record, pass), passSeconds(pass)).value_or(NAN));
    }
    return rates;
}

// Gives the run in its full form, portion by portion; runDocument() turns it into columns when
// writing. QJsonObject keeps its members sorted by key, so the order of the lines below does not
// decide the order in the document.
QJsonObject runToJson(const RunRecord& r) {
    QJsonObject run{
        {QStringLiteral("id"), r.id},
        {QStringLiteral("chain"), r.chainId},
        {QStringLiteral("run_in_chain"), r.runInChain},
        {QStringLiteral("front_end"), r.frontEnd},
        {QStringLiteral("preset"), presetOf(r.flags)},
        {QStringLiteral("started"), isoTime(r.started)},
        {QStringLiteral("ended"), isoTime(r.ended)},
        {QStringLiteral("locale"), r.localeName},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("typed"), typedSettings(r.settings)},
                     {QStringLiteral("read"), readSettings(r)}}},
        {QStringLiteral("mode"),
         QJsonObject{{QStringLiteral("series"), r.flags.testMany_Mode},
                     {QStringLiteral("large_file"), r.flags.test20GB_Mode}}},
        {QStringLiteral("clock"), r.clock == ClockKind::Precise ? QStringLiteral("precise")
                                                                : QStringLiteral("whole-second")},
        {QStringLiteral("environment"), environment(r)},
        {QStringLiteral("passes"), passes(r)},
        {QStringLiteral("analysis"), analysis(r)},
        {QStringLiteral("statistics"), statisticsOfRun(r)},
        {QStringLiteral("latency"), latency(r)},
        {QStringLiteral("workload"), workloadToJson(r)},
        {QStringLiteral("outcome"), outcome(r)},
        {QStringLiteral("log_records"), r.logRecords},
        {QStringLiteral("untimed"), untimed(r)},
    };
    // Added only when there is something to tell. Latency, in contrast, keeps its key and is null
    // when absent.
    if (const std::optional<QJsonObject> readBack = readBackToJson(r)) {
        run.insert(QStringLiteral("read_back"), *readBack);
    }
    return run;
}

// The outer frame is put together by hand, and Qt writes each member inside it, so quoting and
// escaping are left to Qt.
QByteArray runDocument(const QJsonArray& runs) {
    // Qt writes a document either all indented or all on one line; the columns of a long run
    // indented would take a line a number, so the indentation stops at the runs' members.
    const auto member = [](const QString& key, const QJsonValue& value) {
        // Qt writes whole documents only, so the pair is wrapped in an object and its two braces
        // are cut off: {"version":"1.0"} becomes "version":"1.0".
        const QByteArray pair =
            QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Compact);
        return pair.mid(1, pair.size() - 2);
    };
    const QJsonObject program{{QStringLiteral("name"), QStringLiteral("Tolvarin")},
                              {QStringLiteral("version"), QStringLiteral("1.0")}};
    QByteArray out = "{\n  " + member(QStringLiteral("schema"), kRunDocumentSchema) + ",\n  " +
                     member(QStringLiteral("program"), program) + ",\n  \"runs\": [";
    for (qsizetype i = 0; i < runs.size(); ++i) {
        // The comma comes before each run but the first, and likewise before each member, since
        // JSON allows none after the last.
        out += i == 0 ? "\n    {" : ",\n    {";
        // Expects runs in their full form, as runToJson() and runsOfDocument() return them, and
        // turns each into columns just before it is written.
        const QJsonObject run = runInColumns(runs.at(i).toObject());
        for (auto it = run.begin(); it != run.end(); ++it) {
            out += (it == run.begin() ? "\n      " : ",\n      ") + member(it.key(), it.value());
        }
        out += "\n    }";
    }
    // With no runs, the bracket closes on the line where it opened and the list reads [].
    out += runs.isEmpty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

QByteArray runDocument(const std::vector<RunRecord>& records) {
    QJsonArray runs;
    for (const RunRecord& record : records) runs.append(runToJson(record));
    return runDocument(runs);
}

// Checks from the outside in: the JSON itself, the root object, the schema, the list of runs, then
// each run. The first failure ends the reading, with no partial result.
std::optional<QJsonArray> runsOfDocument(const QByteArray& json, QString* error) {
    // Said to the user who named the file: in the language in use, from the application's
    // translator.
    const auto text = [](const char* source) {
        return QCoreApplication::translate("tolvarin::RunDocument", source);
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    const auto fail = [&](const QString& why) -> std::optional<QJsonArray> {
        // The caller may pass no place for the message and still learn of the failure from the
        // empty result.
        if (error) *error = why;
        return std::nullopt;
    };
    if (document.isNull()) return fail(parseError.errorString());
    if (!document.isObject())
        return fail(text(QT_TRANSLATE_NOOP("tolvarin::RunDocument", "не документ результатов")));
    const QJsonObject root = document.object();
    const QString schema = root.value(QStringLiteral("schema")).toString();
    // The current schema and three others are accepted. A document without a schema yields an
    // empty string and is refused, and the message names the current schema only.
    if (schema != kRunDocumentSchema && schema != kRunDocumentSchemaFirstColumns &&
        schema != kRunDocumentSchemaBefore && schema != kRunDocumentSchemaFirst) {
        return fail(text(QT_TRANSLATE_NOOP("tolvarin::RunDocument", "не документ %1"))
                        .arg(kRunDocumentSchema));
    }
    if (!root.value(QStringLiteral("runs")).isArray())
        return fail(text(QT_TRANSLATE_NOOP("tolvarin::RunDocument", "в нём нет списка запусков")));
    QJsonArray runs;
    // One object checks all the runs of the document; created inside the loop, it would start
    // afresh with each run.
    PortionCountCheck counts;
    for (const auto& run : root.value(QStringLiteral("runs")).toArray()) {
        if (!run.isObject()) {
            // An entry that is no object is passed on as it is, so the list keeps its length and
            // the other runs their places.
            runs.append(run);
            continue;
        }
        // The counts are checked before runInFull() expands the run. A problem in one run refuses
        // the whole document.
        if (const std::optional<QString> problem = counts.problemOf(run.toObject()))
            return fail(*problem);
        // Callers get the full form whichever accepted schema the document has, so code such as
        // runsToCsv() can look up each portion by its keys.
        runs.append(runInFull(run.toObject()));
    }
    return runs;
}

}  // namespace tolvarin
