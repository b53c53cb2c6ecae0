// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace tolvarin {

// What happens when the process is told to end (SIGTERM, SIGINT, SIGHUP): the files and then
// the folders named here are removed, and `action` runs with the signal's number. `action` must
// end the process and may call only what is safe in a signal handler (or what is made for it,
// as an abort of a parallel job). Called once, before the work starts; the lists are copied.
void onTerminationSignal(std::vector<std::string> filesToRemove,
                         std::vector<std::string> foldersToRemove, void (*action)(int signal));

}  // namespace tolvarin
