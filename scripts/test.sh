#!/usr/bin/env bash
# The whole check, as CI runs it, in stages:
#   install   what the build and the tests need and the machine lacks (scripts/setup.sh)
#   format    every tracked C++ file as .clang-format says
#   gcc       every target (program, tests, benchmarks) optimised with gcc and Debian's
#             hardening flags, warnings as errors: the "gcc" preset
#   package   the Debian package made from that build, checked, started, installed and purged
#             (scripts/check-install.sh)
#   clang     every target again with clang 14 under AddressSanitizer and
#             UndefinedBehaviorSanitizer, warnings as errors, the libFuzzer targets included:
#             the "asan" preset
#   suite     the whole test suite in that build (CTest, both cores), the screen reader
#             included; leaks are findings too
#   fuzz      every fuzz target for FUZZ_SECONDS (default 60) from its seed corpus in
#             fuzz/corpus, two at a time
# A failing stage stops the run. The table of each stage's wall time ends the output, also
# after a failure, so that the growth of any stage shows in every CI log. A fuzz finding is
# kept in build/asan/fuzz/findings/<target>-crash-...
# STAGES="suite fuzz" runs only the stages named (their builds must exist).
set -euo pipefail
cd "$(dirname "$0")/.."

names=()
seconds=()
started=$SECONDS
report() {
    local status=$? i total=$((SECONDS - started))
    echo
    printf '%-10s %8s\n' stage 'min:sec'
    for i in "${!names[@]}"; do
        printf '%-10s %5d:%02d\n' "${names[$i]}" $((seconds[i] / 60)) $((seconds[i] % 60))
    done
    printf '%-10s %5d:%02d\n' total $((total / 60)) $((total % 60))
    if [ "$status" -ne 0 ]; then echo "failed in stage: ${current:-?}"; fi
}
trap report EXIT

# stage NAME COMMAND...: runs COMMAND as stage NAME, unless STAGES leaves it out, and notes
# its wall time.
stage() {
    current=$1
    shift
    if [ -n "${STAGES:-}" ] && [[ " $STAGES " != *" $current "* ]]; then return 0; fi
    echo "== $current"
    local begin=$SECONDS
    "$@"
    names+=("$current")
    seconds+=($((SECONDS - begin)))
}

# setup.sh defines configure_and_build; the install stage is setup.sh run whole.
source scripts/setup.sh --define-only
install_packages() { source scripts/setup.sh; }

format() { git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror; }

suite() {
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --preset asan
}

# One target for FUZZ_SECONDS; new inputs go to a scratch folder, so the committed corpus stays
# small.
fuzz_one() {
    local target=$1 findings=build/asan/fuzz/findings scratch log status=0
    scratch=$(mktemp -d)
    log=$findings/$target.log
    build/asan/fuzz/$target -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
        "$scratch" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    rm -rf "$scratch"
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log" >&2
        echo "fuzz target $target found a fault; the input is in $findings" >&2
        return 1
    fi
    echo "$target: $(grep -E '^stat::number_of_executed_units' "$log")"
}

# Two targets at a time, one on each core; any finding fails the stage once all have run.
fuzz() {
    local target failed=0
    local -a running=()
    mkdir -p build/asan/fuzz/findings
    # The build lists its targets, one a line.
    mapfile -t targets <build/asan/fuzz/targets.txt
    for target in "${targets[@]}"; do
        if ((${#running[@]} == 2)); then
            wait "${running[0]}" || failed=1
            running=("${running[@]:1}")
        fi
        fuzz_one "$target" &
        running+=($!)
    done
    for target in "${running[@]}"; do wait "$target" || failed=1; done
    return "$failed"
}

stage install install_packages
stage format format
stage gcc configure_and_build gcc
stage package bash scripts/check-install.sh gcc
stage clang configure_and_build asan
stage suite suite
stage fuzz fuzz
