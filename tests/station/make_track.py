#!/usr/bin/env python3
"""Writes the NMEA track the GPS tests replay through gpsfake: fixes at 42 deg 28.75' N,
71 deg 02.50' W moving east across the line between sub-squares FN42ll and FN42ml
(71 deg W), then fixes without a position. Times are today's UTC, one second apart."""
import datetime
import sys


def sentence(body):
    checksum = 0
    for char in body:
        checksum ^= ord(char)
    return "$%s*%02X\r\n" % (body, checksum)


def main(path):
    start = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
    lines = []
    # 71 deg 02.50' W to 70 deg 59.50' W in 0.25' steps: twelve fixes west of the line,
    # then the rest east of it.
    for step in range(25):
        moment = start + datetime.timedelta(seconds=step)
        clock = moment.strftime("%H%M%S") + ".00"
        date = moment.strftime("%d%m%y")
        minutes_west = 2.50 - 0.25 * step
        if minutes_west > 0:
            lon, hemisphere = "071%05.2f" % minutes_west, "W"
        else:
            lon, hemisphere = "070%05.2f" % (60 + minutes_west), "W"
        lines.append(sentence("GPGGA,%s,4228.7500,N,%s,%s,1,08,0.9,30.0,M,-33.0,M,,"
                              % (clock, lon, hemisphere)))
        lines.append(sentence("GPRMC,%s,A,4228.7500,N,%s,%s,10.0,90.0,%s,,,A"
                              % (clock, lon, hemisphere, date)))
    # The receiver loses the sky: no position, status void.
    for step in range(25, 45):
        moment = start + datetime.timedelta(seconds=step)
        clock = moment.strftime("%H%M%S") + ".00"
        date = moment.strftime("%d%m%y")
        lines.append(sentence("GPGGA,%s,,,,,0,00,,,M,,M,," % clock))
        lines.append(sentence("GPRMC,%s,V,,,,,,,%s,,,N" % (clock, date)))
    with open(path, "w", encoding="ascii") as track:
        track.writelines(lines)


if __name__ == "__main__":
    main(sys.argv[1])
