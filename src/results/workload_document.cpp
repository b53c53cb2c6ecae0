// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/workload_document.h"

#include "results/run_document_parts.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace tolvarin {

namespace {

// Turns the workload part of a run's record into JSON and works out how many files its portions
// and passes hold. Times and rates pass through one pair of helpers, so that files, seconds and
// rate are written alike for portions, writers, phases and whole passes. Numbers counted from 0 in
// the record are written from 1. JSON has no NaN or infinity, so a value that isn't finite becomes
// null here.
QJsonValue number(double value) {
    if (!std::isfinite(value)) return QJsonValue(QJsonValue::Null);
    return value;
}

// Files per second; null when no time passed on the clock.
QJsonValue rate(double files, double seconds) {
    // Written as a negation so that NaN seconds give null too, along with zero and negative ones.
    if (!(seconds > 0)) return QJsonValue(QJsonValue::Null);
    return number(files / seconds);
}

QJsonObject timed(double files, double seconds) {
    return {{QStringLiteral("files"), static_cast<qint64>(files)},
            {QStringLiteral("seconds"), number(seconds)},
            {QStringLiteral("files_per_second"), rate(files, seconds)}};
}

// Files over a time of the monotonic clock, given in its nanoseconds and in seconds made of them.
QJsonObject timed(std::int64_t files, std::int64_t nanoseconds) {
    // 100 files in 2500000000 ns give 2.5 seconds and 40 files per second. The nanoseconds are
    // added as a whole number, beside the seconds rounded to a double.
    QJsonObject object = timed(static_cast<double>(files), static_cast<double>(nanoseconds) / 1e9);
    object.insert(QStringLiteral("nanoseconds"), static_cast<qint64>(nanoseconds));
    return object;
}

// Held at the end of the range where the numbers of a document made by hand would pass it.
std::int64_t sum(const std::vector<std::int64_t>& values) {
    std::int64_t total = 0;
    for (const std::int64_t value : values) {
        // An addition overflows only when both numbers have the same sign, so the sign of the
        // value tells which end was passed.
        if (__builtin_add_overflow(total, value, &total)) {
            return value > 0 ? std::numeric_limits<std::int64_t>::max()
                             : std::numeric_limits<std::int64_t>::min();
        }
    }
    return total;
}

// What the portion's time holds beyond its mean writer's: the writers' waits for the last file
// of the portion, and for the stamp and sync at its end.
void insertIdle(QJsonObject& portion, const WorkloadPassRecord& pass, std::size_t k) {
    const std::vector<std::vector<std::int64_t>>& writers = pass.writerPortionNanoseconds;
    // Without the writers' own times there is nothing to compare with, and the member is left out
    // rather than written as 0.
    if (writers.empty() || k >= pass.portionNanoseconds.size()) return;
    double busy = 0;
    for (const std::vector<std::int64_t>& own : writers) {
        // A writer with no time for this portion would make the mean wrong, so no idle time is
        // given at all.
        if (k >= own.size()) return;
        busy += static_cast<double>(own[k]);
    }
    // A portion of 10 s whose two writers were busy for 8 s and 6 s has a mean of 7 s, so 3 s
    // idle.
    const double idle = static_cast<double>(pass.portionNanoseconds[k]) -
                        busy / static_cast<double>(writers.size());
    portion.insert(QStringLiteral("idle_seconds"), idle / 1e9);
}

QJsonObject settingsOf(const WorkloadSettings& s) {
    QJsonArray phases;
    // The phases come out in the order of kWorkloadPhases.
    for (const WorkloadPhase phase : kWorkloadPhases) {
        if (s.phase(phase)) phases.append(QLatin1String(phaseName(phase)));
    }
    // A time limit of zero or less means no limit and is written as null.
    return {{QStringLiteral("threads"), s.threads},
            {QStringLiteral("writers"), s.writers()},
            {QStringLiteral("files_per_dir"), static_cast<qint64>(s.filesPerDir)},
            {QStringLiteral("time_mkdir"), s.timeMkdir},
            {QStringLiteral("sync"), QLatin1String(syncModeName(s.sync))},
            {QStringLiteral("phases"), phases},
            {QStringLiteral("time_limit_seconds"),
             s.timeLimitSeconds > 0 ? QJsonValue(s.timeLimitSeconds) : QJsonValue()}};
}

QJsonObject passOf(const WorkloadPassRecord& pass) {
    QJsonArray phases;
    for (const WorkloadPhaseRecord& phase : pass.phases) {
        QJsonArray own;
        for (std::size_t w = 0; w < phase.writerNanoseconds.size(); ++w) {
            // A phase's writer is credited with the files it has across all portions. This needs
            // an entry in writerPortionFiles for every writer the phase timed.
            QJsonObject writer = timed(sum(pass.writerPortionFiles[w]), phase.writerNanoseconds[w]);
            writer.insert(QStringLiteral("writer"), static_cast<int>(w + 1));
            own.append(writer);
        }
        QJsonObject entry = timed(phase.files, phase.nanoseconds);
        entry.insert(QStringLiteral("phase"), QLatin1String(phaseName(phase.phase)));
        entry.insert(QStringLiteral("writers"), own);
        phases.append(entry);
    }
    // The time of "create" is the sum of the portions' times; making the folders is reported apart
    // from it. The failure is null unless the pass was refused.
    return {{QStringLiteral("pass"), pass.pass + 1},
            {QStringLiteral("portions_planned"), pass.portionsPlanned},
            {QStringLiteral("portions_run"), pass.portionsRun()},
            {QStringLiteral("stonewall"), pass.timeLimitReached},
            {QStringLiteral("failure"),
             pass.refused ? QJsonValue(pass.failure) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("folder_setup_seconds"), number(pass.folderSetupSeconds)},
            {QStringLiteral("create"), timed(pass.filesCreated(), sum(pass.portionNanoseconds))},
            {QStringLiteral("portions"), workloadPortionsToJson(pass)},
            {QStringLiteral("writers"), workloadWritersToJson(pass)},
            {QStringLiteral("phases"), phases}};
}

}  // namespace

// One entry for each planned portion, so the array keeps its length when a pass ends early. With 5
// planned and 3 run, the last two have "run" false, 0 files and null for seconds and rate.
QJsonArray workloadPortionsToJson(const WorkloadPassRecord& pass) {
    QJsonArray portions;
    for (int k = 0; k < pass.portionsPlanned; ++k) {
        const bool run = k < pass.portionsRun();
        // NAN selects the overload taking doubles, so a portion not run has no "nanoseconds"
        // member.
        QJsonObject portion =
            run ? timed(pass.portionFiles[k], pass.portionNanoseconds[k]) : timed(0, NAN);
        if (run) insertIdle(portion, pass, static_cast<std::size_t>(k));
        portion.insert(QStringLiteral("portion"), k + 1);
        portion.insert(QStringLiteral("run"), run);
        portions.append(portion);
    }
    return portions;
}

// Both lists of a writer are read by the same index, so its files must have an entry for every
// portion it has a time for.
QJsonArray workloadWritersToJson(const WorkloadPassRecord& pass) {
    QJsonArray writers;
    for (std::size_t w = 0; w < pass.writerPortionNanoseconds.size(); ++w) {
        const std::vector<std::int64_t>& nanoseconds = pass.writerPortionNanoseconds[w];
        const std::vector<std::int64_t>& files = pass.writerPortionFiles[w];
        QJsonArray own;
        for (std::size_t k = 0; k < nanoseconds.size(); ++k) {
            QJsonObject portion = timed(files[k], nanoseconds[k]);
            portion.insert(QStringLiteral("portion"), static_cast<int>(k + 1));
            own.append(portion);
        }
        // The writer's rate is its total files over its total time, not a mean of the portions'
        // rates.
        QJsonObject writer = timed(sum(files), sum(nanoseconds));
        writer.insert(QStringLiteral("writer"), static_cast<int>(w + 1));
        writer.insert(QStringLiteral("portions"), own);
        writers.append(writer);
    }
    return writers;
}

QJsonObject timedToJson(double files, double seconds) { return timed(files, seconds); }

QJsonValue workloadToJson(const RunRecord& record) {
    if (!record.workload) return QJsonValue(QJsonValue::Null);
    QJsonArray passes;
    for (const WorkloadPassRecord& pass : record.workload->passes) passes.append(passOf(pass));
    QJsonObject workload = settingsOf(record.workload->settings);
    workload.insert(QStringLiteral("passes"), passes);
    return workload;
}

// The planned count holds unless the time limit ended this pass; only then are the recorded counts
// used. With 1000 files planned and portionFiles of 1000 and 400, index 1 gives 400 and index 2
// gives 0. Without a shape the plan is 0.
double portionFilesOf(const RunRecord& record, const PassRecord& pass, std::size_t index) {
    const double planned = record.shape ? record.shape->filesPerPortion : 0;
    if (!record.workload) return planned;
    const WorkloadPassRecord* workload = record.workload->find(pass.pass);
    if (workload == nullptr || !workload->timeLimitReached) return planned;
    if (index >= workload->portionFiles.size()) return 0;
    return static_cast<double>(workload->portionFiles[index]);
}

// Chooses between plan and record just as portionFilesOf() does, so that a pass and its portions
// agree.
double passFilesOf(const RunRecord& record, const PassRecord& pass) {
    const double planned = record.shape ? record.shape->filesPerPass : 0;
    if (!record.workload) return planned;
    const WorkloadPassRecord* workload = record.workload->find(pass.pass);
    if (workload == nullptr || !workload->timeLimitReached) return planned;
    return static_cast<double>(workload->filesCreated());
}

}  // namespace tolvarin
