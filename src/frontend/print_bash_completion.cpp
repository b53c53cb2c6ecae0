// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the bash completion made from the option registry to standard output; the build runs
// it to make the completion it installs.
#include "frontend/bash_completion.h"

#include <cstdio>

int main() {
    const std::string script = tolvarin::frontend::bashCompletionScript();
    const bool written = std::fwrite(script.data(), 1, script.size(), stdout) == script.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
