// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/job_runner.h"

#include <QMetaObject>

namespace tolvarin {

JobRunner::JobRunner(std::chrono::milliseconds refreshInterval, QObject* parent) : QObject(parent) {
    refreshTimer_.setInterval(refreshInterval);
    connect(&refreshTimer_, &QTimer::timeout, this, &JobRunner::refreshDue);
}

JobRunner::~JobRunner() {
    if (worker_.joinable()) worker_.join();
}

bool JobRunner::start(std::function<void()> job) {
    if (busy_) return false;
    // The last job's worker has ended already; only its thread object is left.
    if (worker_.joinable()) worker_.join();
    busy_ = true;
    stopRequested_.store(false);
    refreshTimer_.start();
    worker_ = std::thread([this, job = std::move(job)] {
        try {
            job();
        } catch (...) {
            // Nothing to add: the jobs report their own errors, and the owner must be told.
        }
        // Dropped unseen if the runner is destroyed first; that waits for this thread to end.
        QMetaObject::invokeMethod(
            this, [this] { jobEnded(); }, Qt::QueuedConnection);
    });
    return true;
}

void JobRunner::jobEnded() {
    if (worker_.joinable()) worker_.join();
    refreshTimer_.stop();
    busy_ = false;
    emit finished();
}

}  // namespace tolvarin
