// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/history_store.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

#include <vector>

namespace tolvarin {

// The history's list for a script, in the documents' words rather than the table's: "id",
// "started", "started_utc", "drive", "file_system_type", "size", "files_per_second_median"
// (null when the run timed no pass), "outcome", "workload" and "note".
QJsonObject historyEntryToJson(const HistoryEntry& entry);
QJsonArray historyEntriesToJson(const std::vector<HistoryEntry>& entries);
// The list as a document, indented: {"runs": [...]}.
QByteArray historyListDocument(const std::vector<HistoryEntry>& entries);
// The same as CSV: a header of those names and a row per run.
QByteArray historyListToCsv(const std::vector<HistoryEntry>& entries);

}  // namespace tolvarin
