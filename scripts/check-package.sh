#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what Tolvarin installs and the Debian package made of it: installs into a scratch
# folder, validates the desktop entry, the AppStream metainfo, the man pages, the icons and the
# bash completion, builds the .deb, unpacks it into a scratch root and runs the programs from
# there. Uses the build in BUILD_DIR (default: build/ in the clone), building it when needed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"

tools=(desktop-file-utils appstream help2man man-db dpkg-dev file)
missing=()
for package in "${tools[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]} > 0)); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi

"$root/scripts/install-deps.sh"
BUILD_DIR="$build_dir" "$root/scripts/build.sh" >/dev/null

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

failed=0
fail() {
    echo "check-package: $*" >&2
    failed=1
}
step() { echo "--- $*"; }

app_id="$(sed -n 's/^TOLVARIN_APP_ID:STRING=//p' "$build_dir/CMakeCache.txt")"
window_built="$(sed -n 's/^TOLVARIN_BUILD_WINDOW:BOOL=//p' "$build_dir/CMakeCache.txt")"
mpi_built=OFF
[[ -x "$build_dir/mpi/tolvarin-mpi" ]] && mpi_built=ON

step "cmake --install into a scratch folder"
stage="$scratch/stage"
DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr >/dev/null
(cd "$stage" && find . ! -type d | sort)

step "man pages"
for page in "$stage"/usr/share/man/man1/*.1.gz; do
    # Warnings of the formatter (bad requests, characters it cannot set) fail the page.
    warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)" ||
        fail "man cannot format $page"
    [[ -z "$warnings" ]] || fail "$page: $warnings"
    LC_ALL=C.UTF-8 MANPAGER=cat man -l "$page" >/dev/null || fail "man -l $page"
done
[[ -f "$stage/usr/share/man/man1/tolvarin-cli.1.gz" ]] || fail "no man page for tolvarin-cli"
if [[ "$mpi_built" == ON ]]; then
    [[ -x "$stage/usr/bin/tolvarin-mpi" ]] || fail "tolvarin-mpi is built but not installed"
    [[ -f "$stage/usr/share/man/man1/tolvarin-mpi.1.gz" ]] || fail "no man page for tolvarin-mpi"
    zcat "$stage/usr/share/man/man1/tolvarin-mpi.1.gz" | grep -q -- 'drive\\-per\\-rank' ||
        fail "the man page of tolvarin-mpi names no --drive-per-rank"
fi

step "bash completion"
completion="$stage/usr/share/bash-completion/completions/tolvarin-cli"
bash -n "$completion" || fail "the completion script does not parse"
bash "$root/packaging/check-completion.sh" "$completion" "$stage/usr/bin/tolvarin-cli" ||
    fail "the completion does not follow tolvarin-cli --help"
if [[ "$mpi_built" == ON ]]; then
    mpi_completion="$stage/usr/share/bash-completion/completions/tolvarin-mpi"
    [[ -f "$mpi_completion" ]] || fail "no bash completion for tolvarin-mpi"
    bash "$root/packaging/check-completion.sh" "$mpi_completion" "$stage/usr/bin/tolvarin-mpi" ||
        fail "the completion does not follow tolvarin-mpi --help"
fi

if [[ "$window_built" != OFF ]]; then
    step "desktop entry and AppStream metainfo"
    desktop-file-validate "$stage/usr/share/applications/$app_id.desktop" ||
        fail "desktop-file-validate"
    appstreamcli validate --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml" ||
        fail "appstreamcli validate"

    step "icons"
    for size in 16 22 24 32 48 64 128 256; do
        icon="$stage/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
        file --brief "$icon" | grep -q "^PNG image data, $size x $size," ||
            fail "$icon: $(file --brief "$icon" 2>&1)"
    done
fi

step "cpack -G DEB"
(cd "$build_dir" && cpack -G DEB -B "$scratch/cpack" >/dev/null)
deb="$(find "$scratch/cpack" -maxdepth 1 -name '*.deb' | head -n 1)"
[[ -n "$deb" ]] || {
    echo "check-package: cpack made no .deb" >&2
    exit 1
}
dpkg-deb --info "$deb"
depends="$(dpkg-deb --field "$deb" Depends | tr ',' '\n' | awk '{ print $1 }')"
expected_depends=(libqt6core6 libqt6sql6 libqt6sql6-sqlite libasound2 libudev1 libstdc++6)
[[ "$window_built" != OFF ]] && expected_depends+=(libqt6gui6 libqt6widgets6 libqt6charts6 libqt6svg6
    qt6-qpa-plugins qt6-translations-l10n)
[[ "$mpi_built" == ON ]] && expected_depends+=(libopenmpi3 openmpi-bin)
for dependency in "${expected_depends[@]}"; do
    grep -qxF "$dependency" <<<"$depends" || fail "Depends lacks $dependency"
done

# Every dependency must be a package apt can find and install beside what is there.
apt-get install --simulate "$deb" >/dev/null || fail "apt cannot satisfy the package's Depends"

step "the programs from the unpacked package"
unpacked="$scratch/root"
dpkg -x "$deb" "$unpacked"
cli="$unpacked/usr/bin/tolvarin-cli"
"$cli" --help >/dev/null || fail "tolvarin-cli --help"
if [[ "$mpi_built" == ON ]]; then
    OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 "$unpacked/usr/bin/tolvarin-mpi" \
        --version | grep -qx "tolvarin-mpi [0-9.]*" || fail "tolvarin-mpi --version"
fi
drive="$scratch/drive"
mkdir "$drive"
run_output="$scratch/run-output"
if "$cli" --drive "$drive" --files-portion 1 --portion-count 3 --passes 2 --precise-clock \
    >"$run_output" 2>&1; then
    grep -q "Запись в лог - успешно." "$run_output" || fail "the run did not write its log"
    # The log lies beside the executable, in Windows-1251.
    log="$unpacked/usr/bin/Лог.txt"
    if [[ -f "$log" ]]; then
        iconv -f WINDOWS-1251 -t UTF-8 "$log" | grep -q '^"Усредненное время создания порциЙ: ' ||
            fail "$log does not read as Windows-1251"
    else
        fail "no $log"
    fi
else
    cat "$run_output" >&2
    fail "a small run of the unpacked tolvarin-cli failed"
fi

step "tolvarin-cli of the unpacked package run as an ordinary user"
# nobody with a scratch HOME: the executable's folder is not theirs, so the log goes to
# $XDG_DATA_HOME/tolvarin (here ~/.local/share/tolvarin) and File.tmp to ~/.cache/tolvarin.
chmod 755 "$scratch"
home="$scratch/home"
mkdir "$home"
chown nobody: "$home"
as_nobody() {
    (cd "$home" && setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
        env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@")
}
user_output="$scratch/user-output"
if as_nobody "$cli" --drive "$home" --files-portion 1 --portion-count 3 --passes 2 \
    --precise-clock >"$user_output" 2>&1; then
    head -n 1 "$user_output" | grep -qF "папка программы: $home/.local/share/tolvarin (File.tmp: $home/.cache/tolvarin)" ||
        fail "the first line does not name the folders in the home: $(head -n 1 "$user_output")"
    user_log="$home/.local/share/tolvarin/Лог.txt"
    if [[ -f "$user_log" ]]; then
        iconv -f WINDOWS-1251 -t UTF-8 "$user_log" | grep -q '^"Усредненное время создания порциЙ: ' ||
            fail "$user_log does not read as Windows-1251"
        [[ "$(stat -c %U "$user_log")" == nobody ]] || fail "$user_log is not the user's"
    else
        fail "no $user_log"
    fi
    [[ -z "$(find "$home/.cache/tolvarin" -name File.tmp)" ]] || fail "File.tmp was left behind"
else
    cat "$user_output" >&2
    fail "a small run of the unpacked tolvarin-cli as nobody failed"
fi
# On a drive whose top the user may not write, the run is refused at once and the message
# names the option that helps.
status=0
as_nobody "$cli" --drive / --files-portion 1 --portion-count 3 --passes 2 >"$user_output" 2>&1 ||
    status=$?
((status == 1)) || fail "a run on / as nobody ended with $status, not 1"
grep -q -- "--drive" "$user_output" || fail "the refusal names no option: $(cat "$user_output")"
compgen -G "/Результат*" >/dev/null && fail "a run as nobody made a folder in /"

if [[ "$window_built" != OFF ]]; then
    # The window waits for its user: still running after a moment means it came up.
    status=0
    QT_QPA_PLATFORM=offscreen timeout 3 "$unpacked/usr/bin/tolvarin" >/dev/null 2>&1 ||
        status=$?
    ((status == 124)) || fail "the unpacked window program stopped at once (status $status)"
fi

if ((failed)); then
    echo "check-package: FAILED" >&2
    exit 1
fi
echo "check-package: all passed"
