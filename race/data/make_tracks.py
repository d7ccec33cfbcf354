#!/usr/bin/env python3
"""Writes the race's track files into content/race/tracks/.

test_square: four points on a 120 x 120 square, handles at thirds of each side,
one left-hand drift zone around point 2. demo: a closed peanut-shaped circuit
of 32 points (about 2.3 km of spline): its two round ends are left-hand drift
zones, its two waists right-hand ones. Handles follow the Catmull-Rom rule
(a sixth of the chord between the neighbours), so the car's speed along the
spline stays even. ScKVD_011, ScKVD_021 and ScKVD_031 are the race scenes'
circuits (two, three and four lobes). A track may carry scenery boxes after its
points ("scenery": centre, size, colour, obstacle flag); demo and ScKVD_011 get
tall blocks on both sides of the bend across from the start, which hide the car from the race
camera and turn see-through. Run from anywhere; the output is committed.
"""
import json
import math
import os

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
