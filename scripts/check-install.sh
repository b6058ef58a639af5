#!/usr/bin/env bash
# Checks the program as a user gets it: builds the Debian package (the CMake preset named as
# the first argument, "package" unless told, and CPack's DEB generator), checks that it holds exactly the files it should, with its section
# and the dependencies dpkg-shlibdeps found, that the desktop entry, the AppStream data and the
# manual pages validate and that lintian finds nothing to complain about; then unpacks it into a
# temporary root and starts the programs from there: the window offscreen with a fresh
# Preferences folder must find its default file in share/loxalon and write the preferences file
# from it when asked to end. Last, as root, the package is installed with apt-get and purged
# again, and none of its files may be left behind. Nothing outside build/ and temporary folders
# is changed, except for that install, which a trap always removes again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

id=org.example.Loxalon
fail() {
    echo "check-install: $*" >&2
    exit 1
}

# The test command hands in its gcc build, which compiles every other target as well: only
# what the install rules name goes into the package, as the file list below checks.
preset=${1:-package}
configure_and_build "$preset"
rm -f "build/$preset"/loxalon_*.deb
cpack -G DEB --config "build/$preset/CPackConfig.cmake" -B "build/$preset" >/dev/null
debs=("build/$preset"/loxalon_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: ${debs[*]}"
deb=$PWD/${debs[0]}
echo "built $deb"

scratch=$(mktemp -d)
installedBySelf=0
cleanup() {
    if ((installedBySelf)); then
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 remove --purge -y -qq \
            loxalon >/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Every file the package must hold, and nothing else: no test, benchmark or fuzz target.
expected=(
    usr/bin/loxalon
    usr/share/loxalon/Default_plist.plist
    "usr/share/applications/$id.desktop"
    "usr/share/metainfo/$id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$id.svg"
    usr/share/man/man1/loxalon.1.gz
    usr/share/doc/loxalon/copyright
    usr/share/doc/loxalon/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
if [ -d src/cli ]; then
    expected+=(usr/bin/loxalon-cli usr/share/man/man1/loxalon-cli.1.gz
        "usr/lib/$(gcc -print-multiarch)/loxalon/loxalon-cli-devices.so")
fi
if [ -d src/ui/resources ]; then
    # The About window's pictures: "Crystal_Project1d.png" and one JPEG photograph.
    for picture in src/ui/resources/*.png src/ui/resources/*.jpg src/ui/resources/*.jpeg; do
        [ -f "$picture" ] && expected+=("usr/share/loxalon/resources/$(basename "$picture")")
    done
    printf '%s\n' "${expected[@]}" | grep -qx usr/share/loxalon/resources/Crystal_Project1d.png ||
        fail "src/ui/resources holds no Crystal_Project1d.png"
    printf '%s\n' "${expected[@]}" | grep -qE '^usr/share/loxalon/resources/.*\.jpe?g$' ||
        fail "src/ui/resources holds no JPEG photograph"
fi
# The package preset leaves tests, benchmarks and fuzz targets out of the build; none of them
# may have an install rule either, or a package made from the release build would carry them.
if grep -rnE --include=CMakeLists.txt '^\s*install\(' tests bench fuzz >&2; then
    fail "tests, benchmarks and fuzz targets are not to be installed"
fi
listed=$(dpkg-deb -c "$deb" | grep -v '^d' | awk '{print $6}' | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$listed" != "$wanted" ]; then
    diff <(echo "$wanted") <(echo "$listed") >&2 || true
    fail "the package's files differ from the expected ones ('<' missing, '>' unexpected)"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = hamradio ] || fail "section is '$(field Section)', not hamradio"
# dpkg-shlibdeps derives the dependencies from the linked libraries; Qt's widget library and
# libplist show that it ran.
for library in libqt6widgets6 libplist3 libc6; do
    field Depends | grep -q "\b$library\b" || fail "Depends lacks $library: $(field Depends)"
done
[ -n "$(field Description | sed 1d)" ] || fail "the package has no long description"

lintian --allow-root --fail-on error,warning "$deb" || fail "lintian complains about the package"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$id.desktop" ||
    fail "desktop entry does not validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
    fail "AppStream data does not validate: $(appstreamcli validate --no-net \
        "$root/usr/share/metainfo/$id.metainfo.xml" 2>&1)"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "manual page $(basename "$page"): $warnings"
done

if [ -x "$root/usr/bin/loxalon-cli" ]; then
    version=$("$root/usr/bin/loxalon-cli" --version) || fail "loxalon-cli --version failed"
    grep -q '2\.0\.0' <<<"$version" || fail "loxalon-cli --version said '$version'"
    # The map command runs in the module beside the command, found by its relative path.
    "$root/usr/bin/loxalon-cli" map --center FN31 --size 64 --out "$scratch/map.png" \
        >/dev/null 2>"$scratch/map.log" || fail "loxalon-cli map failed: $(cat "$scratch/map.log")"
fi

# The window: a fresh Preferences folder, so the default file from share/loxalon is read; the
# termination request closes the window as the user would, which writes the preferences file.
config=$scratch/config
mkdir -p "$config"
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$config "$root/usr/bin/loxalon" \
    >"$scratch/loxalon.log" 2>&1 &
pid=$!
sleep 2
kill -TERM "$pid" 2>/dev/null ||
    fail "loxalon ended before it was asked to: $(cat "$scratch/loxalon.log")"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "loxalon did not end within 10 s of SIGTERM"
fi
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "loxalon ended with status $status: $(cat "$scratch/loxalon.log")"
prefs="$config/Tarv Loxalon.plist"
[ -f "$prefs" ] || fail "loxalon wrote no preferences file"
# Without its default file every radio button key reads true; the shipped file selects the
# second of the first group only.
value() { grep -A1 "<key>$1</key>" "$prefs" | tail -n1 | tr -d '[:space:]'; }
[ "$(value 'NearCalacFrom(0)')" = '<false/>' ] && [ "$(value 'NearCalacFrom(1)')" = '<true/>' ] ||
    fail "the preferences file was not made from share/loxalon/Default_plist.plist: $(cat "$prefs")"
echo "the unpacked program started, found its default file and saved on SIGTERM"

# One real install and purge, when this account may and the package is not installed already
# (an install this check did not make is not its to remove).
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the apt-get install and purge are skipped"
elif dpkg-query -W -f='${Status}' loxalon 2>/dev/null | grep -q 'ok installed'; then
    echo "loxalon is installed on this machine already: the apt-get install and purge are skipped"
else
    installedBySelf=1
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq \
        --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
        fail "apt-get install failed: $(cat "$scratch/apt.log")"
    mapfile -t files < <(dpkg -L loxalon)
    [ -x /usr/bin/loxalon ] || fail "apt-get install left no /usr/bin/loxalon"
    if [ -x /usr/bin/loxalon-cli ]; then
        /usr/bin/loxalon-cli --version >/dev/null || fail "installed loxalon-cli does not start"
    fi
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 remove --purge -y -qq \
        loxalon >"$scratch/apt.log" 2>&1 || fail "apt-get remove failed: $(cat "$scratch/apt.log")"
    installedBySelf=0
    for file in "${files[@]}"; do
        # Shared folders (/usr/share/icons/hicolor/...) stay for their other packages.
        if [ -e "$file" ] && [ ! -d "$file" ]; then fail "purge left $file behind"; fi
    done
    for folder in /usr/share/loxalon /usr/share/doc/loxalon; do
        [ ! -e "$folder" ] || fail "purge left $folder behind"
    done
    ! dpkg-query -W -f='${Status}' loxalon 2>/dev/null | grep -q 'ok installed' ||
        fail "loxalon is still installed after the purge"
    echo "apt-get installed ${#files[@]} paths and the purge removed them all"
fi
echo "install checks passed"
