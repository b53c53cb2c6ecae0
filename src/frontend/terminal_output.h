// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/results_list.h"
#include "engine/run_progress.h"
#include "trap/prompt.h"

#include <QLocale>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

namespace tolvarin::frontend {

// A line of tolvarin-cli's own on standard error ("tolvarin-cli: TEXT"), flushed at once so that
// it keeps its place among the run's lines.
void sayOnStandardError(const QString& text);

// The command line's face of a run. Result lines go to standard output, flushed line by line,
// by a writer thread of their own, so that a run only hands a line over and never waits for a
// slow terminal or pipe; the writer also writes the text of stamp lines, which the copy loop
// hands over as their values. Message boxes go to standard error. On a terminal a
// progress line on standard error is redrawn a few times a second and cleared before any
// other output, so it never mixes into the results.
class TerminalOutput final : public ResultsListView, public Prompt {
public:
    // `program` leads the diagnostic lines. With `linesOnStandardError` the result lines go to
    // standard error, standard output being a document's.
    explicit TerminalOutput(RunProgress* progress, std::string program = "tolvarin-cli",
                            bool linesOnStandardError = false);
    ~TerminalOutput() override;
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    void listCleared() override {}
    void lineAppended(const QString& line) override;
    void stampLineAppended(const StampLine& line, const QLocale& locale) override;
    void showMessage(const QString& text, const QString& title) override;
    // The operating system's reason behind an error report, on its own line before the report.
    void noteFailureDetail(const QString& detail) override;

    // Waits until every handed-over line is written.
    void drain();
    // 0 while every result line reached standard output, else the errno of the first failure.
    int outputError();

private:
    void writerLoop();
    void progressLoop();
    void clearProgressLocked();
    void noteOutputFailureLocked(int errnoValue);
    std::string progressText();

    RunProgress* progress_;
    const std::string program_;
    const bool progressOnTerminal_;
    const bool linesOnStandardError_;

    // A line's bytes, a stamp line, or the locale of the stamp lines after it.
    using Queued = std::variant<std::string, StampLine, QLocale>;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<Queued> queue_;
    std::optional<QLocale> queuedLocale_;  // the stamp lines' locale queued last
    bool urgent_ = false;                  // something other than stamp lines waits
    bool writing_ = false;
    bool stopping_ = false;
    std::optional<StampLineWriter> stampWriter_;  // used by the writer thread alone

    std::mutex terminalMutex_;  // standard output and standard error
    bool progressShown_ = false;
    bool outputClosed_ = false;  // standard output went away: the run goes on without it
    int outputErrno_ = 0;

    // Files per second since the first boundary the progress thread saw in the current pass.
    int shownRun_ = -1;
    int shownPass_ = -1;
    int passFirstBoundary_ = 0;
    std::chrono::steady_clock::time_point passFirstBoundaryTime_;
    double filesPerSecond_ = 0;

    std::thread writer_;
    std::thread progressThread_;
};

}  // namespace tolvarin::frontend
