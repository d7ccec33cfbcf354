#!/usr/bin/env python3
"""Writes the race's track files into content/race/tracks/.

test_square: four points on a 120 x 120 square, handles at thirds of each side,
one left-hand drift zone around point 2. demo: a closed peanut-shaped circuit
of 32 points (about 2.3 km of spline): its two round ends are left-hand drift
zones, its two waists right-hand ones. Handles follow the Catmull-Rom rule
(a sixth of the chord between the neighbours), so the car's speed along the
spline stays even. ScKVD_011, ScKVD_021 and ScKVD_031 are lobed circuits
(two, three and four lobes); the other race scenes and the tutorial's track are
written from a short course description (see `course`). A track may carry
scenery boxes after its points ("scenery": centre, size, colour, obstacle
flag); demo and ScKVD_011 get tall blocks on both sides of the bend across
from the start, which hide the car from the race camera and turn see-through.
Run from anywhere; the output is committed. It prints each course's length for
the data table.
"""
import json
import math
import os
import re

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "race", "tracks")


def r(v):
    return [round(c, 3) for c in v]


def write(name, loop, points, scenery=None):
    # One point (and one box) per line keeps the file readable and its diffs small.
    lines = ",\n  ".join(json.dumps(p) for p in points)
    tail = ""
    if scenery:
        tail = ', "scenery": [\n  %s\n]' % ",\n  ".join(json.dumps(b) for b in scenery)
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        f.write('{"name": %s, "loop": %s, "points": [\n  %s\n]%s}\n' % (json.dumps(name), json.dumps(loop), lines, tail))


def square():
    corners = [(0, 0), (120, 0), (120, 120), (0, 120)]
    pts = []
    n = len(corners)
    for i, (x, z) in enumerate(corners):
        nx, nz = corners[(i + 1) % n]
        px, pz = corners[(i - 1) % n]
        pts.append({
            "position": [x, 0, z],
            "precedingControlPointPosition": r([x + (px - x) / 3, 0, z + (pz - z) / 3]),
            "followingControlPointPosition": r([x + (nx - x) / 3, 0, z + (nz - z) / 3]),
            "driftAble": i == 2,
            "driftDir": 0,
            "centrifugal": 2 if i == 2 else 100,
        })
    write("test_square", True, pts)


def bend_blocks(points, first, count, offset=24.0, size=(10.0, 48.0, 10.0)):
    """Tall blocks beside the road at `count` points from `first`: one on each
    side, `offset` from the centre line, standing on the ground."""
    boxes = []
    n = len(points)
    for j in range(count):
        p = points[(first + j) % n]
        x, _, z = p["position"]
        hx = p["followingControlPointPosition"][0] - p["precedingControlPointPosition"][0]
        hz = p["followingControlPointPosition"][2] - p["precedingControlPointPosition"][2]
        length = math.hypot(hx, hz)
        nx, nz = -hz / length, hx / length
        for side in (1, -1):
            shade = 0.42 + 0.06 * ((j + (side > 0)) % 2)
            boxes.append({
                "position": r([x + side * offset * nx, size[1] / 2, z + side * offset * nz]),
                "size": list(size),
                "color": [round(shade + 0.08, 3), round(shade, 3), round(shade - 0.08, 3)],
                "obstacle": True,
            })
    return boxes


def circuit(name, n, R, k, lobes, scenery=False):
    centre = []
    for i in range(n):
        th = 2 * math.pi * i / n
        rad = R * (1 + k * math.cos(lobes * th))
        centre.append((rad * math.cos(th), rad * math.sin(th)))
    pts = []
    for i in range(n):
        x, z = centre[i]
        px, pz = centre[i - 1]
        nx, nz = centre[(i + 1) % n]
        hx, hz = (nx - px) / 6, (nz - pz) / 6
        # Turn direction: y of (P - prev) x (next - P); > 0 is a right turn (y up, z forward).
        ax, az = x - px, z - pz
        bx, bz = nx - x, nz - z
        cross = az * bx - ax * bz
        turn = math.degrees(abs(math.atan2(ax * bz - az * bx, ax * bx + az * bz)))
        right = cross > 0
        zone = turn > (5.0 if right else 14.0)
        pts.append({
            "position": r([x, 0, z]),
            "precedingControlPointPosition": r([x - hx, 0, z - hz]),
            "followingControlPointPosition": r([x + hx, 0, z + hz]),
            "driftAble": zone,
            "driftDir": 1 if right else 0,
            "centrifugal": (2 if turn > 16 else 1) if zone else 100,
        })
    write(name, True, pts, bend_blocks(pts, n // 2 - 3, 7) if scenery else None)


def course(name, description, zone_radius=220.0, step=60.0):
    """Writes a closed track from a course description: tokens `S<metres>` (a
    straight), `L<degrees>:<radius>` and `R<degrees>:<radius>` (a left or right
    bend). The bends must turn through 360 degrees in all; the straights are
    then stretched or shortened as little as possible (least squares) so the
    course closes exactly. Every bend of radius up to `zone_radius` is a drift
    zone in its direction (points inside the bend; centrifugal 2 below a radius
    of 110, else 1); straights, wide sweeps and bends written with a trailing
    `~` (`L90:150~`) are not. Points lie `step` metres apart at most (bends
    also every 30 degrees at most). The race measures the lap by the spline's
    parameter, one equal share per segment, so a course whose zones must lie
    at given fractions of the lap takes a short `step`: its segments are then
    nearly equal and a fraction of the parameter is that fraction of the
    length."""
    parts = []
    for tok in description.split():
        m = re.fullmatch(r"S(\d+(?:\.\d+)?)", tok)
        if m:
            parts.append(("S", float(m.group(1)), 0.0, False))
            continue
        m = re.fullmatch(r"([LR])(\d+(?:\.\d+)?):(\d+(?:\.\d+)?)(~?)", tok)
        if not m:
            raise SystemExit("%s: bad token %r" % (name, tok))
        parts.append((m.group(1), float(m.group(2)), float(m.group(3)), m.group(4) == "~"))
    total = sum(a if k == "L" else -a for k, a, _, _ in parts if k != "S")
    if abs(abs(total) - 360.0) > 1e-6:
        raise SystemExit("%s: the bends turn %g degrees, not 360" % (name, total))
    # Headings at the start of each straight give the closing correction.
    heading, x, z = 0.0, 0.0, 0.0
    dirs = []
    for k, a, rad, _ in parts:
        if k == "S":
            dirs.append((math.cos(heading), math.sin(heading)))
            x += a * math.cos(heading)
            z += a * math.sin(heading)
        else:
            sign = 1.0 if k == "L" else -1.0
            h2 = heading + sign * math.radians(a)
            # Centre to the left (L) or right (R) of the heading.
            cx, cz = x - sign * rad * math.sin(heading), z + sign * rad * math.cos(heading)
            x, z = cx + sign * rad * math.sin(h2), cz - sign * rad * math.cos(h2)
            heading = h2
    sxx = sum(dx * dx for dx, _ in dirs)
    sxz = sum(dx * dz for dx, dz in dirs)
    szz = sum(dz * dz for _, dz in dirs)
    det = sxx * szz - sxz * sxz
    lx = lz = 0.0
    if math.hypot(x, z) > 1e-6:
        if abs(det) < 1e-9:
            raise SystemExit("%s: the straights cannot close the course" % name)
        lx = -(szz * x - sxz * z) / det
        lz = -(-sxz * x + sxx * z) / det
    fixed, si = [], 0
    for k, a, rad, sweep in parts:
        if k == "S":
            dx, dz = dirs[si]
            si += 1
            a = a + dx * lx + dz * lz
            if a < 10.0:
                raise SystemExit("%s: a straight would shrink to %.1f m" % (name, a))
        fixed.append((k, a, rad, sweep))
    # Sample: straights every `step` metres at most, bends every 30 degrees and
    # `step` metres at most (two pieces at least, so a zone has a point inside).
    samples = []   # (x, z, zone, right, tight)
    heading, x, z = 0.0, 0.0, 0.0
    for k, a, rad, sweep in fixed:
        if k == "S":
            n = max(1, int(math.ceil(a / step)))
            for j in range(n):
                samples.append((x + a * j / n * math.cos(heading), z + a * j / n * math.sin(heading), None))
            x += a * math.cos(heading)
            z += a * math.sin(heading)
        else:
            sign = 1.0 if k == "L" else -1.0
            n = max(2, int(math.ceil(a / 30.0)), int(math.ceil(math.radians(a) * rad / step)))
            cx, cz = x - sign * rad * math.sin(heading), z + sign * rad * math.cos(heading)
            zone = (k == "R", rad < 110.0) if rad <= zone_radius and not sweep else None
            for j in range(n):
                h = heading + sign * math.radians(a) * j / n
                samples.append((cx + sign * rad * math.sin(h), cz - sign * rad * math.cos(h), zone if j > 0 else None))
            heading += sign * math.radians(a)
            x, z = cx + sign * rad * math.sin(heading), cz - sign * rad * math.cos(heading)
    assert math.hypot(x, z) < 1e-6, (name, x, z)
    n = len(samples)
    pts = []
    length = 0.0
    for i in range(n):
        px, pz, _ = samples[i - 1]
        x, z, zone = samples[i]
        nx, nz, _ = samples[(i + 1) % n]
        tx, tz = nx - px, nz - pz
        tl = math.hypot(tx, tz)
        tx, tz = tx / tl, tz / tl
        back = math.hypot(x - px, z - pz) / 3
        ahead = math.hypot(nx - x, nz - z) / 3
        length += 3 * ahead
        pts.append({
            "position": r([x, 0, z]),
            "precedingControlPointPosition": r([x - tx * back, 0, z - tz * back]),
            "followingControlPointPosition": r([x + tx * ahead, 0, z + tz * ahead]),
            "driftAble": zone is not None,
            "driftDir": 1 if zone and zone[0] else 0,
            "centrifugal": (2 if zone[1] else 1) if zone else 100,
        })
    write(name, True, pts)
    print("%s: %d points, %.2f km" % (name, n, length / 1000.0))


# The race scenes after the lobed circuits.
COURSES = {
    # Harbour: a long quay, a tight left onto the pier, a chicane and a sweeping return.
    "ScKVD_041": "S320 L90:120 S160 R45:150 L135:100 S220 L90:140 S120 R60:110 L150:130 S140",
    # Switchbacks: three hairpins stacked up the hill, a fast bend back down.
    "ScKVD_051": "S300 L180:80 S200 R180:85 S200 L180:80 S300 L90:90 S310 L90:90",
    # Mountain pass: linked bends of every size, few straights.
    "ScKVD_061": "S220 L60:150 R60:150 L120:100 S160 L60:200 R90:90 L90:90 S200 L120:110 R60:140 L60:140 S80 L60:160",
    # Grand circuit: the longest straights, fast sweeps and two slow corners.
    "ScKVD_071": "S300 L90:130 S160 L45:170 R90:90 L45:170 S120 L120:85 R60:100 L60:100 S300 L90:110 S200 R30:170 L90:100 S80",
}

# The tutorial race (1.5 km, a point every 5 m): both scripted races expect the
# lap's drift zones at about 4-15 % and 17-39 % (the touch script asks for the
# release at 15 % and checks every 0.2 s, so the first zone runs on to about
# 16 %). A start straight, a left (about 4-16 %), a short straight, a long left
# (about 17.3-39.6 %), then a straight, one wide left sweep that is no zone, and
# the straight to the line.
TUTORIAL = "S60 L90:116 S12 L95:206 S190 L175:160~ S228"


def demo():
    circuit("demo", 32, 330.0, 0.35, 2, scenery=True)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    square()
    demo()
    # The race scenes of the data table's three tracks (scene name = trackName).
    circuit("ScKVD_011", 32, 330.0, 0.35, 2, scenery=True)
    circuit("ScKVD_021", 36, 300.0, 0.25, 3)
    circuit("ScKVD_031", 40, 360.0, 0.2, 4)
    for track, description in COURSES.items():
        course(track, description)
    course("ScKVD_Tutorial", TUTORIAL, step=5.0)
