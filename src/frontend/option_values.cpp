// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/option_values.h"

#include "frontend/help_formatter.h"
#include "language/user_language.h"

#include <CLI/CLI.hpp>

#include <stdexcept>

namespace tolvarin::frontend {

namespace {

// Makes CLI11 options from the registry's rows and answers by row key what the parse found.
// addRegistryOptions keeps one map entry per row it reads and binds CLI11 to that entry's fields,
// so parsing writes straight into the OptionValues, which must outlive the parse. The entries also
// point to the App's options, so the App must live as long as the getters that count or list what
// was typed are used. Before a parse the getters see only defaults.
std::string translated(const char* context, const char* text) {
    return uiText(context, text).toStdString();
}

// Each command line also reads the rows of the other: for kCliProgram (2) a row with programs = 4
// passes, since 4 & 6 is not zero. Only the window is held to its own rows.
bool readBy(const OptionRow& row, Programs program, OptionCommand command) {
    if (row.command != command) return false;
    // The window program's command line reads its own options only; the rest are Qt's.
    if (program == kWindowProgram) return row.belongsTo(kWindowProgram);
    return row.belongsTo(kCommandLines);
}

}  // namespace

const OptionValues::Value& OptionValues::value(std::string_view key) const {
    const auto found = values_.find(key);
    // A row of another OptionCommand has no entry either, so a wrong key throws instead of passing
    // for an option not given.
    if (found == values_.end()) {
        throw std::out_of_range("option " + std::string(key) + " is not read here");
    }
    return found->second;
}

bool OptionValues::given(std::string_view key) const {
    const Value& v = value(key);
    // A flag given as "--beep=false" is given, and off.
    if (v.row->kind == ValueKind::Flag) return v.flag;
    return v.option != nullptr && v.option->count() > 0;
}

const std::string& OptionValues::text(std::string_view key) const { return value(key).text; }

std::int64_t OptionValues::integer(std::string_view key) const { return value(key).integer; }

double OptionValues::number(std::string_view key) const { return value(key).number; }

const std::vector<std::string>& OptionValues::list(std::string_view key) const {
    return value(key).list;
}

bool OptionValues::onCommandLine(std::string_view key) const {
    const Value& v = value(key);
    return v.option != nullptr && v.option->count() > 0;
}

std::vector<std::string> OptionValues::typed(std::string_view key) const {
    const Value& v = value(key);
    if (v.option == nullptr) return {};
    return v.option->results();
}

std::vector<const OptionRow*> OptionValues::givenOutside(Programs program) const {
    std::vector<const OptionRow*> rows;
    for (const OptionRow& row : optionRegistry()) {
        // Looked up directly, because value() would throw for the rows this command line never
        // read.
        const auto found = values_.find(row.key);
        if (found == values_.end() || row.belongsTo(program)) continue;
        if (given(row.key)) rows.push_back(&row);
    }
    return rows;
}

void addRegistryOptions(CLI::App& app, Programs program, OptionCommand command,
                        OptionValues& values) {
    for (const OptionRow& row : optionRegistry()) {
        if (!readBy(row, program, command)) continue;
        // std::map never moves its nodes, so the references CLI11 gets below stay valid as later
        // rows are added.
        OptionValues::Value& value = values.values_[row.key];
        value.row = &row;
        const std::string help = translated(row.context, row.help);
        CLI::Option* option = nullptr;
        switch (row.kind) {
            case ValueKind::Help:
                option = app.set_help_flag(row.names, help);
                break;
            case ValueKind::Flag:
                option = app.add_flag(row.names, value.flag, help);
                break;
            case ValueKind::Text:
                // The default goes in first: capture_default_str copies the variable's present
                // value into the help.
                if (row.defaultText != nullptr) value.text = row.defaultText;
                option = app.add_option(row.names, value.text, help);
                if (row.defaultText != nullptr) option->capture_default_str();
                break;
            case ValueKind::Integer:
                option = app.add_option(row.names, value.integer, help);
                break;
            case ValueKind::Number:
                option = app.add_option(row.names, value.number, help);
                break;
            case ValueKind::List:
                // "a,b" becomes two items here; for Many, below, a comma stays part of its word.
                option = app.add_option(row.names, value.list, help)->delimiter(',');
                break;
            case ValueKind::Many:
                option = app.add_option(row.names, value.list, help);
                break;
        }
        value.option = option;
        if (row.typeName != nullptr) option->type_name(row.typeName);
        if (!row.choices.empty()) {
            option->check(
                CLI::IsMember(std::vector<std::string>(row.choices.begin(), row.choices.end())));
        }
        if (row.required) option->required();
        // A row of this program without a group keeps CLI11's own.
        if (!row.belongsTo(program)) {
            option->group(kUnlistedGroup);
        } else if (row.group != nullptr) {
            option->group(translated(row.context, row.group));
        }
    }
}

}  // namespace tolvarin::frontend
