#!/usr/bin/env bash
# Keeps the bash completion in step with tolvarin-cli's own --help: the same long options, a value
# awaited after every option that takes one (and only after those), and the preset names the
# program accepts.
# Usage: check-completion.sh COMPLETION_SCRIPT TOLVARIN_CLI
set -euo pipefail
completion="$1"
cli="$2"

# shellcheck source=/dev/null
source "$completion"

complete_words() {
    COMP_WORDS=("tolvarin-cli" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tolvarin_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

help_text="$("$cli" --help)"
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

exit "$failed"
