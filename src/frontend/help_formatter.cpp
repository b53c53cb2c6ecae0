// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/help_formatter.h"

#include "language/user_language.h"

#include <QString>

namespace tolvarin {

namespace {

constexpr const char* kContext = "tolvarin::CommandLine";

// CLI11's words and what they are in Russian, the sources' language; the English translation
// gives CLI11's word back.
struct Word {
    const char* label;
    const char* text;
};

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

std::size_t shownWidth(const std::string& text) {
    return static_cast<std::size_t>(QString::fromStdString(text).size());
}

}  // namespace

HelpFormatter::HelpFormatter() {
    for (const Word& word : kWords) label(word.label, uiText(kContext, word.text).toStdString());
}

// As CLI11 lays out an option's line, with the name's width in characters.
std::string HelpFormatter::make_option(const CLI::Option* option, bool isPositional) const {
    std::string line = "  " + make_option_name(option, isPositional) + make_option_opts(option);
    const std::size_t width = shownWidth(line);
    const std::string description = make_option_desc(option);
    const std::string indent(column_width_, ' ');
    if (width < column_width_) {
        line.append(column_width_ - width, ' ');
    } else if (!description.empty()) {
        line += "\n" + indent;
    }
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
    if (colon != std::string::npos && opts.compare(0, type.size() + 1, " " + type) == 0) {
        opts.replace(1, colon, get_label(type.substr(0, colon)));
    }
    return opts;
}

}  // namespace tolvarin
