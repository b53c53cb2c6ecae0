// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tolvarin::frontend {

// The bash completion of tolvarin-cli and tolvarin-mpi, made from the option registry: every
// option each program takes, what is offered after it, the commands and the plot command's own
// options. One function serves both programs; it tells them apart by the program's name.
std::string bashCompletionScript();

}  // namespace tolvarin::frontend
