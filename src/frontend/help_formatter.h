// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace tolvarin {

// CLI11's help with its own words ("Usage", "REQUIRED", the value types "TEXT", "INT" ...) in
// the language in use; in English they stay CLI11's. Columns are counted in characters, not in
// bytes, so that a Cyrillic word leaves the descriptions aligned. Set it on a program before its
// subcommands are added: they share their parent's.
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter();

    std::string make_option(const CLI::Option* option, bool isPositional) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
};

}  // namespace tolvarin
