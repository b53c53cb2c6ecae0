// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tolvarin {

namespace {

// Children nobody waits for. Each gets a small thread that reaps it when it ends, so none is
// left as a zombie and no SIGCHLD handler is needed (which would steal the exit status from
// the waits here and from QProcess). Should no thread be available, the pid is kept and
// reaped by a later call instead.
std::mutex pendingMutex;
std::vector<pid_t> pendingChildren;

void reapPending() {
    std::lock_guard<std::mutex> lock(pendingMutex);
    for (auto it = pendingChildren.begin(); it != pendingChildren.end();) {
        const pid_t done = waitpid(*it, nullptr, WNOHANG);
        if (done == *it || (done < 0 && errno == ECHILD)) {
            it = pendingChildren.erase(it);
        } else {
            ++it;
        }
    }
}

void reapWhenEnded(pid_t pid) noexcept {
    try {
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        try {
            std::lock_guard<std::mutex> lock(pendingMutex);
            pendingChildren.push_back(pid);
        } catch (...) {
            // Out of threads and memory: the child stays a zombie until this program ends.
        }
    }
}

// The child starts with no signal blocked and SIGPIPE at its default, whatever thread and
// signal settings this program has.
class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

}  // namespace

std::optional<ChildProcess> ChildProcess::start(const QString& path, const QStringList& arguments) {
    reapPending();
    std::vector<std::string> words;
    words.reserve(static_cast<std::size_t>(arguments.size()) + 1);
    words.push_back(path.toUtf8().toStdString());
    for (const QString& argument : arguments) words.push_back(argument.toUtf8().toStdString());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    SpawnAttributes attributes;
    pid_t pid = -1;
    if (posix_spawn(&pid, words.front().c_str(), nullptr, attributes.get(), argv.data(), environ) !=
        0) {
        return std::nullopt;
    }
    return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        release();
        pid_ = other.pid_;
        other.pid_ = -1;
    }
    return *this;
}

ChildProcess::~ChildProcess() { release(); }

std::optional<int> ChildProcess::wait() {
    if (pid_ <= 0) return std::nullopt;
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid_, &status, 0);
    } while (done < 0 && errno == EINTR);
    pid_ = -1;  // also after ECHILD: there is nothing left to wait for
    if (done < 0 || !WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

void ChildProcess::release() noexcept {
    if (pid_ > 0) reapWhenEnded(pid_);
    pid_ = -1;
}

}  // namespace tolvarin
