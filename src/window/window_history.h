// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/run_recorder.h"

#include <QString>

#include <mutex>

class QWidget;

namespace tolvarin {

class RunObserver;

// Asks the user where to save an export, over `parent`; `filter` names the file type ("JSON
// (*.json)"). An empty answer means the user cancelled.
class ExportFileChooser {
public:
    virtual ~ExportFileChooser() = default;
    virtual QString chooseExportFile(QWidget* parent, const QString& suggestedName,
                                     const QString& filter) = 0;
};

// The desktop's save dialog.
class ExportFileDialogChooser final : public ExportFileChooser {
public:
    QString chooseExportFile(QWidget* parent, const QString& suggestedName,
                             const QString& filter) override;
};

// What the window keeps of its runs: each run's record goes into the history database as the
// run ends, on the thread that ran it. A database that cannot be used costs no run: the first
// failure of the session is kept as a warning for the window to show once, later ones are not.
class WindowHistory {
public:
    // `path` is the database; Qt SQL must have been readied (prepareHistoryDriver) on the main
    // thread before the first run.
    WindowHistory(QString path, ClockKind clock, ExportFileChooser& exportFiles);
    WindowHistory(const WindowHistory&) = delete;
    WindowHistory& operator=(const WindowHistory&) = delete;

    const QString& path() const { return path_; }
    ExportFileChooser& exportFiles() { return exportFiles_; }

    // The observer of the window's runs; one job's thread at a time.
    RunObserver& observer() { return recorder_; }
    RunRecorder& recorder() { return recorder_; }
    // The runs from here to endChain() belong to one preset chain.
    void beginChain() { recorder_.beginChain(); }
    void endChain() { recorder_.endChain(); }

    // The warning about the database, once per session: empty when there is none, or it has
    // been taken already.
    QString takeWarning();

private:
    void record(const RunRecord& record);

    QString path_;
    ExportFileChooser& exportFiles_;
    RunRecorder recorder_;
    std::mutex mutex_;
    bool warned_ = false;
    QString warning_;
};

// The message box's text for a history that cannot be used.
QString historyWarningText(const QString& problem);

}  // namespace tolvarin
