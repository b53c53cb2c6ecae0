// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/terminal_output.h"

#include "language/user_language.h"
#include "platform/terminal.h"

#include <cerrno>
#include <cstdio>
#include <vector>

namespace tolvarin::frontend {

namespace {
// Carries result lines from the run to the terminal through a queue and a writer thread, and shows
// messages and a progress line on standard error. queueMutex_ guards the queue and its flags,
// terminalMutex_ the output streams, and the two are not held together. One condition variable
// serves the writer, the progress thread and drain(), hence notify_all() at each change. Messages
// drain the queue first, so they follow the lines handed over before them.
constexpr auto kProgressInterval = std::chrono::milliseconds(250);
// How long the writer lets stamp lines gather before it writes them: the copy loop hands over
// one a portion, and waking the writer for each would cost the loop a system call every time.
constexpr auto kStampLineGathering = std::chrono::milliseconds(20);
}  // namespace

TerminalOutput::TerminalOutput(RunProgress* progress, std::string program,
                               bool linesOnStandardError)
    : progress_(progress),
      program_(std::move(program)),
      progressOnTerminal_(progress && standardErrorIsTerminal()),
      linesOnStandardError_(linesOnStandardError) {
    // The threads start in the body, when all members they use are initialised. The progress
    // thread exists only with a progress object and a terminal, so its code uses progress_ without
    // a null check.
    writer_ = std::thread([this] { writerLoop(); });
    if (progressOnTerminal_) progressThread_ = std::thread([this] { progressLoop(); });
}

// The writer empties the queue before it returns, so lines handed over earlier are still written.
// Both threads are joined before the progress line is cleared; otherwise it could be redrawn
// afterwards.
TerminalOutput::~TerminalOutput() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        stopping_ = true;
    }
    queueChanged_.notify_all();
    writer_.join();
    if (progressThread_.joinable()) progressThread_.join();
    std::lock_guard<std::mutex> lock(terminalMutex_);
    clearProgressLocked();
}

void TerminalOutput::lineAppended(const QString& line) {
    std::string bytes = line.toStdString();
    bytes.push_back('\n');
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.emplace_back(std::move(bytes));
        // Ends the writer's gathering wait, so that an ordinary line is not held back with the
        // stamp lines.
        urgent_ = true;
    }
    queueChanged_.notify_all();
}

void TerminalOutput::stampLineAppended(const StampLine& line, const QLocale& locale) {
    bool wasEmpty;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        wasEmpty = queue_.empty();
        // The locale is queued only when it changes, ahead of the stamp lines it applies to. The
        // first stamp line therefore has a locale before it, which the writer relies on.
        if (!queuedLocale_ || !(*queuedLocale_ == locale)) {
            queue_.emplace_back(locale);
            queuedLocale_ = locale;
        }
        queue_.emplace_back(line);
    }
    // A queue that holds lines already has the writer's attention.
    if (wasEmpty) queueChanged_.notify_all();
}

void TerminalOutput::showMessage(const QString& text, const QString& title) {
    drain();
    std::lock_guard<std::mutex> lock(terminalMutex_);
    clearProgressLocked();
    // A box's own title (the copy failure's "Ошибка!") leads its text; the application title,
    // which every other box carries, would only be noise.
    const QString shown =
        title.isEmpty() || title == kApplicationTitle ? text : title + QLatin1Char(' ') + text;
    std::fputs((shown + QLatin1Char('\n')).toStdString().c_str(), stderr);
    std::fflush(stderr);
}

void TerminalOutput::noteFailureDetail(const QString& detail) {
    drain();
    std::lock_guard<std::mutex> lock(terminalMutex_);
    clearProgressLocked();
    std::fputs((program_ + ": " + detail.toStdString() + "\n").c_str(), stderr);
    std::fflush(stderr);
}

void TerminalOutput::drain() {
    std::unique_lock<std::mutex> lock(queueMutex_);
    if (!queue_.empty()) {
        // Cuts the gathering wait short; otherwise the caller could wait out the whole interval.
        urgent_ = true;
        queueChanged_.notify_all();
    }
    // An empty queue is not enough: the writer takes the batch out before writing it, and writing_
    // covers that time.
    queueChanged_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void TerminalOutput::writerLoop() {
    std::unique_lock<std::mutex> lock(queueMutex_);
    for (;;) {
        queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Stopping counts only once the queue is empty, so the last lines are not lost.
        if (queue_.empty()) {
            if (stopping_) return;
            continue;
        }
        // Stamp lines alone may wait up to 20 ms: at one a millisecond, about twenty go out in one
        // batch. An urgent line or the stop ends the wait early.
        if (!urgent_ && !stopping_) {
            queueChanged_.wait_for(lock, kStampLineGathering,
                                   [this] { return stopping_ || urgent_; });
        }
        // Cleared under the same lock that takes the queue, so a line arriving later raises it
        // again for the next batch.
        urgent_ = false;
        std::deque<Queued> batch;
        batch.swap(queue_);
        // Raised before the lock is released, or drain() could see an empty queue and return with
        // the batch unwritten.
        writing_ = true;
        lock.unlock();
        // The stamp lines' text, before the terminal is taken.
        std::vector<std::string> lines;
        lines.reserve(batch.size());
        for (Queued& queued : batch) {
            if (std::string* bytes = std::get_if<std::string>(&queued)) {
                lines.push_back(std::move(*bytes));
            } else if (const StampLine* stamp = std::get_if<StampLine>(&queued)) {
                // stampWriter_ is set here, because a locale entry precedes the first stamp line
                // in the queue.
                lines.push_back(stampWriter_->text(*stamp).toStdString());
                lines.back().push_back('\n');
            } else {
                stampWriter_.emplace(std::get<QLocale>(queued));
            }
        }
        batch.clear();
        {
            std::lock_guard<std::mutex> terminal(terminalMutex_);
            clearProgressLocked();
            // Standard error carries the messages too, whose failures go unsaid: so do the
            // lines' there.
            std::FILE* const out = linesOnStandardError_ ? stderr : stdout;
            for (const std::string& line : lines) {
                // After a failure the lines are dropped, but batches are still taken off the
                // queue, so drain() keeps returning.
                if (outputClosed_) break;
                if (std::fwrite(line.data(), 1, line.size(), out) != line.size() &&
                    !linesOnStandardError_) {
                    noteOutputFailureLocked(errno);
                }
            }
            if (linesOnStandardError_) {
                std::fflush(stderr);
            } else if (!outputClosed_) {
                // Buffered bytes may fail only when they are flushed, so the flush is checked as
                // well as the write.
                const int flushError = flushStandardOutput();
                if (flushError != 0) noteOutputFailureLocked(flushError);
            }
        }
        lock.lock();
        writing_ = false;
        queueChanged_.notify_all();
    }
}

int TerminalOutput::outputError() {
    // Lines still queued could fail too, so they are written before the answer is given.
    drain();
    std::lock_guard<std::mutex> lock(terminalMutex_);
    return outputErrno_;
}

void TerminalOutput::noteOutputFailureLocked(int errnoValue) {
    outputClosed_ = true;
    // The first failure is kept. An errno of 0 becomes EIO, so that a noted failure can't look
    // like success to outputError().
    if (outputErrno_ == 0) outputErrno_ = errnoValue != 0 ? errnoValue : EIO;
}

// The caller holds terminalMutex_. The carriage return goes to the start of the line and the
// escape sequence erases to its end.
void TerminalOutput::clearProgressLocked() {
    if (!progressShown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    progressShown_ = false;
}

// Runs on the progress thread alone, which is why the shown* and pass* fields need no lock.
std::string TerminalOutput::progressText() {
    const int passes = progress_->passes.load();
    const int portions = progress_->portions.load();
    const int pass = progress_->pass.load();
    const int boundary = progress_->boundary.load(std::memory_order_relaxed);
    const int run = progress_->run.load();
    const auto now = std::chrono::steady_clock::now();
    if (run != shownRun_) {
        shownRun_ = run;
        // No pass has this number, so a new run's first pass starts a fresh rate even if its
        // number equals the one shown last.
        shownPass_ = -1;
    }
    // The rate over the pass so far: steadier than the last poll's few boundaries.
    if (pass != shownPass_) {
        // The first sight of a pass is only the base of its rate. The text goes without a rate
        // until a later boundary is seen: from boundary 2 to 7 in 10 s, at 100 files a portion,
        // gives 50 files a second.
        shownPass_ = pass;
        passFirstBoundary_ = boundary;
        passFirstBoundaryTime_ = now;
        filesPerSecond_ = 0;
    } else if (boundary > passFirstBoundary_) {
        const double seconds = std::chrono::duration<double>(now - passFirstBoundaryTime_).count();
        const double files =
            static_cast<double>(boundary - passFirstBoundary_) * progress_->filesPerPortion.load();
        if (seconds > 0) filesPerSecond_ = files / seconds;
    }
    const QString withRate = uiText("tolvarin::cli::TerminalOutput",
                                    "проход %1/%2, порция %3/%4, %5 файлов/с, осталось ~%6 с");
    const QString withoutRate =
        uiText("tolvarin::cli::TerminalOutput", "проход %1/%2, порция %3/%4");
    if (filesPerSecond_ > 0 && portions > 0) {
        // Passes count from zero. In pass 0 of 3, at boundary 4 of 10, 2 * 10 + 6 = 26 portions
        // are left; at 100 files each and 50 files a second that is 52 s.
        const double portionsLeft = static_cast<double>(passes - pass - 1) * portions +
                                    static_cast<double>(portions - boundary);
        const double secondsLeft =
            portionsLeft * progress_->filesPerPortion.load() / filesPerSecond_;
        return withRate.arg(pass + 1)
            .arg(passes)
            .arg(boundary)
            .arg(portions)
            .arg(filesPerSecond_, 0, 'f', 0)
            .arg(secondsLeft, 0, 'f', 0)
            .toStdString();
    }
    return withoutRate.arg(pass + 1).arg(passes).arg(boundary).arg(portions).toStdString();
}

void TerminalOutput::progressLoop() {
    std::unique_lock<std::mutex> lock(queueMutex_);
    // A timeout redraws the line and the stop ends the loop. Notifications about queued lines fail
    // the predicate and don't hasten a redraw.
    while (!queueChanged_.wait_for(lock, kProgressInterval, [this] { return stopping_; })) {
        if (!progress_->copying.load()) continue;
        // Released while the terminal is written to, so that a slow terminal does not block the
        // run handing over lines.
        lock.unlock();
        {
            const std::string text = progressText();
            std::lock_guard<std::mutex> terminal(terminalMutex_);
            std::fputs(("\r\033[K" + text).c_str(), stderr);
            std::fflush(stderr);
            progressShown_ = true;
        }
        lock.lock();
    }
}

void sayOnStandardError(const QString& text) {
    std::fprintf(stderr, "tolvarin-cli: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace tolvarin::frontend
