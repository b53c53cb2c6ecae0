#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Keeps the bash completion in step with a program's own --help (tolvarin-cli or tolvarin-mpi):
# the same long options, a value awaited after every option that takes one (and only after those),
# and the preset names the program accepts; the subcommands the help names (none for
# tolvarin-mpi), and for tolvarin-cli the options of `tolvarin-cli plot` and `tolvarin-cli report`.
# Usage: check-completion.sh COMPLETION_SCRIPT PROGRAM
set -euo pipefail
completion="$1"
cli="$2"
program="$(basename "$cli")"

# shellcheck source=/dev/null
source "$completion"

complete_words() {
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tolvarin_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

# The English help, as the man pages are made from: its value types are CLI11's words.
help_text="$("$cli" --language en --help)"
option_lines="$(grep -E '^ +(-[a-zA-Z],)?--[a-z]' <<<"$help_text")"
help_options="$(grep -oE -- '--[a-z][a-z-]*' <<<"$option_lines" | awk '!seen[$0]++' | sort)"
# An option that takes a value shows its type (TEXT, INT, ...) after the name.
valued_options="$(sed -nE 's/^ +(-[a-zA-Z],)?(--[a-z][a-z-]*) [A-Z]+.*/\2/p' <<<"$option_lines" |
    sort)"

failed=0
fail() {
    echo "check-completion: $*" >&2
    failed=1
}

offered="$(complete_words "")"
if [[ "$offered" != "$help_options" ]]; then
    fail "offered options differ from --help:"$'\n'"$(diff <(echo "$help_options") \
        <(echo "$offered") || true)"
fi

while read -r option; do
    after="$(complete_words "$option" "--")"
    if grep -qx -- "$option" <<<"$valued_options"; then
        [[ -z "$after" ]] || fail "$option takes a value, yet options are offered after it"
    else
        [[ "$after" == "$offered" ]] ||
            fail "$option is a flag, yet the options are not offered after it"
    fi
done <<<"$help_options"

help_presets="$(grep -E -- '--preset' <<<"$option_lines" | sed -nE 's/.*\{([^}]*)\}.*/\1/p' |
    tr ',' '\n' | sort)"
offered_presets="$(complete_words --preset "")"
[[ -n "$help_presets" && "$offered_presets" == "$help_presets" ]] ||
    fail "--preset offers '$(paste -sd' ' <<<"$offered_presets")'," \
        "--help lists '$(paste -sd' ' <<<"$help_presets")'"

# The subcommands: those of the help's list, and plot, which the help's footer names. tolvarin-mpi
# lists none (it runs only) and points to tolvarin-cli's plot: nothing is offered there.
help_commands="$(sed -nE 's/^ +(history|compare) +.*/\1/p' <<<"$help_text" | sort)"
# plot is the program's own command only where the help names it after the program's name.
expected_commands="$help_commands"
has_plot=0
if grep -q "^Прошлые запуски: $program plot\|^Past runs: $program plot" <<<"$help_text"; then
    has_plot=1
    expected_commands="$(printf '%s\n' "$help_commands" plot | sed '/^$/d' | sort)"
    if grep -q "^Отчёт: $program report\|^Report: $program report" <<<"$help_text"; then
        expected_commands="$(printf '%s\n' "$expected_commands" report | sort)"
    fi
    [[ "$(grep -cx -e history -e compare <<<"$help_commands")" == 2 ]] ||
        fail "--help lists no history and compare subcommands"
fi
offered_commands="$(complete_words h; complete_words c; complete_words p; complete_words r)"
[[ "$(sed '/^$/d' <<<"$offered_commands" | sort)" == "$expected_commands" ]] ||
    fail "the commands offered are '$(paste -sd' ' <<<"$offered_commands")'," \
        "--help lists '$(paste -sd' ' <<<"$expected_commands")'"
history_offers="$(complete_words history s; complete_words history e)"
if grep -qx history <<<"$help_commands"; then
    [[ "$(complete_words history s)" == "show" && "$(complete_words history e)" == "export" ]] ||
        fail "history's own commands show and export are not offered after it"
else
    [[ -z "$(sed '/^$/d' <<<"$history_offers")" ]] ||
        fail "show and export are offered, yet --help lists no history"
fi
((has_plot)) || exit "$failed"

# tolvarin-cli plot and report: each its own options after its word.
for command in plot report; do
    command_help="$("$cli" "$command" --help)"
    command_lines="$(grep -E '^ +(-[a-zA-Z],)?--[a-z]' <<<"$command_help")"
    command_options="$(grep -oE -- '--[a-z][a-z-]*' <<<"$command_lines" | awk '!seen[$0]++' |
        sort)"
    command_offered="$(complete_words "$command" "--")"
    [[ "$command_offered" == "$command_options" ]] ||
        fail "$command offers options other than its --help:"$'\n'"$(diff \
            <(echo "$command_options") <(echo "$command_offered") || true)"
done

exit "$failed"
