// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frontend/option_registry.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tolvarin::frontend {

// What one program's command line said of the registry's options, by row key; the options are
// made from the rows by addRegistryOptions and filled as CLI11 parses.
class OptionValues {
public:
    // Whether the option was given (a flag: whether it was set; "--beep=false" is not).
    bool given(std::string_view key) const;
    // The text given, or the row's default text when none was.
    const std::string& text(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    double number(std::string_view key) const;
    const std::vector<std::string>& list(std::string_view key) const;
    // Whether the option stands on the command line at all ("--beep=false" does), and its texts
    // there as typed (a list's items one by one): what a profile keeps of it.
    bool onCommandLine(std::string_view key) const;
    std::vector<std::string> typed(std::string_view key) const;

    // The rows that `program` does not take but that were given; they are read, so that a
    // command line naming one is refused by name rather than as an unknown option.
    std::vector<const OptionRow*> givenOutside(Programs program) const;

private:
    friend void addRegistryOptions(CLI::App& app, Programs program, OptionCommand command,
                                   OptionValues& values);

    struct Value {
        const OptionRow* row = nullptr;
        CLI::Option* option = nullptr;
        bool flag = false;
        std::string text;
        std::int64_t integer = 0;
        double number = 0;
        std::vector<std::string> list;
    };
    const Value& value(std::string_view key) const;

    std::map<std::string, Value, std::less<>> values_;
};

// Adds to `app` an option for every row of `command` that a command line takes: the rows of
// `program` in the help, in the registry's order and groups, with their checks and defaults;
// the other command line's rows read too, under kUnlistedGroup, which HelpFormatter leaves out of
// the help, and left to the program to refuse by name.
void addRegistryOptions(CLI::App& app, Programs program, OptionCommand command,
                        OptionValues& values);

}  // namespace tolvarin::frontend
