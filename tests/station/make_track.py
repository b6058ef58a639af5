#!/usr/bin/env python3
"""Writes the NMEA track the GPS tests replay through gpsfake: fixes at 42 deg 28.75' N,
71 deg 02.50' W moving east across the line between sub-squares FN42ll and FN42ml
(71 deg W), each with the same sky (GSA and GSV), then fixes without a position. Times are today's UTC, one second apart."""
import datetime
import sys


def sentence(body):
    checksum = 0
    for char in body:
        checksum ^= ord(char)
    return "$%s*%02X\r\n" % (body, checksum)


# The sky while there is a fix: eight satellites in view, six of them used (GSA), with
# PDOP 1.8, HDOP 0.9, VDOP 1.6. GSV fields: number, elevation, azimuth, SNR.
SATELLITES = [(5, 60, 45, 40), (7, 35, 120, 38), (9, 15, 200, 30), (13, 70, 300, 44),
              (17, 25, 250, 35), (20, 50, 10, 42), (24, 5, 90, 20), (30, 10, 330, 0)]
USED = [5, 7, 9, 13, 17, 20]
SKY = [sentence("GPGSA,A,3,%s,1.8,0.9,1.6" % ",".join(
           ["%02d" % prn for prn in USED] + [""] * (12 - len(USED))))]
for part in range(2):
    group = SATELLITES[4 * part:4 * part + 4]
    fields = ",".join("%02d,%02d,%03d,%s" % (prn, el, az, ("%02d" % snr) if snr else "")
                      for prn, el, az, snr in group)
    SKY.append(sentence("GPGSV,2,%d,08,%s" % (part + 1, fields)))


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
        lines.extend(SKY)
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
