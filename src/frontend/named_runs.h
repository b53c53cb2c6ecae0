// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace tolvarin::frontend {

// A run of a result document or of the history, and how the user named it: "#12" for a history
// id, the file's name for a document's only run, "FILE:N" for the N-th run of one that holds
// several.
struct NamedRun {
    QString label;
    QJsonObject run;
};

// What a name on the command line stands for: a result document (FILE.json, or FILE.json:N for
// its N-th run, from 1) or a run's id in the history at `historyFile` (empty: no history).
// `wholeDocuments`: a document named without ":N" stands for all its runs; otherwise for its
// first. Empty, with `error` set, when the name stands for no run.
std::optional<std::vector<NamedRun>> findRuns(const QString& name, const QString& historyFile,
                                              bool wholeDocuments, QString* error);

// The one run that a name stands for (a document's first when it holds several).
std::optional<NamedRun> findRun(const QString& name, const QString& historyFile, QString* error);

}  // namespace tolvarin::frontend
