#!/usr/bin/env python3
"""Makes the binary property-list fixtures of the disk tests with two independent writers:
Python's plistlib writes plistlib.plist, libplist's plistutil converts the XML form of the
same entries into plistutil.plist. Run from anywhere; rewrites the files beside it."""
import datetime
import pathlib
import plistlib
import subprocess
import tempfile

here = pathlib.Path(__file__).resolve().parent

entries = {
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
    "StoredStations.-2147483648": {
        "default": "K1ABC",
        "elements": [
            ["K1ABC", "FN42ab", "-71.125000", "42.062500", ""],
            ["W1AW", "FN31pr", "-72.708333", "41.729167", "HQ"],
        ],
    },
    "Many": list(range(20)),
}

with open(here / "plistlib.plist", "wb") as out:
    plistlib.dump(entries, out, fmt=plistlib.FMT_BINARY)

with tempfile.TemporaryDirectory() as scratch:
    source = pathlib.Path(scratch) / "source.xml"
    with open(source, "wb") as out:
        plistlib.dump(entries, out, fmt=plistlib.FMT_XML, sort_keys=False)
    subprocess.run(["plistutil", "-i", str(source), "-o", str(here / "plistutil.plist"),
                    "-f", "bin"], check=True)
