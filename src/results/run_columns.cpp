// SPDX-License-Identifier: GPL-3.0-or-later
// The document's columns of a run and the one form readers are given. A run of 30 000 portions
// made 39 MB of objects, one per portion; its columns keep the same numbers in about 9 bytes a
// portion of a pass, 36 with 4 writers: a number the others give is left out, and one made of
// others is kept in the digits that are its own. Readers never see the columns: they are turned
// back into the objects by the code that writes those from a run's record, so a run of any
// version reads the same.
#include "results/run_document.h"

#include "results/portion_counts.h"
#include "results/run_document_parts.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <vector>

namespace tolvarin {

namespace {

const QString kPortions = QStringLiteral("portions");
const QString kPortionSeconds = QStringLiteral("portion_seconds");
const QString kPortionNanoseconds = QStringLiteral("portion_nanoseconds");
const QString kPortionFiles = QStringLiteral("portion_files");
const QString kWriters = QStringLiteral("writers");
const QString kWriterFiles = QStringLiteral("writer_files");
const QString kWriterNanoseconds = QStringLiteral("writer_nanoseconds");
const QString kAverageSeconds = QStringLiteral("average_seconds");
const QString kMaxDeltaSeconds = QStringLiteral("max_delta_seconds");
const QString kWarnings = QStringLiteral("warnings");
const QString kStrayed = QStringLiteral("strayed");
const QString kNanoseconds = QStringLiteral("nanoseconds");
const QString kSeconds = QStringLiteral("seconds");
const QString kFiles = QStringLiteral("files");
const QString kAverageSteps = QStringLiteral("average_steps");
const QString kPortionNanosecondsLessPass = QStringLiteral("portion_nanoseconds_less_pass");

// The date-time values' step is 2^-37 days (0.63 µs) from 1989 to 2079: a duration that is the
// difference of two of their stamps is a whole number of steps, and so is its sum over passes.
constexpr double kStepsPerDay = 137438953472.0;  // 2^37
constexpr double kSecondsPerDay = 86400;

bool isPassColumns(const QJsonObject& pass) {
    return pass.contains(kPortionSeconds) || pass.contains(kPortionNanoseconds);
}

QJsonObject objectAt(const QJsonObject& object, const QString& key) {
    return object.value(key).toObject();
}

QJsonArray arrayAt(const QJsonObject& object, const QString& key) {
    return object.value(key).toArray();
}

// Null (a time the clock did not give) reads as NaN, as the record holds it.
std::vector<double> doublesOf(const QJsonArray& column) {
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(column.size()));
    for (const auto& value : column) values.push_back(value.isDouble() ? value.toDouble() : NAN);
    return values;
}

std::vector<std::int64_t> integersOf(const QJsonArray& column, std::int64_t none) {
    std::vector<std::int64_t> values;
    values.reserve(static_cast<std::size_t>(column.size()));
    for (const auto& value : column) values.push_back(value.isDouble() ? value.toInteger() : none);
    return values;
}

std::vector<std::vector<std::int64_t>> integerRowsOf(const QJsonArray& rows) {
    std::vector<std::vector<std::int64_t>> values;
    for (const auto& row : rows) values.push_back(integersOf(row.toArray(), 0));
    return values;
}

// A pass's durations, from its columns or from its objects; -1 for nanoseconds it has none of.
PassRecord passRecordOf(const QJsonObject& pass) {
    PassRecord record;
    record.pass = pass.value(QStringLiteral("pass")).toInt() - 1;
    if (isPassColumns(pass)) {
        record.nanoseconds = integersOf(arrayAt(pass, kPortionNanoseconds), -1);
        if (pass.contains(kPortionSeconds)) {
            record.seconds = doublesOf(arrayAt(pass, kPortionSeconds));
            return record;
        }
        // Without their own column the seconds are the nanoseconds', as the run made them.
        for (const std::int64_t ns : record.nanoseconds)
            record.seconds.push_back(ns >= 0 ? static_cast<double>(ns) / 1e9 : NAN);
        return record;
    }
    for (const auto& value : arrayAt(pass, kPortions)) {
        const QJsonObject portion = value.toObject();
        const QJsonValue seconds = portion.value(kSeconds);
        record.seconds.push_back(seconds.isDouble() ? seconds.toDouble() : NAN);
        const QJsonValue nanoseconds = portion.value(kNanoseconds);
        record.nanoseconds.push_back(nanoseconds.isDouble() ? nanoseconds.toInteger() : -1);
    }
    return record;
}

// The sum of two numbers of a document, which one made by hand may choose to overflow: held at
// the end of the range, as a number it cannot give.
std::int64_t sumOf(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
}

// The nanoseconds of the portions run: their own column, or their differences from the
// portions of the run's pass of the same number.
std::vector<std::int64_t> workloadNanosecondsOf(const QJsonObject& pass, const PassRecord* timed) {
    if (pass.contains(kPortionNanoseconds) || !pass.contains(kPortionNanosecondsLessPass))
        return integersOf(arrayAt(pass, kPortionNanoseconds), 0);
    std::vector<std::int64_t> nanoseconds =
        integersOf(arrayAt(pass, kPortionNanosecondsLessPass), 0);
    for (std::size_t k = 0; k < nanoseconds.size(); ++k) {
        if (timed != nullptr && k < timed->nanoseconds.size() && timed->nanoseconds[k] >= 0)
            nanoseconds[k] = sumOf(nanoseconds[k], timed->nanoseconds[k]);
    }
    return nanoseconds;
}

// Each portion's files: what its writers copied, for as many portions as any column holds.
std::vector<std::int64_t> filesOfWriters(const WorkloadPassRecord& pass) {
    const std::vector<std::vector<std::int64_t>>& writers = pass.writerPortionFiles;
    std::size_t portions = pass.portionNanoseconds.size();
    for (const auto& own : writers) portions = std::max(portions, own.size());
    for (const auto& own : pass.writerPortionNanoseconds) portions = std::max(portions, own.size());
    std::vector<std::int64_t> files(portions, 0);
    for (const std::vector<std::int64_t>& own : writers) {
        for (std::size_t k = 0; k < std::min(portions, own.size()); ++k)
            files[k] = sumOf(files[k], own[k]);
    }
    return files;
}

const PassRecord* passNumbered(const std::vector<PassRecord>& passes, int pass) {
    const auto found = std::find_if(passes.begin(), passes.end(),
                                    [&](const PassRecord& record) { return record.pass == pass; });
    return found == passes.end() ? nullptr : &*found;
}

// What the run's per-portion objects are made of: the files of the portions, the writers' shares
// and the passes' durations.
WorkloadPassRecord workloadPassRecordOf(const QJsonObject& pass,
                                        const std::vector<PassRecord>& timed, qint64 held) {
    WorkloadPassRecord record;
    record.pass = pass.value(QStringLiteral("pass")).toInt() - 1;
    record.portionsPlanned = pass.value(QStringLiteral("portions_planned")).toInt();
    record.timeLimitReached = pass.value(QStringLiteral("stonewall")).toBool();
    if (isWorkloadPassInColumns(pass)) {
        record.writerPortionFiles = integerRowsOf(arrayAt(pass, kWriterFiles));
        record.writerPortionNanoseconds = integerRowsOf(arrayAt(pass, kWriterNanoseconds));
        // Each planned portion becomes an object: no more than the columns hold, and the budget
        // of those they do not (a document's reader refuses a run that asks for more).
        const qint64 own = portionsHeldByWorkloadPass(pass);
        record.portionsPlanned = static_cast<int>(std::clamp<qint64>(
            record.portionsPlanned, 0,
            std::min<qint64>(std::max(own, held) + kMostPortionsNotHeld, INT_MAX)));
        record.portionNanoseconds = workloadNanosecondsOf(pass, passNumbered(timed, record.pass));
        record.portionFiles = pass.contains(kPortionFiles)
                                  ? integersOf(arrayAt(pass, kPortionFiles), 0)
                                  : filesOfWriters(record);
        // Columns of a document edited by hand may disagree in length: every portion run gets a
        // time, every writer's time its files.
        record.portionNanoseconds.resize(record.portionFiles.size(), 0);
        record.writerPortionFiles.resize(record.writerPortionNanoseconds.size());
        for (std::size_t w = 0; w < record.writerPortionFiles.size(); ++w) {
            record.writerPortionFiles[w].resize(record.writerPortionNanoseconds[w].size(), 0);
        }
        return record;
    }
    for (const auto& value : arrayAt(pass, kPortions)) {
        const QJsonObject portion = value.toObject();
        if (portion.value(QStringLiteral("run")).toBool())
            record.portionFiles.push_back(portion.value(kFiles).toInteger());
    }
    return record;
}

// An average over `passes` passes of durations that are whole steps of the date-time values, as
// the analysis computes it: their sum in seconds, exact, over the passes.
double averageOfSteps(double steps, std::size_t passes) {
    if (passes == 0) return NAN;
    return steps * kSecondsPerDay / kStepsPerDay / static_cast<double>(passes);
}

std::vector<double> averagesOfSteps(const QJsonArray& column, std::size_t passes) {
    std::vector<double> averages = doublesOf(column);
    for (double& average : averages) average = averageOfSteps(average, passes);
    return averages;
}

RunRecord recordOf(const QJsonObject& run) {
    RunRecord record;
    const QJsonObject read =
        objectAt(objectAt(run, QStringLiteral("settings")), QStringLiteral("read"));
    if (read.value(QStringLiteral("files_per_portion")).isDouble()) {
        record.shape = RunShape{read.value(QStringLiteral("files_per_portion")).toDouble(),
                                read.value(QStringLiteral("passes")).toInt(),
                                read.value(QStringLiteral("portions")).toInt(),
                                read.value(QStringLiteral("files_per_pass")).toDouble()};
    }
    for (const auto& pass : arrayAt(run, QStringLiteral("passes")))
        record.passes.push_back(passRecordOf(pass.toObject()));
    if (run.value(QStringLiteral("workload")).isObject()) {
        record.workload = WorkloadRecord{};
        for (const auto& pass :
             arrayAt(objectAt(run, QStringLiteral("workload")), QStringLiteral("passes")))
            record.workload->passes.push_back(
                workloadPassRecordOf(pass.toObject(), record.passes, portionsHeld(run)));
    }
    const QJsonObject analysis = objectAt(run, QStringLiteral("analysis"));
    if (analysis.contains(kAverageSeconds) || analysis.contains(kAverageSteps)) {
        const std::vector<double> averages =
            analysis.contains(kAverageSeconds)
                ? doublesOf(arrayAt(analysis, kAverageSeconds))
                : averagesOfSteps(arrayAt(analysis, kAverageSteps), record.passes.size());
        std::set<int> warned;
        for (const auto& portion : arrayAt(analysis, kWarnings)) warned.insert(portion.toInt());
        for (std::size_t k = 0; k < averages.size(); ++k) {
            const int portion = static_cast<int>(k) + 2;
            record.analysis.push_back({portion, averages[k], 0, warned.count(portion) > 0});
        }
        for (const auto& value : arrayAt(analysis, kStrayed)) {
            const QJsonArray strayed = value.toArray();
            const qint64 k = strayed.at(0).toInteger() - 2;
            if (k >= 0 && k < static_cast<qint64>(record.analysis.size())) {
                const QJsonValue delta = strayed.at(1);
                record.analysis[static_cast<std::size_t>(k)].deltaMaxSeconds =
                    delta.isDouble() ? delta.toDouble() : NAN;
            }
        }
    }
    return record;
}

QJsonObject passInColumns(QJsonObject pass) {
    if (!pass.value(kPortions).isArray()) return pass;
    QJsonArray seconds;
    QJsonArray nanoseconds;
    bool timedInNanoseconds = false;
    bool secondsOfNanoseconds = true;
    for (const auto& value : arrayAt(pass, kPortions)) {
        const QJsonObject portion = value.toObject();
        const QJsonValue own = portion.value(kNanoseconds);
        const QJsonValue second =
            portion.value(kSeconds).isDouble() ? portion.value(kSeconds) : QJsonValue();
        seconds.append(second);
        timedInNanoseconds = timedInNanoseconds || own.isDouble();
        nanoseconds.append(own.isDouble() ? own : QJsonValue());
        const QJsonValue made =
            own.isDouble() ? QJsonValue(static_cast<double>(own.toInteger()) / 1e9) : QJsonValue();
        secondsOfNanoseconds = secondsOfNanoseconds && made == second;
    }
    pass.remove(kPortions);
    if (!timedInNanoseconds || !secondsOfNanoseconds) pass.insert(kPortionSeconds, seconds);
    if (timedInNanoseconds) pass.insert(kPortionNanoseconds, nanoseconds);
    return pass;
}

// The steps of the date-time values that `average` over `passes` passes is made of, when it is
// made of whole steps.
std::optional<double> stepsOfAverage(const QJsonValue& average, qsizetype passes) {
    if (!average.isDouble() || passes < 1) return std::nullopt;
    const double steps = std::round(average.toDouble() * static_cast<double>(passes) *
                                    kStepsPerDay / kSecondsPerDay);
    // A whole number a double holds exactly, and no duration that ran backwards.
    if (!(steps >= 0 && steps <= 0x1p53) ||
        averageOfSteps(steps, static_cast<std::size_t>(passes)) != average.toDouble())
        return std::nullopt;
    return steps;
}

// The averages as the steps they are made of, a few digits where the seconds take seventeen;
// as seconds when any one is not.
QJsonObject analysisInColumns(QJsonObject analysis, qsizetype passes) {
    if (!analysis.value(kPortions).isArray()) return analysis;
    QJsonArray averages;
    QJsonArray steps;
    bool inSteps = true;
    QJsonArray strayed;  // most portions stray by nothing: only the others
    QJsonArray warnings;
    for (const auto& value : arrayAt(analysis, kPortions)) {
        const QJsonObject portion = value.toObject();
        const QJsonValue number = portion.value(QStringLiteral("portion"));
        averages.append(portion.value(kAverageSeconds));
        const std::optional<double> own = stepsOfAverage(portion.value(kAverageSeconds), passes);
        inSteps = inSteps && own;
        if (own) steps.append(static_cast<qint64>(*own));
        const QJsonValue delta = portion.value(kMaxDeltaSeconds);
        if (!delta.isDouble() || delta.toDouble() != 0) strayed.append(QJsonArray{number, delta});
        if (portion.value(QStringLiteral("warning")).toBool()) warnings.append(number);
    }
    analysis.remove(kPortions);
    analysis.insert(inSteps ? kAverageSteps : kAverageSeconds, inSteps ? steps : averages);
    analysis.insert(kStrayed, strayed);
    analysis.insert(kWarnings, warnings);
    return analysis;
}

// The files and nanoseconds of `portions`; none when a portion has no nanoseconds (a run recorded
// before they were kept), whose seconds the columns could not carry.
bool timedColumns(const QJsonArray& portions, bool runOnly, QJsonArray& files,
                  QJsonArray& nanoseconds) {
    for (const auto& value : portions) {
        const QJsonObject portion = value.toObject();
        if (runOnly && !portion.value(QStringLiteral("run")).toBool()) continue;
        if (!portion.value(kNanoseconds).isDouble()) return false;
        files.append(portion.value(kFiles));
        nanoseconds.append(portion.value(kNanoseconds));
    }
    return true;
}

// The portions' nanoseconds less those of the same portions of the run's pass (`timed`, its
// objects), which its last writer's stamps make nearly the same: a few digits instead of all.
// None when that pass did not time each of them.
std::optional<QJsonArray> lessThePass(const QJsonArray& nanoseconds, const QJsonObject& timed) {
    const QJsonArray portions = arrayAt(timed, kPortions);
    if (portions.size() < nanoseconds.size()) return std::nullopt;
    QJsonArray less;
    for (qsizetype k = 0; k < nanoseconds.size(); ++k) {
        const QJsonValue own = portions.at(k).toObject().value(kNanoseconds);
        if (!own.isDouble() || own.toInteger() < 0) return std::nullopt;
        qint64 difference = 0;
        if (__builtin_sub_overflow(nanoseconds.at(k).toInteger(), own.toInteger(), &difference))
            return std::nullopt;
        less.append(difference);
    }
    return less;
}

// Whether each portion's files are those its writers copied.
bool filesAreTheWriters(const QJsonArray& files, const QJsonArray& writerFiles) {
    if (writerFiles.isEmpty()) return false;
    for (qsizetype k = 0; k < files.size(); ++k) {
        qint64 sum = 0;
        for (const auto& own : writerFiles) {
            if (__builtin_add_overflow(sum, own.toArray().at(k).toInteger(), &sum)) return false;
        }
        if (sum != files.at(k).toInteger()) return false;
    }
    return true;
}

QJsonObject workloadPassInColumns(const QJsonObject& pass, const QJsonObject& timed) {
    QJsonArray files;
    QJsonArray nanoseconds;
    if (!timedColumns(arrayAt(pass, kPortions), true, files, nanoseconds)) return pass;
    QJsonArray writerFiles;
    QJsonArray writerNanoseconds;
    for (const auto& writer : arrayAt(pass, kWriters)) {
        QJsonArray ownFiles;
        QJsonArray ownNanoseconds;
        if (!timedColumns(arrayAt(writer.toObject(), kPortions), false, ownFiles, ownNanoseconds))
            return pass;
        writerFiles.append(ownFiles);
        writerNanoseconds.append(ownNanoseconds);
    }
    QJsonObject columns = pass;
    columns.remove(kPortions);
    columns.remove(kWriters);
    if (!filesAreTheWriters(files, writerFiles)) columns.insert(kPortionFiles, files);
    if (const std::optional<QJsonArray> less = lessThePass(nanoseconds, timed)) {
        columns.insert(kPortionNanosecondsLessPass, *less);
    } else {
        columns.insert(kPortionNanoseconds, nanoseconds);
    }
    columns.insert(kWriterFiles, writerFiles);
    columns.insert(kWriterNanoseconds, writerNanoseconds);
    return columns;
}

// The run's pass numbered as the workload's pass `pass`, in its objects; empty when none is.
QJsonObject passLike(const QJsonObject& run, const QJsonObject& pass) {
    for (const auto& value : arrayAt(run, QStringLiteral("passes"))) {
        if (value.toObject().value(QStringLiteral("pass")) == pass.value(QStringLiteral("pass")))
            return value.toObject();
    }
    return {};
}

// `array` with `change` made to each object in it.
template <typename Change>
QJsonArray eachObject(const QJsonArray& array, Change change) {
    QJsonArray out;
    for (qsizetype i = 0; i < array.size(); ++i) out.append(change(array.at(i).toObject(), i));
    return out;
}

// `run` with the member `key`'s object changed by `change`, when it has one.
template <typename Change>
void changeObject(QJsonObject& run, const QString& key, Change change) {
    if (run.value(key).isObject()) run.insert(key, change(objectAt(run, key)));
}

// The parts of `columns` that did not read back (`back`) as those of `run` go back to their
// objects.
void keepObjectsWhereColumnsDiffer(const QJsonObject& run, const QJsonObject& back,
                                   QJsonObject& columns) {
    const auto same = [&](const QString& key) { return back.value(key) == run.value(key); };
    const QJsonArray passes = arrayAt(run, QStringLiteral("passes"));
    const QJsonArray passesBack = arrayAt(back, QStringLiteral("passes"));
    columns.insert(QStringLiteral("passes"), eachObject(arrayAt(columns, QStringLiteral("passes")),
                                                        [&](const QJsonObject& pass, qsizetype i) {
                                                            return passesBack.at(i) == passes.at(i)
                                                                       ? pass
                                                                       : passes.at(i).toObject();
                                                        }));
    for (const QString& key : {QStringLiteral("analysis"), QStringLiteral("statistics")}) {
        if (!same(key)) columns.insert(key, run.value(key));
    }
    const QString workload = QStringLiteral("workload");
    if (!same(workload)) {
        const QJsonArray original = arrayAt(objectAt(run, workload), QStringLiteral("passes"));
        const QJsonArray read = arrayAt(objectAt(back, workload), QStringLiteral("passes"));
        changeObject(columns, workload, [&](QJsonObject object) {
            object.insert(QStringLiteral("passes"),
                          eachObject(arrayAt(object, QStringLiteral("passes")),
                                     [&](const QJsonObject& pass, qsizetype i) {
                                         return read.at(i) == original.at(i)
                                                    ? pass
                                                    : original.at(i).toObject();
                                     }));
            return object;
        });
    }
}

}  // namespace

QJsonObject runInColumns(const QJsonObject& run) {
    QJsonObject columns = run;
    columns.insert(QStringLiteral("passes"), eachObject(arrayAt(run, QStringLiteral("passes")),
                                                        [](const QJsonObject& pass, qsizetype) {
                                                            return passInColumns(pass);
                                                        }));
    const qsizetype passes = arrayAt(run, QStringLiteral("passes")).size();
    changeObject(columns, QStringLiteral("analysis"),
                 [&](const QJsonObject& analysis) { return analysisInColumns(analysis, passes); });
    changeObject(columns, QStringLiteral("statistics"), [](QJsonObject statistics) {
        statistics.remove(kPortions);
        return statistics;
    });
    changeObject(columns, QStringLiteral("workload"), [&](QJsonObject workload) {
        workload.insert(QStringLiteral("passes"),
                        eachObject(arrayAt(workload, QStringLiteral("passes")),
                                   [&](const QJsonObject& pass, qsizetype) {
                                       return workloadPassInColumns(pass, passLike(run, pass));
                                   }));
        return workload;
    });
    const QJsonObject back = runInFull(columns);
    if (back == run) return columns;
    // A run recorded by an older version: its parts that read back otherwise keep their objects,
    // and a run that still does is written as it is.
    keepObjectsWhereColumnsDiffer(run, back, columns);
    return runInFull(columns) == run ? columns : run;
}

QJsonObject runInFull(const QJsonObject& stored) {
    const RunRecord record = recordOf(stored);
    QJsonObject run = stored;
    if (run.value(QStringLiteral("passes")).isArray()) {
        run.insert(QStringLiteral("passes"),
                   eachObject(arrayAt(stored, QStringLiteral("passes")), [&](QJsonObject pass,
                                                                             qsizetype i) {
                       if (!isPassColumns(pass)) return pass;
                       pass.remove(kPortionSeconds);
                       pass.remove(kPortionNanoseconds);
                       pass.insert(
                           kPortions,
                           passPortionsToJson(record, record.passes[static_cast<std::size_t>(i)]));
                       return pass;
                   }));
    }
    // The portions' statistics follow from the passes' columns; a run without any (one of an
    // older version, or one made by hand) is given as it is.
    const QJsonArray passes = arrayAt(stored, QStringLiteral("passes"));
    const bool inColumns = std::any_of(passes.begin(), passes.end(), [](const QJsonValue& pass) {
        return isPassColumns(pass.toObject());
    });
    changeObject(run, QStringLiteral("statistics"), [&](QJsonObject statistics) {
        if (inColumns && !statistics.contains(kPortions))
            statistics.insert(kPortions, portionStatisticsToJson(record));
        return statistics;
    });
    changeObject(run, QStringLiteral("analysis"), [&](QJsonObject analysis) {
        if (!analysis.contains(kAverageSeconds) && !analysis.contains(kAverageSteps))
            return analysis;
        for (const QString& key : {kAverageSeconds, kAverageSteps, kStrayed, kWarnings})
            analysis.remove(key);
        analysis.insert(kPortions, analysisPortionsToJson(record));
        return analysis;
    });
    changeObject(run, QStringLiteral("workload"), [&](QJsonObject workload) {
        workload.insert(
            QStringLiteral("passes"),
            eachObject(arrayAt(workload, QStringLiteral("passes")),
                       [&](QJsonObject pass, qsizetype i) {
                           if (!isWorkloadPassInColumns(pass)) return pass;
                           const WorkloadPassRecord& own =
                               record.workload->passes[static_cast<std::size_t>(i)];
                           for (const QString& key :
                                {kPortionFiles, kPortionNanoseconds, kPortionNanosecondsLessPass,
                                 kWriterFiles, kWriterNanoseconds})
                               pass.remove(key);
                           pass.insert(kPortions, workloadPortionsToJson(own));
                           pass.insert(kWriters, workloadWritersToJson(own));
                           return pass;
                       }));
        return workload;
    });
    return run;
}

}  // namespace tolvarin
