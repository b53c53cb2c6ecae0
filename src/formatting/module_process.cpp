#include "formatting/module_process.h"

#include "platform/process.h"
#include "trap/error_trap.h"

namespace tolvarin {

namespace {

// Releases a started process's handle on every way out of the procedure.
class HandleCloser {
public:
    explicit HandleCloser(ProcessHandle* handle) : handle_(handle) {}
    ~HandleCloser() {
        if (handle_ == nullptr) return;
        try {
            CloseHandle(handle_);
        } catch (...) {
            // The handle is gone either way; a failure to release it must not escape.
        }
    }
    // Releases it now, where the release itself may still be reported.
    void closeNow() {
        ProcessHandle* handle = handle_;
        handle_ = nullptr;
        CloseHandle(handle);
    }
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;

private:
    ProcessHandle* handle_;
};

}  // namespace

void Run_Process_And_Wait(const QString& path, const QString& arguments, Prompt& prompt) {
    Q_UNUSED(arguments);
    int line = 0;
    runTrapped(prompt, kRunProcessPrefix, line, [&] {
        // posix_spawn takes no start-up record: the child gets this program's environment and
        // current folder without one.
        line = 3;
        ProcessHandle handle;
        line = 4;
        if (!CreateProcessA(path, &handle)) {
            return;  // nothing was started, so there is nothing to wait for
        }
        HandleCloser closer(&handle);
        line = 5;
        WaitForSingleObject(&handle);
        line = 6;
        closer.closeNow();
    });
}

}  // namespace tolvarin
