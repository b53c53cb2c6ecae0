// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpi/group_results.h"

#include "language/user_language.h"
#include "mpi/group_document.h"
#include "results/run_document.h"

namespace tolvarin::mpi {

GroupResults::GroupResults(const frontend::ResultOptions& options, const GroupLayout& layout,
                           frontend::Warn warn)
    : options_(options),
      layout_(layout),
      warn_(std::move(warn)),
      // The group's stamps are always taken on the precise clock.
      recorder_(QStringLiteral("mpi"), ClockKind::Precise) {}

void GroupResults::keepRun(const std::vector<RankReport>& ranks, const Group::Verdict& verdict) {
    const std::vector<RunRecord>& records = recorder_.records();
    if (kept_ >= records.size()) return;  // rank 0 started no run of its own
    const RunRecord& record = records[kept_];
    QJsonObject run = runToJson(record);
    QJsonObject group = groupToJson(record, ranks, verdict);
    group.insert(QStringLiteral("shared_folder"), layout_.sharedFolder);
    group.insert(QStringLiteral("stonewall_wear_out"), layout_.wearOut);
    run.insert(QStringLiteral("group"), group);
    putGroupHeadline(run, ranks);
    if (verdict.status != 0 && verdict.rank != 0) {
        // The error report's number and line are the other process's, in its message.
        run.insert(QStringLiteral("outcome"),
                   QJsonObject{{QStringLiteral("result"), groupOutcomeName(verdict)},
                               {QStringLiteral("error_number"), QJsonValue(QJsonValue::Null)},
                               {QStringLiteral("error_line"), QJsonValue(QJsonValue::Null)}});
    }
    ++kept_;
    runs_.append(run);
    if (options_.historyFile.isEmpty()) return;
    const std::optional<QString> problem = frontend::recordRunInHistory(options_.historyFile, run);
    // One warning for a whole preset: the next runs would only repeat it.
    if (!problem || historyWarned_) return;
    historyWarned_ = true;
    warn_(uiText("tolvarin::cli::History", "история: %1; запуск в неё не записан").arg(*problem));
}

bool GroupResults::writeDocuments() const {
    return frontend::writeResultDocuments(options_, runs_, warn_, groupRunFigures);
}

}  // namespace tolvarin::mpi
