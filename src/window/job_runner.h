// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace tolvarin {

// Runs one job at a time on a worker thread of its own, for an owner on this object's thread,
// which keeps its event loop meanwhile. While the job goes on, refreshDue() comes every refresh
// interval; after it has ended, the worker is joined and finished() comes, both on this object's
// thread.
//
// Destroying the runner waits for a job that still goes on. A job that waits for this object's
// thread (to show a message, say) would then never end, so the owner keeps the runner until
// finished(): the window refuses to close while it is busy.
class JobRunner final : public QObject {
    Q_OBJECT

public:
    explicit JobRunner(std::chrono::milliseconds refreshInterval, QObject* parent = nullptr);
    ~JobRunner() override;
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Starts `job` on the worker and clears the stop request; false, starting nothing, while a
    // job goes on. An exception that leaves the job ends it like a return: the jobs trap their
    // own errors, and the owner must get finished() in any case.
    bool start(std::function<void()> job);

    // From start() until just before finished(); a finished() handler may start the next job.
    bool isBusy() const { return busy_; }

    // Asks the job to stop where it next looks. Any thread may ask; the job decides where it
    // looks and what stopping means.
    void requestStop() { stopRequested_.store(true); }
    // Any thread, the job's included.
    bool stopRequested() const { return stopRequested_.load(); }
    // The request itself, for code that polls it without knowing the runner.
    const std::atomic<bool>& stopFlag() const { return stopRequested_; }

signals:
    // While a job goes on, once per refresh interval.
    void refreshDue();
    // The job has ended and its worker is joined; the runner takes a new job.
    void finished();

private:
    void jobEnded();

    QTimer refreshTimer_;
    bool busy_ = false;
    std::atomic<bool> stopRequested_{false};
    std::thread worker_;
};

}  // namespace tolvarin
