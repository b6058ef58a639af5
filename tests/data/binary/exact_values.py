#!/usr/bin/env python3
"""Writes ("make FILE") or checks ("check FILE") a binary property list whose data objects and
strings hold line breaks, carriage returns, leading control bytes and NUL characters (in ASCII
and in UTF-16 strings); a check exits non-zero with the first value that differs."""
import plistlib
import sys

VALUES = {
    "LineFeed": b"a\nb",
    "CarriageReturn": b"a\rb\r\n",
    "LeadingControls": b"\x01\x02xyz",
    "Binary": bytes(range(256)),
    "Empty": b"",
    "Text": "line1\nline2\r",
    "Indented": "\t\x01lead",
    "Notes": "a\x00b",
    "Nul": "\x00",
    "WideNul": "J\u00f6rg\x00\u2713",
    "Rows": [b"\n", "\n", {"Inner": b"\x00\x00"}],
}

mode, path = sys.argv[1], sys.argv[2]
if mode == "make":
    with open(path, "wb") as out:
        plistlib.dump(VALUES, out, fmt=plistlib.FMT_BINARY)
    sys.exit(0)
with open(path, "rb") as source:
    found = plistlib.load(source)
for key, value in VALUES.items():
    if found.get(key) != value:
        sys.exit(f"{key}: {found.get(key)!r} != {value!r}")
