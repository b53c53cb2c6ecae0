#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what Tolvarin installs and the Debian packages made of it: installs into a scratch
# folder, validates the desktop entry, the AppStream metainfo, the man pages, the documentation,
# the icons and the bash completion, builds the .deb files (tolvarin, and tolvarin-mpi when the
# build has it), checks their dependencies, hardening and lintian's verdict, unpacks them into a
# scratch root and runs the programs from there. Uses the build in BUILD_DIR (default: build/ in
# the clone), building it when needed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"

tools=(desktop-file-utils appstream help2man man-db dpkg-dev file binutils lintian)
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
# Each page tells the variables it reads, the files it keeps and what its exit status means.
for page in "$stage"/usr/share/man/man1/*.1.gz; do
    roff="$(zcat "$page")"
    for section in "EXIT STATUS" ENVIRONMENT FILES; do
        grep -qE "^\.SH \"?$section\"?\$" <<<"$roff" || fail "$page has no $section section"
    done
    for name in TOLVARIN_LANGUAGE XDG_DATA_HOME XDG_CACHE_HOME history.sqlite Лог.txt File.tmp \
        File.20GB; do
        grep -qF "$name" <<<"$roff" || fail "$page names no $name"
    done
done
for page in tolvarin-cli tolvarin; do
    [[ -f "$stage/usr/share/man/man1/$page.1.gz" ]] || continue
    zcat "$stage/usr/share/man/man1/$page.1.gz" | grep -qF XDG_CONFIG_HOME ||
        fail "the man page of $page names no XDG_CONFIG_HOME, where the window keeps its settings"
done
cli_exits="$(zcat "$stage/usr/share/man/man1/tolvarin-cli.1.gz" |
    sed -n '/^\.SH "EXIT STATUS"/,/^\.SH/{/^\.B [0-9]/p}' | awk '{ print $2 }' | paste -sd ' ')"
[[ "$cli_exits" == "0 1 2 3 4 5 129," ]] ||
    fail "the exit statuses of tolvarin-cli's page are $cli_exits, not 0 to 5 and the signals'"

step "documentation"
doc="$stage/usr/share/doc/tolvarin"
for file in copyright changelog.Debian.gz README.md.gz csv-columns.md.gz; do
    [[ -f "$doc/$file" ]] || fail "no $doc/$file"
done
for schema in "$root"/schemas/*.json; do
    zcmp -s "$doc/schemas/$(basename "$schema").gz" "$schema" ||
        fail "$doc/schemas holds no copy of $(basename "$schema")"
done
if [[ "$mpi_built" == ON ]]; then
    for file in copyright changelog.Debian.gz; do
        [[ -f "$stage/usr/share/doc/tolvarin-mpi/$file" ]] || fail "no tolvarin-mpi $file"
    done
fi

step "shipped profiles"
for profile in "$root"/packaging/profiles/*.ini; do
    shipped="$stage/usr/share/tolvarin/profiles/$(basename "$profile")"
    [[ -f "$shipped" ]] || fail "no shipped profile $(basename "$profile")"
    "$stage/usr/bin/tolvarin-cli" --profile "$shipped" --save-profile "$scratch/profile-check.ini" \
        --drive /tmp >/dev/null 2>&1 || fail "tolvarin-cli does not take $(basename "$profile")"
done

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
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")-1"
arch="$(dpkg --print-architecture)"
deb="$scratch/cpack/tolvarin_${version}_$arch.deb"
mpi_deb="$scratch/cpack/tolvarin-mpi_${version}_$arch.deb"
debs=("$deb")
[[ "$mpi_built" == ON ]] && debs+=("$mpi_deb")
for package in "${debs[@]}"; do
    [[ -f "$package" ]] || {
        echo "check-package: cpack made no $(basename "$package"): $(ls "$scratch/cpack")" >&2
        exit 1
    }
done
[[ "$(find "$scratch/cpack" -maxdepth 1 -name '*.deb' | wc -l)" == "${#debs[@]}" ]] ||
    fail "cpack made other packages too: $(ls "$scratch/cpack")"
for package in "${debs[@]}"; do dpkg-deb --info "$package"; done

# The names, without versions, of the packages a .deb depends on.
depends_of() { dpkg-deb --field "$1" Depends | tr ',' '\n' | awk '{ print $1 }'; }
# Fails when the .deb $1 does not depend on each of the packages after it.
expect_depends() {
    local package="$1" depends dependency
    shift
    depends="$(depends_of "$package")"
    for dependency in "$@"; do
        grep -qxF "$dependency" <<<"$depends" || fail "$(basename "$package"): Depends lacks $dependency"
    done
}
main_depends=(libqt6core6 libqt6sql6 libqt6sql6-sqlite libasound2 libudev1 libstdc++6)
[[ "$window_built" != OFF ]] && main_depends+=(libqt6gui6 libqt6widgets6 libqt6charts6 libqt6svg6
    qt6-qpa-plugins qt6-translations-l10n)
expect_depends "$deb" "${main_depends[@]}"
# The window and tolvarin-cli must not bring Open MPI's dozens of packages along.
mpi_in_main="$(depends_of "$deb" | grep -iE 'mpi|pmix|hwloc|libfabric|ucx' || true)"
[[ -z "$mpi_in_main" ]] || fail "the package tolvarin depends on $(paste -sd ' ' <<<"$mpi_in_main")"
dpkg-deb --contents "$deb" | grep -q 'usr/bin/tolvarin-mpi$' && fail "tolvarin holds tolvarin-mpi"
if [[ "$mpi_built" == ON ]]; then
    expect_depends "$mpi_deb" tolvarin libopenmpi3 openmpi-bin libqt6core6 libqt6sql6-sqlite
    [[ "$(dpkg-deb --field "$mpi_deb" Depends)" == *"tolvarin (= $version)"* ]] ||
        fail "tolvarin-mpi does not depend on tolvarin of its own version"
fi

# Every dependency must be a package apt can find and install beside what is there.
apt-get install --simulate "${debs[@]}" >/dev/null || fail "apt cannot satisfy the packages' Depends"

step "lintian --pedantic"
# Every tag fails, the informational and pedantic ones too; the overrides the packages carry say
# why their tags do not apply.
status=0
lintian_output="$(lintian --pedantic --display-info --display-experimental \
    --fail-on error,warning,info,pedantic,experimental "${debs[@]}" 2>&1)" || status=$?
lintian_output="$(grep -vx 'running with root privileges is not recommended!' <<<"$lintian_output" ||
    true)"
((status == 0)) && [[ -z "$lintian_output" ]] || fail "lintian (status $status): $lintian_output"

step "the programs from the unpacked packages"
unpacked="$scratch/root"
for package in "${debs[@]}"; do dpkg -x "$package" "$unpacked"; done
# Linked with relocations read-only and bound at start, checked libc calls and a stack
# protector; stripped of symbols and of the compiler's notes.
for program in "$unpacked"/usr/bin/*; do
    readelf --dynamic "$program" | grep -q 'FLAGS.*BIND_NOW' || fail "$program: not bound now"
    readelf --program-headers --wide "$program" | grep -q GNU_RELRO || fail "$program: no RELRO"
    symbols="$(readelf --dyn-syms --wide "$program")"
    grep -qE '__[a-z_]+_chk@' <<<"$symbols" || fail "$program: no checked libc calls"
    grep -q '__stack_chk_fail@' <<<"$symbols" || fail "$program: no stack protector"
    sections="$(readelf --section-headers --wide "$program")"
    grep -qE ' \.(comment|note|symtab) ' <<<"$sections" && fail "$program: not stripped"
done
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
    --csv "$scratch/run.csv" >"$run_output" 2>&1; then
    grep -q "Запись в лог - успешно." "$run_output" || fail "the run did not write its log"
    # The description of the CSV columns names each of them, in their order.
    described="$(zcat "$unpacked/usr/share/doc/tolvarin/csv-columns.md.gz" |
        sed -n 's/^| `\([a-z_]*\)` |.*/\1/p' | paste -sd ,)"
    written="$(head -n 1 "$scratch/run.csv" | tr -d '\r')"
    [[ "$described" == "$written" ]] ||
        fail "csv-columns.md describes the columns $described, the CSV has $written"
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
