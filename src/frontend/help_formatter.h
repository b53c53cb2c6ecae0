// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace tolvarin {

// CLI11's help with its own words ("Usage", "REQUIRED", the value types "TEXT", "INT" ...) in
// the language in use; in English they stay CLI11's. Columns are counted in characters, not in
// bytes, so that a Cyrillic word leaves the descriptions aligned. Set it on a program before its
// subcommands are added: they share their parent's.
// The heading of the options a program reads only to refuse them by name (another program's):
// the help leaves them out. (CLI11's hidden options, of no heading, go without their names in
// its errors too.)
inline constexpr char kUnlistedGroup[] = "unlisted";

class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter();

    std::string make_option(const CLI::Option* option, bool isPositional) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
    // CLI11's help, without the options of kUnlistedGroup.
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;
    // CLI11's usage line, without the subcommand's mark where every subcommand is left out of
    // the help (a program that reads them only to refuse them).
    std::string make_usage(const CLI::App* app, std::string name) const override;

private:
    std::string listedGroups(const CLI::App* app, CLI::AppFormatMode mode) const;
};

}  // namespace tolvarin
