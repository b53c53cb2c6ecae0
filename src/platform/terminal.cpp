// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal.h"

#include "platform/full_write.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace tolvarin {

// Prepares the standard streams and writes to standard output, turning failures into errno values.
bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void ignoreBrokenPipe() { ::signal(SIGPIPE, SIG_IGN); }

void openClosedStandardStreams() {
    // Going upwards matters: with 0 and 1 both closed, 0 is filled first, so the next open lands
    // on 1.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the closed one, so /dev/null lands exactly there.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0) ::close(opened);
    }
}

int flushStandardOutput() {
    errno = 0;
    // The stream's error flag persists, so an earlier failed write is reported even when this
    // flush succeeds; errno is then still 0 and EIO stands in.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    return errno != 0 ? errno : EIO;
}

int writeStandardOutput(const std::string& text) {
    if (const int flushError = flushStandardOutput(); flushError != 0) return flushError;
    errno = 0;
    if (writeFully(STDOUT_FILENO, text.data(), text.size())) return 0;
    return errno != 0 ? errno : EIO;
}

}  // namespace tolvarin
