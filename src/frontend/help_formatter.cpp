// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/help_formatter.h"

#include "language/user_language.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace tolvarin {

namespace {

// Has to equal the literal context in the QT_TRANSLATE_NOOP marks below, or the lookup in the
// constructor would not find their translations.
constexpr const char* kContext = "tolvarin::CommandLine";

// CLI11's words and what they are in Russian, the sources' language; the English translation
// gives CLI11's word back.
struct Word {
    const char* label;
    const char* text;
};

// The macro only marks a text for extraction and leaves it in Russian; the constructor does the
// translating.
constexpr Word kWords[] = {
    {"Usage", QT_TRANSLATE_NOOP("tolvarin::CommandLine", "Использование")},
    {"OPTIONS", QT_TRANSLATE_NOOP("tolvarin::CommandLine", "ПАРАМЕТРЫ")},
    {"Positionals", QT_TRANSLATE_NOOP("tolvarin::CommandLine", "Позиционные параметры")},
    {"REQUIRED", QT_TRANSLATE_NOOP("tolvarin::CommandLine", "ОБЯЗАТЕЛЬНО")},
    {"SUBCOMMAND", QT_TRANSLATE_NOOP("tolvarin::CommandLine", "ПОДКОМАНДА")},
    {"SUBCOMMANDS", QT_TRANSLATE_NOOP("tolvarin::CommandLine", "ПОДКОМАНДЫ")},
    {"Env", QT_TRANSLATE_NOOP("tolvarin::CommandLine", "Переменная")},
    {"Needs", QT_TRANSLATE_NOOP("tolvarin::CommandLine", "Требует")},
    {"Excludes", QT_TRANSLATE_NOOP("tolvarin::CommandLine", "Исключает")},
    {"TEXT", QT_TRANSLATE_NOOP("tolvarin::CommandLine", "ТЕКСТ")},
    {"INT", QT_TRANSLATE_NOOP("tolvarin::CommandLine", "ЦЕЛОЕ")},
    {"UINT", QT_TRANSLATE_NOOP("tolvarin::CommandLine", "НАТУРАЛЬНОЕ")},
    {"FLOAT", QT_TRANSLATE_NOOP("tolvarin::CommandLine", "ЧИСЛО")},
};

// Counts UTF-16 units, not the bytes of the UTF-8 text: "ТЕКСТ" is 10 bytes but 5 wide, so padding
// by bytes would shift the descriptions of Cyrillic lines to the left.
std::size_t shownWidth(const std::string& text) {
    return static_cast<std::size_t>(QString::fromStdString(text).size());
}

}  // namespace

// The words are translated once, here, and stored as labels, so the interface language has to be
// chosen before a formatter is built.
HelpFormatter::HelpFormatter() {
    for (const Word& word : kWords) label(word.label, uiText(kContext, word.text).toStdString());
}

// As CLI11 lays out an option's line, with the name's width in characters.
std::string HelpFormatter::make_option(const CLI::Option* option, bool isPositional) const {
    std::string line = "  " + make_option_name(option, isPositional) + make_option_opts(option);
    const std::size_t width = shownWidth(line);
    const std::string description = make_option_desc(option);
    const std::string indent(column_width_, ' ');
    // With a column of 30, a name part 12 wide gets 18 spaces. One exactly 30 wide already sends
    // its description to a line of its own, since nothing would separate the two; without a
    // description it just ends there.
    if (width < column_width_) {
        line.append(column_width_ - width, ' ');
    } else if (!description.empty()) {
        line += "\n" + indent;
    }
    // Each line break inside a description is followed by the indent, so continuation lines start
    // in the description column too.
    for (const char c : description) {
        line += c;
        if (c == '\n') line += indent;
    }
    return line + "\n";
}

// A type with its choices ("TEXT:{ru,en}") is no label of its own: its type part is.
std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    std::string opts = CLI::Formatter::make_option_opts(option);
    const std::string type = option->get_type_name();
    const std::size_t colon = type.find(':');
    // The base class prints a type it has no label for as it stands, after one space. The
    // comparison makes sure that this is what opts begins with; an option with a text of its own
    // in that place stays untouched.
    if (colon != std::string::npos && opts.compare(0, type.size() + 1, " " + type) == 0) {
        // Position 1 skips the leading space, and only the part before the colon is replaced: "
        // TEXT:{ru,en}" becomes " ТЕКСТ:{ru,en}", with the choices kept as they must be typed.
        opts.replace(1, colon, get_label(type.substr(0, colon)));
    }
    return opts;
}

// As CLI11 lists the headings and their options, without kUnlistedGroup's.
std::string HelpFormatter::listedGroups(const CLI::App* app, CLI::AppFormatMode mode) const {
    std::string out;
    for (const std::string& group : app->get_groups()) {
        // An empty group name is CLI11's way to hide an option from the help.
        if (group.empty() || group == kUnlistedGroup) continue;
        const std::vector<const CLI::Option*> options =
            app->get_options([app, mode, &group](const CLI::Option* option) {
                // A subcommand shown in its parent's help lists no help flag of its own.
                const bool ownHelp =
                    option == app->get_help_ptr() || option == app->get_help_all_ptr();
                return option->get_group() == group && option->nonpositional() &&
                       (mode != CLI::AppFormatMode::Sub || !ownHelp);
            });
        // Checked after the filter, so a group whose options were all filtered out leaves neither
        // a heading nor a blank line.
        if (options.empty()) continue;
        // An empty line between headings.
        if (!out.empty()) out += "\n";
        out += make_group(group, false, options);
    }
    return out;
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode mode) const {
    if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
    return make_description(app) + make_usage(app, std::move(name)) + make_positionals(app) +
           listedGroups(app, mode) + make_subcommands(app, mode) + "\n" + make_footer(app);
}

// The base class names a subcommand in the usage line even when all of them are hidden by an empty
// group. In that case the word is cut out again; with no subcommands, or at least one listed, the
// line stays as it is.
std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    std::string usage = CLI::Formatter::make_usage(app, std::move(name));
    const auto listed = [](const CLI::App* command) { return !command->get_group().empty(); };
    if (app->get_subcommands({}).empty() || !app->get_subcommands(listed).empty()) return usage;
    // The usage line holds the translated label, in the singular or plural and in brackets when a
    // subcommand is optional, so all four forms are tried.
    for (const std::string& label : {get_label("SUBCOMMAND"), get_label("SUBCOMMANDS")}) {
        for (const std::string& mark : {" [" + label + "]", " " + label}) {
            // The line break ties the match to the end of a line, which also keeps the singular
            // from matching inside the plural. Only the mark is erased and the break stays:
            // "[OPTIONS] [SUBCOMMAND]" ends as "[OPTIONS]".
            const std::size_t at = usage.rfind(mark + "\n");
            if (at != std::string::npos) return usage.erase(at, mark.size());
        }
    }
    return usage;
}

}  // namespace tolvarin
