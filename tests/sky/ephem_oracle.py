#!/usr/bin/python3
# An independent Sun and Moon for the sky tests: PyEphem (Debian's python3-ephem, libastro's
# own series), asked one question per line of standard input, one answer line each.
#
#   pos LAT LON TIME          sun az el elApparent, moon az el elApparent (degrees)
#   events BODY LAT LON TIME  next rise and set within 48 h: TIME or - each
#   twilight LAT LON TIME     next civil dawn and dusk within 48 h
#   rate LAT LON TIME         the Moon's topocentric range (km) and range rate (km/s)
#   windows LAT LON LAT LON TIME HOURS MINEL   minutes both see the Moon: START/END ...
#   sub TIME                  where the Sun and the Moon stand in the zenith: lat lon each
#
# TIME is "YYYY-MM-DDTHH:MM:SSZ". Angles are topocentric, elevation geometric without
# refraction unless named apparent (1010 hPa, 10 °C); rise and set put the upper limb at
# -34' as almanacs do.
import math
import sys

import ephem

AU_KM = 149597870.7
EARTH_RATE = 7.2921150e-5  # rad/s, sidereal


def observer(lat, lon, when, pressure=0.0):
    o = ephem.Observer()
    o.lat, o.lon = str(lat), str(lon)
    o.elevation = 0
    o.pressure = pressure
    o.temp = 10
    o.date = ephem.Date(when.rstrip("Z").replace("T", " "))
    return o


def iso(date):
    # Rounded to the nearest second, as the library reports its instants.
    t = ephem.Date(date + 0.5 * ephem.second).tuple()
    return "%04d-%02d-%02dT%02d:%02d:%02dZ" % (t[0], t[1], t[2], t[3], t[4], int(t[5]))


def body(name):
    return ephem.Sun() if name == "sun" else ephem.Moon()


def pos(lat, lon, when):
    out = []
    for name in ("sun", "moon"):
        b = body(name)
        b.compute(observer(lat, lon, when))
        apparent = body(name)
        apparent.compute(observer(lat, lon, when, pressure=1010))
        out += [math.degrees(b.az), math.degrees(b.alt), math.degrees(apparent.alt)]
    return " ".join("%.7f" % v for v in out)


def next_events(b, o, use_center):
    limit = o.date + 2
    out = []
    for method in (o.next_rising, o.next_setting):
        try:
            t = method(b, use_center=use_center)
            out.append(iso(t) if t <= limit else "-")
        except (ephem.AlwaysUpError, ephem.NeverUpError):
            out.append("-")
    return " ".join(out)


def events(name, lat, lon, when):
    o = observer(lat, lon, when)
    o.horizon = "-0:34"
    return next_events(body(name), o, False)


def twilight(lat, lon, when):
    o = observer(lat, lon, when)
    o.horizon = "-6"
    return next_events(ephem.Sun(), o, True)


def moon_vector(o):
    # Geocentric apparent place of the date (computed for a date alone: for an observer,
    # earth_distance is the topocentric range). The range is single precision in libastro, so
    # the velocity is taken over an hour, where the geocentric motion is still a straight line
    # to far below a millimetre per second.
    m = ephem.Moon()
    m.compute(o.date)
    d = m.earth_distance * AU_KM
    return [d * math.cos(m.g_dec) * math.cos(m.g_ra),
            d * math.cos(m.g_dec) * math.sin(m.g_ra), d * math.sin(m.g_dec)]


def rate(lat, lon, when):
    o = observer(lat, lon, when)
    t0 = o.date
    here = moon_vector(o)
    o.date = t0 - 1800 * ephem.second
    before = moon_vector(o)
    o.date = t0 + 1800 * ephem.second
    after = moon_vector(o)
    o.date = t0
    velocity = [(a - b) / 3600 for a, b in zip(after, before)]
    # The station on the WGS 84 ellipsoid, turning with the Earth at local sidereal time.
    theta = float(o.sidereal_time())
    f = 1 / 298.257223563
    e2 = f * (2 - f)
    phi = math.radians(lat)
    n = 6378.137 / math.sqrt(1 - e2 * math.sin(phi) ** 2)
    rho = n * math.cos(phi)
    station = [rho * math.cos(theta), rho * math.sin(theta), n * (1 - e2) * math.sin(phi)]
    station_v = [-EARTH_RATE * station[1], EARTH_RATE * station[0], 0.0]
    r = [a - b for a, b in zip(here, station)]
    v = [a - b for a, b in zip(velocity, station_v)]
    distance = math.sqrt(sum(a * a for a in r))
    return "%.3f %.9f" % (distance, sum(a * b for a, b in zip(r, v)) / distance)


def sub(when):
    o = observer(0, 0, when)
    gast = float(o.sidereal_time())
    out = []
    for b in (ephem.Sun(), ephem.Moon()):
        b.compute(o.date)
        lon = math.degrees(b.g_ra - gast)
        out += [math.degrees(b.g_dec), (lon + 180) % 360 - 180]
    return " ".join("%.7f" % v for v in out)


def windows(lat1, lon1, lat2, lon2, when, hours, min_el):
    a, b = observer(lat1, lon1, when), observer(lat2, lon2, when)
    start = a.date
    found, open_at, last = [], None, None
    moon = ephem.Moon()
    for minute in range(int(hours) * 60 + 1):
        t = ephem.Date(start + minute * ephem.minute)
        a.date = b.date = t
        moon.compute(a)
        up_a = math.degrees(moon.alt) >= min_el
        moon.compute(b)
        up_b = math.degrees(moon.alt) >= min_el
        if up_a and up_b:
            open_at = open_at if open_at is not None else t
            last = t
        elif open_at is not None:
            found.append("%s/%s" % (iso(open_at), iso(last)))
            open_at = None
    if open_at is not None:
        found.append("%s/%s" % (iso(open_at), iso(last)))
    return " ".join(found) if found else "-"


for line in sys.stdin:
    w = line.split()
    if not w:
        continue
    kind, args = w[0], w[1:]
    if kind == "pos":
        print(pos(float(args[0]), float(args[1]), args[2]))
    elif kind == "events":
        print(events(args[0], float(args[1]), float(args[2]), args[3]))
    elif kind == "twilight":
        print(twilight(float(args[0]), float(args[1]), args[2]))
    elif kind == "rate":
        print(rate(float(args[0]), float(args[1]), args[2]))
    elif kind == "sub":
        print(sub(args[0]))
    elif kind == "windows":
        print(windows(float(args[0]), float(args[1]), float(args[2]), float(args[3]), args[4],
                      float(args[5]), float(args[6])))
    else:
        print("unknown question " + kind)
    sys.stdout.flush()
