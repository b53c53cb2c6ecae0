#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "trap/vb_error.h"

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

void reapWhenEnded(pid_t pid) {
    try {
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        std::lock_guard<std::mutex> lock(pendingMutex);
        pendingChildren.push_back(pid);
    }
}

// Blank-separated words; double quotes group blanks into a word and are dropped themselves.
std::vector<std::string> splitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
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

void startWithoutWaiting(const QString& commandLine) {
    reapPending();
    std::vector<std::string> words = splitCommandLine(commandLine.toUtf8().toStdString());
    if (words.empty()) throw VbError(kErrInvalidCall);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnAttributes attributes;
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, attributes.get(), argv.data(), environ) != 0) {
        throw VbError(kErrFileNotFound);
    }
    reapWhenEnded(pid);
}

ProcessHandle::~ProcessHandle() { CloseHandle(this); }

bool CreateProcessA(const QString& path, ProcessHandle* handle) {
    if (handle == nullptr) return false;
    CloseHandle(handle);
    std::string program = path.toUtf8().toStdString();
    char* argv[] = {program.data(), nullptr};
    SpawnAttributes attributes;
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, attributes.get(), argv, environ) != 0) {
        return false;
    }
    handle->pid = pid;
    handle->ended = false;
    return true;
}

void WaitForSingleObject(ProcessHandle* handle) {
    if (handle == nullptr || handle->pid <= 0 || handle->ended) return;
    int status = 0;
    pid_t done;
    do {
        done = waitpid(handle->pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    handle->ended = true;  // also after ECHILD: there is nothing left to wait for
}

void CloseHandle(ProcessHandle* handle) {
    if (handle == nullptr) return;
    if (handle->pid > 0 && !handle->ended) reapWhenEnded(handle->pid);
    handle->pid = -1;
    handle->ended = false;
}

}  // namespace tolvarin
