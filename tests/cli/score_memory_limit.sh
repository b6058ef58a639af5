#!/usr/bin/env bash
# loxalon-cli score given logs made to take all memory, under an address-space limit in KiB
# (0 for a build under AddressSanitizer, which reserves far more address space than it uses:
# the sanitizer then holds the resident memory to 1 GiB): each is refused with its reason and
# exit status 1, long before the limit.
set -euo pipefail
cli=$1
limit=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work"
{
    printf '[REG1TEST;1]\r\nPBand=144 MHz\r\n[QSORecords;999999999]\r\n'
    awk 'BEGIN { for (i = 0; i < 1000000; i++) print "x" }'
} >"$work/lines.edi"
if [ "$limit" != 0 ]; then
    ulimit -v "$limit"
else
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=1024"
fi

failed=0
expect() {
    local file=$1 message=$2 status=0
    "$cli" score "$file" >"$work/out" 2>"$work/err" || status=$?
    if [ "$status" != 1 ] || ! grep -qF -- "$message" "$work/err"; then
        echo "score $file: exit $status, expected 1 and \"$message\"; it said:"
        cat "$work/err"
        failed=1
    fi
}
expect "$work/lines.edi" "more than 200000 records and faults; not read"
expect /dev/zero "larger than 64 MB; not read"
exit $failed
