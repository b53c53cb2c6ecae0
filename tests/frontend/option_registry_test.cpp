// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/option_registry.h"
#include "frontend/help_formatter.h"
#include "frontend/option_values.h"

#include "engine/settings_table.h"
#include "language/user_language.h"

#include <gtest/gtest.h>
#include <CLI/CLI.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tolvarin::frontend {
namespace {

// Checks the table of command line options and the parser built from it. The first tests walk the
// table itself: keys and names that do not clash, agreement with the settings table, and an
// English text for each help. The later ones have `addRegistryOptions` fill a CLI11 application
// from the rows, then look at its help, parse an argument list and read the results by row key out
// of `OptionValues`. The language is shared by the whole process, so the test that changes it puts
// Russian back.
struct ProgramCommand {
    const char* name;
    Programs program;
    OptionCommand command;
};

// A name must be unique within one entry, not across them. The help test below picks entries 0 and
// 2 by position, so a new entry belongs at the end.
const ProgramCommand kEveryCommandLine[] = {
    {"tolvarin-cli", kCliProgram, OptionCommand::Program},
    {"tolvarin-cli plot", kCliProgram, OptionCommand::Plot},
    {"tolvarin-mpi", kMpiProgram, OptionCommand::Program},
    {"tolvarin", kWindowProgram, OptionCommand::Program},
    {"tolvarin-cli report", kCliProgram, OptionCommand::Report},
};

// Splits the comma-separated names of a row: "-o,--output" gives "-o" and "--output".
std::vector<std::string> namesOf(const OptionRow& row) {
    std::vector<std::string> names;
    std::string all = row.names;
    std::size_t start = 0;
    // With `<=`, a trailing comma still gives an empty last name, and `substr` accepts a start
    // equal to the size. An empty string gives one empty name.
    while (start <= all.size()) {
        const std::size_t comma = all.find(',', start);
        // After the last comma `find` gives `npos`, and the huge length that results makes
        // `substr` take all that is left.
        names.push_back(all.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return names;
}

TEST(OptionRegistry, KeysAreUniqueAndEveryNameIsReadOnceByEachCommandLine) {
    std::set<std::string> keys;
    for (const OptionRow& row : optionRegistry()) {
        EXPECT_TRUE(keys.insert(row.key).second) << "key " << row.key << " twice";
        // `programs` is a set of bits, one or more programs to a row; zero would put the row on no
        // command line at all.
        EXPECT_NE(row.programs, 0u) << row.key << " belongs to no program";
    }
    for (const ProgramCommand& line : kEveryCommandLine) {
        // A fresh set for each command line, since two programs may well read the same name.
        std::set<std::string> names;
        for (const OptionRow& row : optionRegistry()) {
            if (!row.belongsTo(line.program) || row.command != line.command) continue;
            for (const std::string& name : namesOf(row)) {
                EXPECT_TRUE(names.insert(name).second)
                    << line.name << " reads " << name << " twice";
            }
        }
    }
}

TEST(OptionRegistry, EverySettingIsARowOfTheCommandLinesUnderItsDocumentKey) {
    for (const SettingRow& setting : settingsTable()) {
        const OptionRow& row = optionRow(setting.documentKey);
        // Compares addresses: the row must point at the very entry of the settings table, not at
        // an equal copy. The names below are compared as text.
        EXPECT_EQ(row.setting, &setting);
        EXPECT_STREQ(row.names, setting.option);
        EXPECT_STREQ(row.documentKey, setting.documentKey);
        EXPECT_TRUE(row.belongsTo(kCliProgram) && row.belongsTo(kMpiProgram)) << row.key;
        EXPECT_EQ(row.kind == ValueKind::Flag, setting.isCheckBox()) << row.key;
    }
}

TEST(OptionRegistry, EveryHelpTextHasItsEnglish) {
    ASSERT_TRUE(useLanguage(Language::English));
    for (const OptionRow& row : optionRegistry()) {
        if (row.help[0] == '\0') continue;
        // A text without a translation comes back unchanged, so equality with the source means
        // that the English is missing.
        EXPECT_NE(uiText(row.context, row.help), QString::fromUtf8(row.help))
            << row.key << " has no English help";
        if (row.group != nullptr) {
            EXPECT_NE(uiText(row.context, row.group), QString::fromUtf8(row.group))
                << row.key << "'s group has no English";
        }
    }
    // The checks in the loop are `EXPECT`s, which do not leave the test, so this line is reached
    // even after a failure.
    useLanguage(Language::Russian);
}

// A command line built from the rows: tolvarin-mpi reads tolvarin-cli's options that it does
// not take, so that it can refuse them by name, and leaves them out of its help.
TEST(OptionValues, AProgramReadsTheOtherCommandLinesOptionsOutOfItsHelp) {
    for (const ProgramCommand& line : {kEveryCommandLine[0], kEveryCommandLine[2]}) {
        CLI::App app{line.name};
        // The programs' own help, which leaves out the options of another program.
        app.formatter(std::make_shared<HelpFormatter>());
        OptionValues values;
        addRegistryOptions(app, line.program, OptionCommand::Program, values);
        const std::string help = app.help();
        for (const OptionRow& row : optionRegistry()) {
            // Rows that only the window program has, and rows of the plot and report commands, are
            // not added here and are passed over.
            if (row.command != OptionCommand::Program || !row.belongsTo(kCommandLines)) continue;
            const std::string name(row.longName());
            // The blank or line break after the name keeps "--output" from being found inside
            // "--output-format".
            const bool listed = help.find(name + " ") != std::string::npos ||
                                help.find(name + "\n") != std::string::npos;
            EXPECT_EQ(listed, row.belongsTo(line.program)) << line.name << ": " << name;
        }
    }
}

TEST(OptionValues, GivesTheValuesAndDefaultsAndTheOptionsOfAnotherProgram) {
    CLI::App app{"tolvarin-mpi"};
    OptionValues values;
    addRegistryOptions(app, kMpiProgram, OptionCommand::Program, values);
    std::vector<std::string> args = {
        "tolvarin-mpi",   "--size",           "4096",  "--threads", "3", "--time-limit", "2.5",
        "--folder-const", "--drive-per-rank", "/a,/b", "--latency"};
    std::vector<char*> argv;
    argv.reserve(args.size());
    // The pointers lead into the strings of `args`, which must neither grow nor go away before the
    // parse is over.
    for (std::string& arg : args) argv.push_back(arg.data());
    app.parse(static_cast<int>(argv.size()), argv.data());

    EXPECT_EQ(values.text("size"), "4096");
    // Not among the arguments, so the value comes from the row.
    EXPECT_EQ(values.text("combination"), "10100101");  // its default
    EXPECT_TRUE(values.given("folder_const"));
    EXPECT_FALSE(values.given("folder_erase"));
    EXPECT_EQ(values.integer("threads"), 3);
    EXPECT_DOUBLE_EQ(values.number("time-limit"), 2.5);
    // One argument with a comma becomes two list entries.
    EXPECT_EQ(values.list("drive-per-rank"), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(values.text("output-format"), "text");
    std::vector<std::string> outside;
    for (const OptionRow* row : values.givenOutside(kMpiProgram)) outside.push_back(row->key);
    // The workloads are tolvarin-mpi's too; --latency is tolvarin-cli's alone.
    EXPECT_EQ(outside, (std::vector<std::string>{"latency"}));
}

TEST(OptionValues, RefusesAChoiceOutsideTheRowsChoices) {
    CLI::App app{"tolvarin-cli"};
    OptionValues values;
    addRegistryOptions(app, kCliProgram, OptionCommand::Program, values);
    std::vector<std::string> args = {"tolvarin-cli", "--sync", "sometimes"};
    std::vector<char*> argv;
    argv.reserve(args.size());
    for (std::string& arg : args) argv.push_back(arg.data());
    // The refusal comes from the parse itself, before any value is read back.
    EXPECT_THROW(app.parse(static_cast<int>(argv.size()), argv.data()), CLI::ValidationError);
}

}  // namespace
}  // namespace tolvarin::frontend
