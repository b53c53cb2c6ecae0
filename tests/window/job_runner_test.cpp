// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/job_runner.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>

using namespace tolvarin;

namespace {

constexpr std::chrono::milliseconds kRefreshInterval{20};

// The suite's limit for a job to end; it only keeps a hung job from hanging the suite.
constexpr int kJobLimitMilliseconds = 60000;

}  // namespace

class JobRunnerTest : public QObject {
    Q_OBJECT

private slots:
    // The job runs on a thread of its own; the runner is busy until it has ended, and says so on
    // the owner's thread.
    void runsTheJobOnItsWorkerAndTellsItsEnd() {
        JobRunner runner(kRefreshInterval);
        QSignalSpy finished(&runner, &JobRunner::finished);
        QThread* finishedOn = nullptr;
        bool busyWhenFinished = true;
        connect(&runner, &JobRunner::finished, this, [&] {
            finishedOn = QThread::currentThread();
            busyWhenFinished = runner.isBusy();
        });
        std::atomic<QThread*> ranOn{nullptr};
        std::atomic<bool> release{false};

        QVERIFY(runner.start([&] {
            ranOn = QThread::currentThread();
            while (!release) QThread::yieldCurrentThread();
        }));
        QVERIFY(runner.isBusy());
        release = true;
        QVERIFY(finished.wait(kJobLimitMilliseconds));

        QVERIFY(ranOn.load() != nullptr);
        QVERIFY(ranOn.load() != QThread::currentThread());
        QCOMPARE(finishedOn, QThread::currentThread());
        QVERIFY(!busyWhenFinished);
        QVERIFY(!runner.isBusy());
        QCOMPARE(finished.count(), 1);
    }

    void refusesASecondJobWhileBusyAndTakesOneAfter() {
        JobRunner runner(kRefreshInterval);
        QSignalSpy finished(&runner, &JobRunner::finished);
        std::atomic<bool> release{false};
        std::atomic<int> jobsRun{0};
        QVERIFY(runner.start([&] {
            while (!release) QThread::yieldCurrentThread();
            ++jobsRun;
        }));
        QVERIFY(!runner.start([&] { jobsRun += 10; }));
        release = true;
        QVERIFY(finished.wait(kJobLimitMilliseconds));
        QCOMPARE(jobsRun.load(), 1);

        QVERIFY(runner.start([&] { ++jobsRun; }));
        QVERIFY(finished.wait(kJobLimitMilliseconds));
        QCOMPARE(jobsRun.load(), 2);
    }

    // While the job goes on the owner is asked to refresh now and then.
    void asksForRefreshesWhileTheJobGoesOn() {
        JobRunner runner(kRefreshInterval);
        QSignalSpy finished(&runner, &JobRunner::finished);
        std::atomic<bool> refreshed{false};
        connect(&runner, &JobRunner::refreshDue, this, [&] { refreshed = true; });
        QVERIFY(runner.start([&] {
            while (!refreshed) QThread::yieldCurrentThread();
        }));
        QVERIFY(finished.wait(kJobLimitMilliseconds));
        QVERIFY(refreshed);
        // No refresh after the end.
        QSignalSpy refreshes(&runner, &JobRunner::refreshDue);
        QTest::qWait(5 * kRefreshInterval.count());
        QCOMPARE(refreshes.count(), 0);
    }

    // The job sees the stop request where it looks; the next job starts without one.
    void theJobSeesTheStopRequest() {
        JobRunner runner(kRefreshInterval);
        QSignalSpy finished(&runner, &JobRunner::finished);
        std::atomic<bool> started{false};
        QVERIFY(!runner.stopRequested());
        QVERIFY(runner.start([&] {
            started = true;
            while (!runner.stopFlag().load()) QThread::yieldCurrentThread();
        }));
        QVERIFY(QTest::qWaitFor([&] { return started.load(); }, kJobLimitMilliseconds));
        runner.requestStop();
        QVERIFY(finished.wait(kJobLimitMilliseconds));
        QVERIFY(runner.stopRequested());

        bool stopSeenByNextJob = true;
        QVERIFY(runner.start([&] { stopSeenByNextJob = runner.stopRequested(); }));
        QVERIFY(finished.wait(kJobLimitMilliseconds));
        QVERIFY(!stopSeenByNextJob);
    }

    // An exception that leaves the job ends it like a return.
    void aJobThatThrowsStillEnds() {
        JobRunner runner(kRefreshInterval);
        QSignalSpy finished(&runner, &JobRunner::finished);
        QVERIFY(runner.start([] { throw std::runtime_error("lost"); }));
        QVERIFY(finished.wait(kJobLimitMilliseconds));
        QVERIFY(!runner.isBusy());
    }

    // Destroying a busy runner waits for its job, and then tells nobody of the end.
    void destroyingWaitsForTheJob() {
        auto runner = std::make_unique<JobRunner>(kRefreshInterval);
        int finishedCount = 0;
        connect(runner.get(), &JobRunner::finished, this, [&] { ++finishedCount; });
        std::atomic<bool> started{false};
        std::atomic<bool> ended{false};
        JobRunner* const raw = runner.get();
        QVERIFY(runner->start([&started, &ended, raw] {
            started = true;
            while (!raw->stopRequested()) QThread::yieldCurrentThread();
            ended = true;
        }));
        QVERIFY(QTest::qWaitFor([&] { return started.load(); }, kJobLimitMilliseconds));
        runner->requestStop();
        runner.reset();
        QVERIFY(ended);
        QCoreApplication::processEvents();
        QCOMPARE(finishedCount, 0);
    }
};

QTEST_GUILESS_MAIN(JobRunnerTest)
#include "job_runner_test.moc"
