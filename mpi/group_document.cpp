// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/group_document.h"

#include "frontend/cli_run.h"
#include "results/run_document.h"
#include "results/statistics.h"

#include <QJsonArray>
#include <QJsonValue>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tolvarin::mpi {

namespace {

// JSON has no form for infinity or NaN, so such a value becomes an explicit null. The readers
// below rely on that: they test isDouble() before they use a rate.
QJsonValue number(double value) {
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// Files per second; null when the clock saw no time pass.
QJsonValue rate(double files, double seconds) {
    // The test is also false for a negative or NaN duration, so the division never sees a zero or
    // unusable divisor.
    return seconds > 0 ? number(files / seconds) : QJsonValue(QJsonValue::Null);
}

// The files a process makes in portion `portion` (1 and up) of a pass.
double filesOfPortion(const RunRecord& record, int portion) {
    // Without a shape there are no settings to count from, so a portion that carries no count of
    // its own adds nothing.
    if (!record.shape) return 0;
    const double perPortion = record.shape->filesPerPortion;
    const double perPass = record.shape->filesPerPass;
    // Both ends are cut to the pass's total and then subtracted. With 30 files per portion and 100
    // per pass, portion 4 runs from 90 to min(120, 100) = 100 and gives 10; portion 5 would run
    // from 100 to 100 and gives 0.
    const double before = std::min((portion - 1) * perPortion, perPass);
    const double upTo = std::min(portion * perPortion, perPass);
    return std::max(0.0, upTo - before);
}

// The files a process made in one portion: those it counted, or those of the settings.
double filesOf(const RunRecord& record, const RankTimings::Portion& portion) {
    // A counted 0 is a real count and stays 0; only a negative value, the default -1, falls back
    // to the settings.
    return portion.files >= 0 ? static_cast<double>(portion.files)
                              : filesOfPortion(record, portion.boundary);
}

// Shared by the ranks' outcomes and the group's, so both use the same words. Any status without a
// case of its own reads as an error report.
QString failureName(int status) {
    switch (status) {
        case 0:
            return QStringLiteral("completed");
        case frontend::kExitRefused:
            return QStringLiteral("refused");
        case frontend::kExitCopyFailure:
            return QStringLiteral("copy-failure");
        default:
            return QStringLiteral("error-report");
    }
}

QString outcomeOf(const RankReport& report) {
    // A nonzero status that the process did not cause itself came from the group's verdict, so it
    // must not be shown as this process's own failure.
    if (report.status != 0 && !report.failedByItself) return QStringLiteral("stopped");
    return failureName(report.status);
}

// `pass` counts from 0 and `portion` from 1, as the timings keep them. Null means this process has
// no timing for that portion. The pointer leads into `report`, so it is valid only while that
// report's portions stay unchanged.
const RankTimings::Portion* portionOf(const RankReport& report, int pass, int portion) {
    for (const RankTimings::Portion& p : report.timings.portions) {
        if (p.pass == pass && p.boundary == portion) return &p;
    }
    return nullptr;
}

QJsonObject rankToJson(const RunRecord& record, const RankReport& report) {
    QJsonArray passWaits;
    for (const double wait : report.timings.passWaitSeconds) passWaits.append(number(wait));
    QJsonArray portions;
    double files = 0;
    for (const RankTimings::Portion& p : report.timings.portions) {
        // `record` is the same one for every rank, so a portion without a count gets the same
        // number of files on each process.
        const double portionFiles = filesOf(record, p);
        files += portionFiles;
        portions.append(
            QJsonObject{{QStringLiteral("pass"), p.pass + 1},
                        {QStringLiteral("portion"), p.boundary},
                        {QStringLiteral("seconds"), number(p.ownSeconds)},
                        {QStringLiteral("wait_seconds"), number(p.waitSeconds)},
                        {QStringLiteral("files"), number(portionFiles)},
                        {QStringLiteral("files_per_second"), rate(portionFiles, p.ownSeconds)}});
    }
    return {
        {QStringLiteral("rank"), report.rank},    {QStringLiteral("host"), report.host},
        {QStringLiteral("drive"), report.drive},  {QStringLiteral("outcome"), outcomeOf(report)},
        {QStringLiteral("files"), number(files)}, {QStringLiteral("pass_wait_seconds"), passWaits},
        {QStringLiteral("portions"), portions}};
}

// A pass's timed phases after its copies, each between two meetings of the group, so rank 0's
// time is the group's; each goes over every file the processes made in the pass.
QJsonArray phasesOf(const RunRecord& record, int pass, double files) {
    QJsonArray phases;
    // `pass` is the record's number, counted from 0. No workload, or none for this pass, gives an
    // empty array rather than null.
    const WorkloadPassRecord* workload = record.workload ? record.workload->find(pass) : nullptr;
    if (!workload) return phases;
    for (const WorkloadPhaseRecord& phase : workload->phases) {
        phases.append(
            QJsonObject{{QStringLiteral("phase"), QString::fromLatin1(phaseName(phase.phase))},
                        {QStringLiteral("seconds"), number(phase.seconds)},
                        {QStringLiteral("files"), number(files)},
                        {QStringLiteral("files_per_second"), rate(files, phase.seconds)}});
    }
    return phases;
}

}  // namespace

QString groupOutcomeName(const Group::Verdict& verdict) { return failureName(verdict.status); }

QJsonObject groupToJson(const RunRecord& record, const std::vector<RankReport>& ranks,
                        const Group::Verdict& verdict) {
    QJsonArray portions;
    QJsonArray passes;
    for (const PassRecord& pass : record.passes) {
        double passFiles = 0;
        double passSeconds = 0;
        // The index k is portion k + 1, and seconds[k] is the group's duration for it, while the
        // ranks' reports supply the files and the spread.
        for (std::size_t k = 0; k < pass.seconds.size(); ++k) {
            const int portion = static_cast<int>(k) + 1;
            // Each process's own files: a time limit cuts the portions apart.
            double files = 0;
            std::vector<double> own;
            std::vector<double> waits;
            for (const RankReport& report : ranks) {
                // Only processes that have this portion count. If two of three finished it, the
                // spreads hold two values and the files are those two processes' files.
                if (const RankTimings::Portion* p = portionOf(report, pass.pass, portion)) {
                    own.push_back(p->ownSeconds);
                    waits.push_back(p->waitSeconds);
                    files += filesOf(record, *p);
                }
            }
            // A portion that no process finished: the time limit came before it.
            if (own.empty()) continue;
            portions.append(
                QJsonObject{{QStringLiteral("pass"), pass.pass + 1},
                            {QStringLiteral("portion"), portion},
                            {QStringLiteral("seconds"), number(pass.seconds[k])},
                            {QStringLiteral("files"), number(files)},
                            {QStringLiteral("files_per_second"), rate(files, pass.seconds[k])},
                            {QStringLiteral("rank_seconds"), statisticsToJson(own)},
                            {QStringLiteral("rank_wait_seconds"), statisticsToJson(waits)}});
            // The pass's rate comes from these sums and is not a mean of the portions' rates. With
            // 100 files in 2 s and 100 in 3 s the portions give 50 and 33.3 per second, the pass
            // 200 / 5 = 40.
            passFiles += files;
            passSeconds += pass.seconds[k];
        }
        passes.append(
            QJsonObject{{QStringLiteral("pass"), pass.pass + 1},
                        {QStringLiteral("seconds"), number(passSeconds)},
                        {QStringLiteral("files"), number(passFiles)},
                        {QStringLiteral("files_per_second"), rate(passFiles, passSeconds)},
                        {QStringLiteral("phases"), phasesOf(record, pass.pass, passFiles)}});
    }
    QJsonArray perRank;
    double files = 0;
    for (const RankReport& report : ranks) {
        const QJsonObject rank = rankToJson(record, report);
        // Summed from the ranks' own portions, so a portion of a pass that the record does not
        // list counts here but in no pass total.
        files += rank.value(QStringLiteral("files")).toDouble();
        perRank.append(rank);
    }
    // Rank 0 can be the failed one, so a run without failure needs null here and not 0.
    return {{QStringLiteral("processes"), static_cast<int>(ranks.size())},
            {QStringLiteral("files"), number(files)},
            {QStringLiteral("passes"), passes},
            {QStringLiteral("portions"), portions},
            {QStringLiteral("ranks"), perRank},
            {QStringLiteral("failed_rank"),
             verdict.status != 0 ? QJsonValue(verdict.rank) : QJsonValue(QJsonValue::Null)}};
}

int hostsOf(const std::vector<RankReport>& ranks) {
    // Hosts are told apart by their exact names: four processes on two hosts give 2.
    QSet<QString> hosts;
    for (const RankReport& report : ranks) hosts.insert(report.host);
    return static_cast<int>(hosts.size());
}

// Works on copies and puts them back at the end. Call it once per run: a second call would take
// the group's statistics for the single process's and store them as process_statistics.
void putGroupHeadline(QJsonObject& run, const std::vector<RankReport>& ranks) {
    QJsonObject group = run.value(QStringLiteral("group")).toObject();
    const QJsonObject own = run.value(QStringLiteral("statistics")).toObject();
    const auto ratesOf = [](const QJsonArray& items, const auto& chosen) {
        std::vector<double> rates;
        for (const QJsonValue item : items) {
            const QJsonObject object = item.toObject();
            if (!chosen(object)) continue;
            const QJsonValue rate = object.value(QStringLiteral("files_per_second"));
            // A null rate keeps its place as NaN, so the list has one entry for each chosen item.
            // groupRunFigures, in contrast, leaves such passes out.
            rates.push_back(rate.isDouble() ? rate.toDouble() : NAN);
        }
        return rates;
    };
    const QJsonArray groupPortions = group.value(QStringLiteral("portions")).toArray();
    QJsonArray portions;
    // Starts from the process's own entries, so their other fields stay as they are and only the
    // rate's statistics are replaced.
    for (const QJsonValue value : own.value(QStringLiteral("portions")).toArray()) {
        QJsonObject portion = value.toObject();
        const int number = portion.value(QStringLiteral("portion")).toInt();
        portion.insert(QStringLiteral("files_per_second"),
                       statisticsToJson(ratesOf(groupPortions, [number](const QJsonObject& p) {
                           // Matches on the portion's number alone, which gathers that portion
                           // over the passes: with three passes, portion 2 gets up to three rates.
                           return p.value(QStringLiteral("portion")).toInt() == number;
                       })));
        portions.append(portion);
    }
    const std::vector<double> passRates = ratesOf(group.value(QStringLiteral("passes")).toArray(),
                                                  [](const QJsonObject&) { return true; });
    // `own` was read before the replacement below, which drops the whole old object; this copy is
    // where the old figures live on.
    group.insert(QStringLiteral("process_statistics"), own);
    run.insert(QStringLiteral("group"), group);
    run.insert(QStringLiteral("statistics"),
               QJsonObject{{QStringLiteral("portions"), portions},
                           {QStringLiteral("pass_files_per_second"), statisticsToJson(passRates)},
                           {QStringLiteral("processes"), static_cast<int>(ranks.size())},
                           {QStringLiteral("hosts"), hostsOf(ranks)}});
}

RunFigures groupRunFigures(const QJsonObject& run) {
    // Figures not set below stay as runFigures gives them.
    RunFigures figures = runFigures(run);
    std::vector<double> rates;
    const QJsonArray passes =
        run.value(QStringLiteral("group")).toObject().value(QStringLiteral("passes")).toArray();
    for (const auto& pass : passes) {
        const QJsonValue rate = pass.toObject().value(QStringLiteral("files_per_second"));
        // Passes with a null rate are skipped: 40, null and 60 leave two values, with a minimum of
        // 40 and a maximum of 60.
        if (rate.isDouble()) rates.push_back(rate.toDouble());
    }
    const std::optional<Statistics> statistics = statisticsOf(rates);
    // The three are overwritten even when there are no statistics, so a run without usable pass
    // rates shows none instead of keeping the values from runFigures.
    figures.filesPerSecondMedian = statistics ? std::optional(statistics->median) : std::nullopt;
    figures.filesPerSecondMin = statistics ? std::optional(statistics->min) : std::nullopt;
    figures.filesPerSecondMax = statistics ? std::optional(statistics->max) : std::nullopt;
    return figures;
}

}  // namespace tolvarin::mpi
