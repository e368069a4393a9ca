#!/usr/bin/env python3
"""Writes the map templates map_00.json .. map_10.json.

Every map is a corridor along y = 50 (where the characters start and the bosses
enter) with rooms above and below it. A room lists its tiles bed first, door second,
then ten build tiles from the door inward; its door faces the corridor. Everything
stays inside the camera's pan bounds (x -55..0, y 20..82) plus a view's margin.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CORRIDOR_Y = 50.0
PLAYER_START_X = -24.0  # where the match places the player; the start marker sits there


def room(cx, above, border):
    s = 1 if above else -1
    wall = CORRIDOR_Y + 2 * s           # the wall with the door
    far = CORRIDOR_Y + 8 * s            # the back wall
    r = lambda v: round(v, 2)
    tiles = [
        {"kind": "bed", "x": r(cx), "y": r(far - 1.0 * s)},
        {"kind": "door", "x": r(cx), "y": r(wall + 0.4 * s), "rot": 0 if above else 180},
    ]
    for dy in (1.8, 3.4):
        for dx in (-1.6, 1.6, -3.2, 3.2):
            tiles.append({"kind": "build", "x": r(cx + dx), "y": r(wall + dy * s)})
    for dx in (-3.2, 3.2):
        tiles.append({"kind": "build", "x": r(cx + dx), "y": r(far - 1.0 * s)})
    lo, hi = sorted((wall, far))
    t = 0.2  # wall thickness, outside the floor
    walls = [
        [r(cx - 4.5 - t), r(lo - t), r(cx - 4.5), r(hi + t)],  # left
        [r(cx + 4.5), r(lo - t), r(cx + 4.5 + t), r(hi + t)],  # right
    ]
    # The back wall whole; the door wall with a 2-unit gap for the door.
    back_y, door_y = (hi, lo) if above else (lo, hi)
    by0, by1 = (back_y, back_y + t) if above else (back_y - t, back_y)
    dy0, dy1 = (door_y - t, door_y) if above else (door_y, door_y + t)
    walls.append([r(cx - 4.5), by0, r(cx + 4.5), by1])
    walls.append([r(cx - 4.5), dy0, r(cx - 1.0), dy1])
    walls.append([r(cx + 1.0), dy0, r(cx + 4.5), dy1])
    return {
        "tiles": tiles,
        "tileOut": [r(cx + 1.0), r(wall + 1.0 * s)],
        "homeBorder": border,
        "floor": [r(cx - 4.5), r(lo), r(cx + 4.5), r(hi)],
        "walls": walls,
    }


def make_map(index, xs_above, xs_below, spawn, heal):
    rooms = []
    n_above = len(xs_above)
    for i, cx in enumerate(xs_above):
        border = i + 1 if i + 1 < n_above else -1
        rooms.append(room(cx, True, border))
    for j, cx in enumerate(xs_below):
        k = n_above + j
        border = k + 1 if j + 1 < len(xs_below) else -1
        rooms.append(room(cx, False, border))
    walls = [w for rm in rooms for w in rm.pop("walls")]
    walkable = [[-58.0, CORRIDOR_Y - 2.0, 3.0, CORRIDOR_Y + 2.0]] + [rm.pop("floor") for rm in rooms]
    return {
        "name": "Map_%02d" % index,
        "rooms": rooms,
        "pointSpawnBoss": spawn,
        "pointHealBoss": heal,
        "tut": [-27.0, CORRIDOR_Y + 1.0],
        "startCircle": [PLAYER_START_X, CORRIDOR_Y],
        "walls": walls,
        "walkable": walkable,
    }


LAYOUTS = [
    # rooms above, rooms below, boss spawn points, boss heal points
    ([-45, -30, -15], [-45, -30, -15], [[-56, 50], [2, 50]], [[-52, 50], [-2, 50]]),
    ([-48, -36, -24, -12], [-42, -27], [[-56, 50]], [[-52, 50], [-30, 50]]),
    ([-40, -25], [-48, -36, -24, -12], [[2, 50]], [[-3, 50], [-30, 50]]),
    ([-50, -38, -26, -14], [-50, -38, -26, -14], [[-56, 50], [2, 50]], [[-30, 50]]),
    ([-45, -30, -15], [-50, -38, -26, -14], [[-56, 50]], [[-53, 50], [-5, 50]]),
    ([-50, -38, -26, -14], [-45, -30, -15], [[2, 50]], [[-53, 50], [-5, 50]]),
    ([-44, -28, -12], [-44, -28, -12], [[-56, 50]], [[-36, 50]]),
    ([-48, -33, -18], [-40, -25, -10], [[2, 50]], [[-20, 50]]),
    ([-42, -27], [-42, -27, -12], [[-56, 50], [2, 50]], [[-52, 50], [-2, 50]]),
    ([-46, -34, -22], [-40, -28, -16], [[-56, 50]], [[-8, 50]]),
    ([-50, -38, -26, -14], [-44, -32, -20, -8], [[-56, 50], [2, 50]], [[-30, 50], [-52, 50]]),
]


def main():
    for i, (above, below, spawn, heal) in enumerate(LAYOUTS):
        with open(os.path.join(HERE, "map_%02d.json" % i), "w") as f:
            json.dump(make_map(i, above, below, spawn, heal), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
