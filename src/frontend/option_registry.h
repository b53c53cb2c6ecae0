// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/settings_table.h"

#include <string_view>
#include <vector>

namespace tolvarin::frontend {

// The programs whose command line takes an option, as bits. (The run's settings are the window's
// controls besides; their rows point to the setting.)
using Programs = unsigned;
inline constexpr Programs kWindowProgram = 1u;  // tolvarin
inline constexpr Programs kCliProgram = 2u;     // tolvarin-cli
inline constexpr Programs kMpiProgram = 4u;     // tolvarin-mpi
inline constexpr Programs kCommandLines = kCliProgram | kMpiProgram;

// What an option's value is, which decides how the command line reads it.
enum class ValueKind {
    Flag,     // given or not
    Text,     // a text as typed; a choice when the row lists its choices
    Integer,  // a whole number (CLI11 reads it)
    Number,   // a floating-point number (CLI11 reads it)
    List,     // texts separated by commas
    Many,     // one text or more, each a word of its own (positional)
    Help,     // the help flag
};

// What the bash completion offers after the option.
enum class Completion {
    None,      // nothing: the value is the user's to type
    Choices,   // the row's choices
    File,      // any file
    Folder,    // a folder
    Picture,   // an .svg or .png file, and the folders on the way
    Document,  // a result document (.json), and the folders on the way
    WordList,  // a comma-separated list of the row's completion words
};

// Where an option is read: on the program's own command line, or after one of its commands.
enum class OptionCommand { Program, Plot, Report };

// Whether a profile keeps the option: every option of a run does, under its long name; the
// folders of this machine only when asked (--with-drive), so that a profile made here runs on
// the next card or host; options about the program rather than the run never.
enum class ProfileUse { Kept, WithDrive, Never };

// One option of one program (or of several that take it alike). Texts are UTF-8; help and group
// are marked for translation in `context` and shown in the language in use.
struct OptionRow {
    const char* key = "";    // the row's own name, unique in the registry
    const char* names = "";  // as CLI11 takes them: "-q,--quiet"
    ValueKind kind = ValueKind::Text;
    const char* typeName = nullptr;    // the value's name in the help ("FILE"); null: CLI11's
    std::vector<const char*> choices;  // the only texts taken; empty for any
    // What the completion offers of a list the program checks itself (Completion::WordList).
    std::vector<const char*> completionWords;
    // The value without the option, shown in the help; null when the help shows none.
    const char* defaultText = nullptr;
    const char* context = "";
    const char* help = "";
    const char* group = nullptr;  // the help's heading (in `context`); null: the program's options
    // Where the result document keeps the value ("settings.typed.size"); null where it keeps none.
    const char* documentKey = nullptr;
    Programs programs = 0;
    Completion completion = Completion::None;
    OptionCommand command = OptionCommand::Program;
    bool required = false;
    // A run setting's row (the window's control of the same value), or null.
    const SettingRow* setting = nullptr;
    ProfileUse profile = ProfileUse::Kept;

    // The long name, "--quiet" of "-q,--quiet".
    std::string_view longName() const;
    bool takesValue() const { return kind != ValueKind::Flag && kind != ValueKind::Help; }
    bool belongsTo(Programs program) const { return (programs & program) != 0; }
};

// Every option of every program, in the order of their help.
const std::vector<OptionRow>& optionRegistry();

// The row of `key`; throws std::out_of_range for a key that is no row.
const OptionRow& optionRow(std::string_view key);

}  // namespace tolvarin::frontend
