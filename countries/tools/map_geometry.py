"""The learn mode's map geometry, as the program computes it (modes/map/map_projection.cpp,
modes/map/map_window.cpp), for the tools that make and check the map's data. Plain Python:
the checks run in the tests without any package."""

import math
from dataclasses import dataclass

# The map is centred on the Pacific, as Chinese school maps are; its edge, the opposite
# meridian (26 degrees west), runs through the Atlantic between Iceland and Greenland's
# east coast and between the Azores' two groups, and cuts no UN member's land.
CENTRE_LON = 154.0
KM_PER_DEGREE = 111.32  # of latitude, and of longitude on the equator
ELLIPSE_POINTS = 72


def centred(lon):
    """Longitude relative to the map's centre, in [-180, 180)."""
    return (lon - CENTRE_LON + 180.0) % 360.0 - 180.0


def natural_earth(lam, phi):
    phi2 = phi * phi
    phi4 = phi2 * phi2
    x = lam * (0.8707 - 0.131979 * phi2 + phi4 * (-0.013791 + phi4 * (0.003971 * phi2 - 0.001529 * phi4)))
    y = phi * (1.007226 + phi2 * (0.015085 + phi4 * (-0.044475 + 0.028874 * phi2 - 0.005916 * phi4)))
    return x, y


def project_centred(lat, x_deg):
    """A point given by its latitude and its centred longitude, kept on the map."""
    x_deg = max(-180.0, min(180.0, x_deg))
    lat = max(-90.0, min(90.0, lat))
    return natural_earth(math.radians(x_deg), math.radians(lat))


def project(lat, lon):
    return project_centred(lat, centred(lon))


@dataclass
class Frame:
    """A flat frame in km around a place: x east, y north."""
    lat0: float
    lon0: float

    def to_local(self, lon, lat):
        dlon = (lon - self.lon0 + 180.0) % 360.0 - 180.0
        return (dlon * math.cos(math.radians(self.lat0)) * KM_PER_DEGREE, (lat - self.lat0) * KM_PER_DEGREE)

    def to_geographic(self, x, y):
        """(lon, lat); the longitude not wrapped, so a shape across 180 degrees stays whole."""
        return (self.lon0 + x / (math.cos(math.radians(self.lat0)) * KM_PER_DEGREE), self.lat0 + y / KM_PER_DEGREE)


def km(value):
    """To three figures, and at least to the km: to 10 m for the smallest states."""
    decimals = max(0, 2 - math.floor(math.log10(value)))
    return f"{value:.{decimals}f}"


@dataclass
class Ellipse:
    lat: float
    lon: float
    major_km: float
    minor_km: float
    angle: float  # of the major axis, degrees counterclockwise from east

    def text(self):
        lon = (self.lon + 180.0) % 360.0 - 180.0
        # Centres to a kilometre, or to 100 m for the smallest states.
        places = 2 if self.major_km >= 50 else 3
        return f"{self.lat:.{places}f} {lon:.{places}f} {km(self.major_km)} {km(self.minor_km)} {self.angle:.0f}"

    @staticmethod
    def parse(text):
        lat, lon, major, minor, angle = (float(v) for v in text.split())
        return Ellipse(lat, lon, major, minor, angle)

    def outline(self):
        """The outline as (lat, centred longitude) points: around the centre without a wrap."""
        frame = Frame(self.lat, 0.0)
        a = math.radians(self.angle)
        x0 = centred(self.lon)
        points = []
        for i in range(ELLIPSE_POINTS):
            t = 2 * math.pi * i / ELLIPSE_POINTS
            u, v = self.major_km * math.cos(t), self.minor_km * math.sin(t)
            dlon, lat = frame.to_geographic(u * math.cos(a) - v * math.sin(a), u * math.sin(a) + v * math.cos(a))
            points.append((lat, x0 + dlon))
        return points


def ellipse_on_map(ellipse):
    return [project_centred(lat, x) for lat, x in ellipse.outline()]


def parse_extent(text):
    return [Ellipse.parse(part) for part in text.split("|")]


def inside(point, ring):
    """Even-odd test of a point against a ring of (x, y)."""
    x, y = point
    result = False
    for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            result = not result
    return result
