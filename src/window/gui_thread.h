// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

namespace tolvarin {

// Runs `job` on the thread of `context` and returns when it has run: directly when called from
// that thread, else by a blocking queued call. The caller must not hold that thread waiting.
template <typename Job>
void runOnThreadOf(QObject* context, Job&& job) {
    if (QThread::currentThread() == context->thread()) {
        job();
        return;
    }
    QMetaObject::invokeMethod(context, std::forward<Job>(job), Qt::BlockingQueuedConnection);
}

// Hands `job` to the thread of `context` without waiting; jobs from one thread keep their order.
template <typename Job>
void postToThreadOf(QObject* context, Job&& job) {
    QMetaObject::invokeMethod(context, std::forward<Job>(job), Qt::QueuedConnection);
}

}  // namespace tolvarin
