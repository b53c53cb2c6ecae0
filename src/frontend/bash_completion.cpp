// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/bash_completion.h"

#include "frontend/option_registry.h"

#include <map>
#include <string>
#include <vector>

namespace tolvarin::frontend {

namespace {

// The script's fixed parts: what every completion of the two programs begins with.
constexpr char kHead[] =
    R"(# bash completion for tolvarin-cli and tolvarin-mpi                  -*- shell-script -*-
# Made from the programs' option registry when Tolvarin is built. tolvarin-mpi takes the options
# of its own rows and has no commands; the same function serves both.

# The pictures a chart can be drawn into, and the folders on the way to them.
_tolvarin_cli_pictures() {
    compgen -f -X '!*.svg' -- "$1"
    compgen -f -X '!*.png' -- "$1"
    compgen -d -- "$1"
}

_tolvarin_cli() {
    local cur prev
    cur="${COMP_WORDS[COMP_CWORD]}"
    prev=""
    ((COMP_CWORD > 0)) && prev="${COMP_WORDS[COMP_CWORD - 1]}"
    # "--drive=/me" arrives as three words, "--drive", "=" and "/me".
    if [[ "$prev" == "=" ]] && ((COMP_CWORD > 1)); then
        prev="${COMP_WORDS[COMP_CWORD - 2]}"
    elif [[ "$cur" == "=" ]]; then
        prev="${COMP_WORDS[COMP_CWORD - 1]}"
        cur=""
    fi

    local mpi=0
    [[ "${COMP_WORDS[0]##*/}" == tolvarin-mpi ]] && mpi=1
)";

// The commands where a word is begun that is no option: "history", "compare", "plot" and "report"
// first, then "show" and "export" after "history"; their own arguments are files or ids.
constexpr char kCommands[] = R"(
    if [[ -n "$cur" && "$cur" != -* ]]; then
        ((mpi)) && return
        local word command=""
        for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
            case "$word" in
                history | compare | show | export) command="$word" ;;
            esac
        done
        case "$command" in
            "") mapfile -t COMPREPLY < <(compgen -W "history compare plot report" -- "$cur") ;;
            history) mapfile -t COMPREPLY < <(compgen -W "show export" -- "$cur") ;;
            *)
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                ;;
        esac
        return
    fi
)";

std::string joined(const std::vector<const char*>& words, const char* separator) {
    std::string all;
    for (const char* word : words) all += (all.empty() ? "" : separator) + std::string(word);
    return all;
}

// The option's names as a case pattern: "-o | --output".
std::string pattern(const OptionRow& row) {
    std::string names = row.names;
    std::string out;
    std::size_t start = 0;
    while (start <= names.size()) {
        const std::size_t comma = names.find(',', start);
        out += (out.empty() ? "" : " | ") + names.substr(start, comma - start);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// What the completion does after the option, as the lines of its case branch.
std::string offer(const OptionRow& row, const std::string& indent) {
    const std::string files = indent + "compopt -o filenames 2>/dev/null\n";
    switch (row.completion) {
        case Completion::None:
            return indent + "COMPREPLY=()\n";
        case Completion::Choices:
            return indent + "mapfile -t COMPREPLY < <(compgen -W \"" + joined(row.choices, " ") +
                   "\" -- \"$cur\")\n";
        case Completion::File:
            return files + indent + "mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n";
        case Completion::Folder:
            if (row.kind == ValueKind::List) {
                // A comma-separated list of folders: the folder begun after the last comma.
                return indent + "local given=\"${cur%\"${cur##*,}\"}\"\n" + indent +
                       "compopt -o nospace 2>/dev/null\n" + indent +
                       "mapfile -t COMPREPLY < <(compgen -P \"$given\" -S / -d -- "
                       "\"${cur##*,}\")\n";
            }
            return files + indent + "mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n";
        case Completion::Picture:
            return files + indent + "mapfile -t COMPREPLY < <(_tolvarin_cli_pictures \"$cur\")\n";
        case Completion::Document:
            return files + indent +
                   "mapfile -t COMPREPLY < <(compgen -f -X '!*.json' -- \"$cur\"; compgen -d -- "
                   "\"$cur\")\n";
        case Completion::WordList:
            // A comma-separated list: the words offered after the last comma.
            return indent + "local done=\"${cur%\"${cur##*,}\"}\"\n" + indent +
                   "mapfile -t COMPREPLY < <(compgen -P \"$done\" -W \"" +
                   joined(row.completionWords, " ") + "\" -- \"${cur##*,}\")\n" + indent +
                   "compopt -o nospace 2>/dev/null\n";
    }
    return indent + "COMPREPLY=()\n";
}

// The case statement over the previous word for the rows of `command`: one branch for the
// options whose values are offered alike.
std::string valueCases(OptionCommand command, const std::string& indent) {
    std::vector<std::string> order;
    std::map<std::string, std::string> patterns;
    for (const OptionRow& row : optionRegistry()) {
        if (row.command != command || !row.belongsTo(kCommandLines) || !row.takesValue()) {
            continue;
        }
        if (row.names[0] != '-') continue;  // a positional: no option before it
        const std::string action = offer(row, indent + "        ");
        if (patterns.count(action) == 0) order.push_back(action);
        std::string& names = patterns[action];
        names += (names.empty() ? "" : " | ") + pattern(row);
    }
    std::string out = indent + "case \"$prev\" in\n";
    for (const std::string& action : order) {
        for (const std::string& part :
             {indent, std::string("    "), patterns[action], std::string(")\n"), action, indent,
              std::string("        return\n"), indent, std::string("        ;;\n")}) {
            out += part;
        }
    }
    return out + indent + "esac\n";
}

// The long names of the rows of `command` that `programs` take, all of them (`all`) or those
// that only they take.
std::string longNames(OptionCommand command, Programs programs, bool onlyThese) {
    std::string out;
    for (const OptionRow& row : optionRegistry()) {
        if (row.command != command || row.names[0] != '-') continue;
        const bool taken = (row.programs & programs) == programs;
        const bool byOthers = (row.programs & kCommandLines & ~programs) != 0;
        if (!taken || (onlyThese && byOthers)) continue;
        out += (out.empty() ? "" : " ") + std::string(row.longName());
    }
    return out;
}

// The completion of a command of tolvarin-cli's own (`name`, as its first word): its options'
// values, its options, and its positional words.
std::string commandCompletion(OptionCommand command, const std::string& name,
                              const std::string& comment) {
    std::string source;
    for (const OptionRow& row : optionRegistry()) {
        if (row.command == command && row.names[0] != '-') source = offer(row, "            ");
    }
    return "\n    # " + comment +
           "\n"
           "    if ((mpi == 0 && COMP_CWORD > 1)) && [[ \"${COMP_WORDS[1]}\" == \"" +
           name + "\" ]]; then\n" + valueCases(command, "        ") +
           "        if [[ \"$cur\" == -* ]]; then\n"
           "            mapfile -t COMPREPLY < <(compgen -W \"" +
           longNames(command, kCliProgram, false) +
           "\" -- \"$cur\")\n"
           "        else\n" +
           source +
           "        fi\n"
           "        return\n"
           "    fi\n";
}

std::string plotCommand() {
    return commandCompletion(OptionCommand::Plot, "plot",
                             "tolvarin-cli plot SOURCE... -o FILE: history ids or result "
                             "documents in, a picture out.");
}

std::string reportCommand() {
    return commandCompletion(OptionCommand::Report, "report",
                             "tolvarin-cli report SOURCE... -o FILE.html: history ids or result "
                             "documents in, a page out.") +
           "\n";
}

}  // namespace

std::string bashCompletionScript() {
    const OptionCommand program = OptionCommand::Program;
    return kHead + plotCommand() + reportCommand() + valueCases(program, "    ") + kCommands +
           "\n    local options=\"" + longNames(program, kCliProgram | kMpiProgram, false) +
           "\"\n"
           "    if ((mpi)); then\n"
           "        options+=\" " +
           longNames(program, kMpiProgram, true) +
           "\"\n"
           "    else\n"
           "        options+=\" " +
           longNames(program, kCliProgram, true) +
           "\"\n"
           "    fi\n"
           "    mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
           "}\n\n"
           "complete -F _tolvarin_cli tolvarin-cli tolvarin-mpi\n";
}

}  // namespace tolvarin::frontend
