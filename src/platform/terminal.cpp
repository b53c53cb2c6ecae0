#include "platform/terminal.h"

#include <signal.h>
#include <unistd.h>

namespace tolvarin {

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void ignoreBrokenPipe() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace tolvarin
