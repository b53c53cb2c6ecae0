// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/stop_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <utility>

namespace tolvarin {

namespace {

std::atomic<bool> stopRaised{false};
std::atomic<int> firstSignal{0};
std::atomic<bool> firstFromParent{false};
// Set by the main thread, called by the signal thread; never destroyed, since the detached
// signal thread may look at it until the process is gone.
struct StopWatcher {
    std::mutex lock;
    std::function<void(int)> watch;
};
StopWatcher& unansweredStopWatcher() {
    static auto* const watcher = new StopWatcher;
    return *watcher;
}
std::function<void(int)> currentStopWatcher() {
    StopWatcher& watcher = unansweredStopWatcher();
    const std::lock_guard<std::mutex> hold(watcher.lock);
    return watcher.watch;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

[[noreturn]] void takeSignals(sigset_t signals) {
    for (;;) {
        siginfo_t info{};
        int number = 0;
        const std::function<void(int)> watch =
            firstSignal.load() != 0 ? currentStopWatcher() : std::function<void(int)>();
        if (watch) {
            const timespec look{0, 50'000'000};
            number = sigtimedwait(&signals, &info, &look);
            if (number < 0) {
                watch(firstSignal.load());
                continue;
            }
        } else {
            number = sigwaitinfo(&signals, &info);
            if (number < 0) continue;
        }
        if (firstSignal.load() == 0) firstFromParent.store(info.si_pid == getppid());
        int none = 0;
        // The user insists: whatever the clean-up still had to do is left undone.
        if (!firstSignal.compare_exchange_strong(none, number)) _exit(128 + number);
        stopRaised.store(true);
    }
}

}  // namespace

void watchStopSignals() {
    static std::once_flag started;
    std::call_once(started, [] {
        sigset_t signals;
        sigemptyset(&signals);
        int watched = 0;
        for (const int number : kStopSignals) {
            struct sigaction current {};
            // A blocked signal stays pending even when ignored, and sigwait would take it.
            if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
                continue;
            }
            sigaddset(&signals, number);
            ++watched;
        }
        if (watched == 0 || pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
        std::thread(takeSignals, signals).detach();
    });
}

const std::atomic<bool>& stopSignalFlag() { return stopRaised; }

int firstStopSignal() { return firstSignal.load(); }

bool stopSignalFromParent() { return firstFromParent.load(); }

void watchUnansweredStop(std::function<void(int signal)> watcher) {
    StopWatcher& current = unansweredStopWatcher();
    const std::lock_guard<std::mutex> hold(current.lock);
    current.watch = std::move(watcher);
}

}  // namespace tolvarin
