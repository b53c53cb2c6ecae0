// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_history.h"

#include "history/history_store.h"
#include "language/user_language.h"
#include "results/run_document.h"

#include <QFileDialog>

namespace tolvarin {

QString ExportFileDialogChooser::chooseExportFile(QWidget* parent, const QString& suggestedName,
                                                  const QString& filter) {
    return QFileDialog::getSaveFileName(
        parent, uiText("tolvarin::HistoryDialog", "Экспорт запуска"), suggestedName, filter);
}

QString historyWarningText(const QString& problem) {
    return uiText("tolvarin::HistoryDialog",
                  "История запусков недоступна, запуски в неё не записываются: %1.")
        .arg(problem);
}

WindowHistory::WindowHistory(QString path, ClockKind clock, ExportFileChooser& exportFiles)
    : path_(std::move(path)),
      exportFiles_(exportFiles),
      recorder_(QStringLiteral("window"), clock) {
    // A window stays open for days: its runs' records go to the database, not to memory.
    recorder_.setKeepRecords(false);
    recorder_.onRunRecorded([this](const RunRecord& run) { record(run); });
}

void WindowHistory::record(const RunRecord& record) {
    // Opened for each run, on the thread that ran it: a store belongs to its thread, and a
    // database repaired or replaced between two runs is used again.
    HistoryStore store(path_);
    if (store.record(runToJson(record))) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (warned_) return;
    warned_ = true;
    warning_ = historyWarningText(store.problem());
}

QString WindowHistory::takeWarning() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(warning_, QString());
}

}  // namespace tolvarin
