// SPDX-License-Identifier: GPL-3.0-or-later
// The document's columns of a run and the one form readers are given. A run of 30 000 portions
// made 39 MB of objects, one per portion; its columns keep the same numbers in about 38 bytes a
// portion of a pass. Readers never see the columns: they are turned back into the objects by the
// code that writes those from a run's record, so a run of any version reads the same.
#include "results/run_document.h"

#include "results/run_document_parts.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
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
    if (pass.contains(kPortionSeconds)) {
        record.seconds = doublesOf(arrayAt(pass, kPortionSeconds));
        record.nanoseconds = integersOf(arrayAt(pass, kPortionNanoseconds), -1);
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

// What the run's per-portion objects are made of: the files of the portions, the writers' shares
// and the passes' durations.
WorkloadPassRecord workloadPassRecordOf(const QJsonObject& pass) {
    WorkloadPassRecord record;
    record.pass = pass.value(QStringLiteral("pass")).toInt() - 1;
    record.portionsPlanned = pass.value(QStringLiteral("portions_planned")).toInt();
    record.timeLimitReached = pass.value(QStringLiteral("stonewall")).toBool();
    if (pass.contains(kPortionNanoseconds)) {
        record.portionFiles = integersOf(arrayAt(pass, kPortionFiles), 0);
        record.portionNanoseconds = integersOf(arrayAt(pass, kPortionNanoseconds), 0);
        record.writerPortionFiles = integerRowsOf(arrayAt(pass, kWriterFiles));
        record.writerPortionNanoseconds = integerRowsOf(arrayAt(pass, kWriterNanoseconds));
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
    if (run.value(QStringLiteral("workload")).isObject()) {
        record.workload = WorkloadRecord{};
        for (const auto& pass :
             arrayAt(objectAt(run, QStringLiteral("workload")), QStringLiteral("passes")))
            record.workload->passes.push_back(workloadPassRecordOf(pass.toObject()));
    }
    for (const auto& pass : arrayAt(run, QStringLiteral("passes")))
        record.passes.push_back(passRecordOf(pass.toObject()));
    const QJsonObject analysis = objectAt(run, QStringLiteral("analysis"));
    if (analysis.contains(kAverageSeconds)) {
        const std::vector<double> averages = doublesOf(arrayAt(analysis, kAverageSeconds));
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
    for (const auto& value : arrayAt(pass, kPortions)) {
        const QJsonObject portion = value.toObject();
        seconds.append(portion.value(kSeconds).isDouble() ? portion.value(kSeconds) : QJsonValue());
        const QJsonValue own = portion.value(kNanoseconds);
        timedInNanoseconds = timedInNanoseconds || own.isDouble();
        nanoseconds.append(own.isDouble() ? own : QJsonValue());
    }
    pass.remove(kPortions);
    pass.insert(kPortionSeconds, seconds);
    if (timedInNanoseconds) pass.insert(kPortionNanoseconds, nanoseconds);
    return pass;
}

QJsonObject analysisInColumns(QJsonObject analysis) {
    if (!analysis.value(kPortions).isArray()) return analysis;
    QJsonArray averages;
    QJsonArray strayed;  // most portions stray by nothing: only the others
    QJsonArray warnings;
    for (const auto& value : arrayAt(analysis, kPortions)) {
        const QJsonObject portion = value.toObject();
        const QJsonValue number = portion.value(QStringLiteral("portion"));
        averages.append(portion.value(kAverageSeconds));
        const QJsonValue delta = portion.value(kMaxDeltaSeconds);
        if (!delta.isDouble() || delta.toDouble() != 0) strayed.append(QJsonArray{number, delta});
        if (portion.value(QStringLiteral("warning")).toBool()) warnings.append(number);
    }
    analysis.remove(kPortions);
    analysis.insert(kAverageSeconds, averages);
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

QJsonObject workloadPassInColumns(const QJsonObject& pass) {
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
    columns.insert(kPortionFiles, files);
    columns.insert(kPortionNanoseconds, nanoseconds);
    columns.insert(kWriterFiles, writerFiles);
    columns.insert(kWriterNanoseconds, writerNanoseconds);
    return columns;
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
    changeObject(columns, QStringLiteral("analysis"), analysisInColumns);
    changeObject(columns, QStringLiteral("statistics"), [](QJsonObject statistics) {
        statistics.remove(kPortions);
        return statistics;
    });
    changeObject(columns, QStringLiteral("workload"), [](QJsonObject workload) {
        workload.insert(QStringLiteral("passes"),
                        eachObject(arrayAt(workload, QStringLiteral("passes")),
                                   [](const QJsonObject& pass, qsizetype) {
                                       return workloadPassInColumns(pass);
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
                       if (!pass.contains(kPortionSeconds)) return pass;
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
        return pass.toObject().contains(kPortionSeconds);
    });
    changeObject(run, QStringLiteral("statistics"), [&](QJsonObject statistics) {
        if (inColumns && !statistics.contains(kPortions))
            statistics.insert(kPortions, portionStatisticsToJson(record));
        return statistics;
    });
    changeObject(run, QStringLiteral("analysis"), [&](QJsonObject analysis) {
        if (!analysis.contains(kAverageSeconds)) return analysis;
        for (const QString& key : {kAverageSeconds, kStrayed, kWarnings}) analysis.remove(key);
        analysis.insert(kPortions, analysisPortionsToJson(record));
        return analysis;
    });
    changeObject(run, QStringLiteral("workload"), [&](QJsonObject workload) {
        workload.insert(
            QStringLiteral("passes"),
            eachObject(
                arrayAt(workload, QStringLiteral("passes")), [&](QJsonObject pass, qsizetype i) {
                    if (!pass.contains(kPortionNanoseconds)) return pass;
                    const WorkloadPassRecord& own =
                        record.workload->passes[static_cast<std::size_t>(i)];
                    for (const QString& key :
                         {kPortionFiles, kPortionNanoseconds, kWriterFiles, kWriterNanoseconds})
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
