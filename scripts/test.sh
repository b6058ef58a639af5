#!/usr/bin/env bash
# Installs what is missing, checks that every tracked C++ file is formatted as .clang-format
# says, builds everything and runs the whole test suite through CTest in
# the debug build; then the Debian package is built, checked and started from an unpacked tree
# (scripts/check-install.sh); then every fuzz target runs for FUZZ_SECONDS (default 60) from
# its seed corpus in fuzz/corpus; then the libraries, windows and executables are built with
# clang, so that both compilers' warnings stay clean; last, the whole suite runs again built with AddressSanitizer
# and UndefinedBehaviorSanitizer. A failing test, a sanitizer finding or a fuzz finding fails
# the run. A fuzz finding is kept in build/fuzz/findings/<target>-crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

configure_and_build debug
ctest --preset debug

bash scripts/check-install.sh

configure_and_build fuzz
findings=build/fuzz/findings
mkdir -p "$findings"
# The fuzz build lists its targets, one a line.
mapfile -t fuzz_targets <build/fuzz/fuzz/targets.txt
for target in "${fuzz_targets[@]}"; do
    # New inputs go to a scratch folder, so the committed corpus stays small.
    scratch=$(mktemp -d)
    log="$findings/$target.log"
    echo "fuzzing $target for ${FUZZ_SECONDS:-60} s"
    if ! build/fuzz/fuzz/$target -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
        "$scratch" "fuzz/corpus/$target" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "fuzz target $target found a fault; the input is in $findings" >&2
        exit 1
    fi
    rm -rf "$scratch"
    grep -E "^(stat::number_of_executed_units|Done)" "$log"
done

configure_and_build clang

configure_and_build asan
# Leaks are findings too; the sanitizers stop the test at the first report.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset asan
