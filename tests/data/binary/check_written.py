#!/usr/bin/env python3
"""Checks with Python's plistlib that a binary file the store wrote back holds the entries of
plistlib.plist plus the generated "Rows" list; exits non-zero with the reason otherwise."""
import datetime
import plistlib
import sys

with open(sys.argv[1], "rb") as source:
    d = plistlib.load(source)

expected = {
    "Call": "W1AW",
    "Place": "Zürich ✓",
    "Brackets": "a<b>&c",
    "Long": "a string longer than fifteen characters",
    "Count": 42,
    "Negative": -7,
    "Big": 5000000000,
    "Ratio": 1.5,
    "Yes": True,
    "No": False,
    "When": datetime.datetime(2008, 3, 5, 14, 7, 9),
    "Lon": b"-71.1",
    "Empty": {},
    "Nothing": [],
    "Many": list(range(20)),
}
for key, value in expected.items():
    if d.get(key) != value or type(d.get(key)) is not type(value):
        sys.exit(f"{key}: {d.get(key)!r} != {value!r}")
stations = d["StoredStations.-2147483648"]
if stations["default"] != "K1ABC" or stations["elements"][1] != [
        "W1AW", "FN31pr", "-72.708333", "41.729167", "HQ"]:
    sys.exit(f"stations: {stations!r}")
rows = d["Rows"]
if len(rows) != int(sys.argv[2]) or rows[-1] != [f"C{len(rows) - 1}", "FN42", "", "", "n"]:
    sys.exit(f"rows: {len(rows)} {rows[-1]!r}")
