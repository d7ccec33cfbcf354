#!/usr/bin/env python3
"""Writes the race's track files into content/race/tracks/.

test_square: four points on a 120 x 120 square, handles at thirds of each side,
one left-hand drift zone around point 2. demo: a closed peanut-shaped circuit
of 32 points (about 2.3 km of spline): its two round ends are left-hand drift
zones, its two waists right-hand ones. Handles follow the Catmull-Rom rule
(a sixth of the chord between the neighbours), so the car's speed along the
spline stays even. ScKVD_011, ScKVD_021 and ScKVD_031 are the race scenes'
circuits (two, three and four lobes). Run from anywhere; the output is committed.
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "race", "tracks")


def r(v):
    return [round(c, 3) for c in v]


def write(name, loop, points):
    # One point per line keeps the file readable and its diffs small.
    lines = ",\n  ".join(json.dumps(p) for p in points)
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        f.write('{"name": %s, "loop": %s, "points": [\n  %s\n]}\n' % (json.dumps(name), json.dumps(loop), lines))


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


def circuit(name, n, R, k, lobes):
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
    write(name, True, pts)


def demo():
    circuit("demo", 32, 330.0, 0.35, 2)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    square()
    demo()
    # The race scenes of the data table's three tracks (scene name = trackName).
    circuit("ScKVD_011", 32, 330.0, 0.35, 2)
    circuit("ScKVD_021", 36, 300.0, 0.25, 3)
    circuit("ScKVD_031", 40, 360.0, 0.2, 4)
