// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace tolvarin {

// What a usage error that CLI11 found while `app` parsed says, in the language in use and
// naming the option or argument concerned and its value. CLI11's own messages are English; they
// name the option only in their text, so the option is found among `app`'s by its name there and
// the rest is read from what `app` was given. A validator of the program's own says its own text,
// which is kept.
std::string usageErrorText(const CLI::ParseError& error, const CLI::App& app);

}  // namespace tolvarin
