// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mpi/group.h"
#include "mpi/rank_report.h"
#include "results/run_figures.h"
#include "results/run_record.h"

#include <QJsonObject>

#include <vector>

namespace tolvarin::mpi {

// The group's part of a run's result document ("group"): rank 0's record holds the group's
// durations, as the lines show them; this adds what each process did by its own clock.
//
// - per portion of each finished pass: the group's duration, the files all processes made in it
//   and their aggregate files per second, and the spread over the processes (statistics of the
//   document's form: min, median, mean, max, stddev) of their own durations and of their waits
//   for the slowest;
// - per finished pass: the group's duration, files and aggregate files per second;
// - per process: its rank, host, drive, how its run ended, the files of the portions it
//   finished, its waits before each pass and each portion's own duration and wait;
// - the rank whose failure ended the group's run (the lowest of the worst), or null.
//
// The processes' files add up to the group's: a portion's files are those of the settings as
// the run read them (the files per portion, the last portion of a pass cut to the files per
// pass).
QJsonObject groupToJson(const RunRecord& record, const std::vector<RankReport>& ranks,
                        const Group::Verdict& verdict);

// The group's figures in the run's headline: its statistics become the group's, the aggregate
// files per second of every process's files over the group's durations, with the number of
// processes and of hosts; the one process's figures move to the group's part
// ("group.process_statistics"). After groupToJson's part is in `run`.
void putGroupHeadline(QJsonObject& run, const std::vector<RankReport>& ranks);
// The hosts the processes ran on.
int hostsOf(const std::vector<RankReport>& ranks);
// The headline figures of a run of the group's result document (`run`, with its "group"): its
// files per second are the group's aggregate ones of its passes, not rank 0's own.
RunFigures groupRunFigures(const QJsonObject& run);

// The outcome's name in a result document of what the group came to (`verdict`).
QString groupOutcomeName(const Group::Verdict& verdict);

}  // namespace tolvarin::mpi
