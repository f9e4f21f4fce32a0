"""The level-writing code that scripts/make-levels (the hand-made levels) and
scripts/generate-levels (the generated ones) share: a level's plan, the few
things a designer decides, becomes an ordinary level file under
assets/levels/, with everything every level has added (the boy and the girl
behind the intro's marks, the girl's path along the road's centre, the finish
and the boy's markers, kerbs, water and islands). A plan is a dict:

    "road"       the sections from z = 0 on (see Road)
    "mobs", "diamonds", "bad", "bricks"
                 (x from the road's centre at z, z) of each
    "boss"       True: a boss and his multiplier walls at the finish
    "detection"  the mobs' detection radius (9 in the template)

The game scene's level list is the hand-made levels, then the generated ones
that scripts/generated-levels.json records, in index order."""

import json
import math
import os
import random
import re
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
LEVELS_DIR = os.path.join(ROOT, "assets", "levels")
SCENE = os.path.join(ROOT, "assets", "scenes", "Game.json")
# What scripts/generate-levels made and proved, one entry a level in play order.
RECORD = os.path.join(ROOT, "scripts", "generated-levels.json")

# The palette: one place for the colours of the road and its surroundings.
ASPHALT = "#545961"  # the asphalt of textures/road.png, for the pieces of a bend
KERB_RED = "#e0483e"
KERB_WHITE = "#f3efe6"
WATER = "#2f8fc8"
ISLAND = "#7cc46a"
SAND = "#f0d9a0"
TRUNK = "#8a5a3c"
LEAVES = ["#4fae4f", "#3f9c55", "#66bb44"]

ROAD_WIDTH = 14
BEND_WIDTH = 16
GAP_LENGTH = 4
BEYOND_FINISH = 32
BEHIND_START = 24


def r(v):
    """Numbers as a person would write them in the file."""
    v = round(v, 3)
    return int(v) if v == int(v) else v


def vec(*vs):
    return [r(v) for v in vs]


def box(name, position, scale, color, layer=None, collider=False, rotation=None, shadows=True,
        texture=None):
    o = {"name": name}
    if layer:
        o["layer"] = layer
    o["position"] = vec(*position)
    if rotation:
        o["rotation"] = vec(*rotation)
    o["scale"] = vec(*scale)
    renderer = {"type": "MeshRenderer", "mesh": "Box", "color": color}
    if texture:
        renderer["texture"] = texture[0]
        renderer["textureScale"] = vec(*texture[1])
    if not shadows:
        renderer["castShadows"] = False
    o["components"] = [renderer] + ([{"type": "BoxCollider"}] if collider else [])
    return o


def covering(width, x):
    """A piece centred at x at least as wide as to hold the boy's steering range, x ±6.67
    (with the road's usual margin), whatever the bends before it did to the centre."""
    return max(width, ROAD_WIDTH + 2 * abs(x))


class Road:
    """Lays out the sections along z and answers where the road's centre is."""

    def __init__(self, sections):
        self.pieces = []  # (z0, z1, x0, x1, width)
        self.gaps = []
        z, x = 0.0, 0.0
        # Behind the start too: the menu looks at the girl at z = 0.
        self.pieces.append((-BEHIND_START, 0.0, 0.0, 0.0, ROAD_WIDTH))
        for s in sections:
            kind = s[0]
            if kind == "straight":
                self.pieces.append((z, z + s[1], x, x, covering(ROAD_WIDTH, x)))
                z += s[1]
            elif kind == "bend":
                self.pieces.append((z, z + s[1], x, x + s[2], BEND_WIDTH))
                z += s[1]
                x += s[2]
            elif kind == "wide":
                self.pieces.append((z, z + s[1], x, x, covering(s[2], x)))
                z += s[1]
            elif kind == "gap":
                self.gaps.append(z)
                z += GAP_LENGTH
            else:
                raise ValueError(f"unknown section {s!r}")
        self.finish = z
        self.pieces.append((z, z + BEYOND_FINISH, x, x, covering(ROAD_WIDTH, x)))
        self.end_x = x

    def centre(self, z):
        """The road's centre line at z: bends ease in and out (smoothstep)."""
        for z0, z1, x0, x1, _ in self.pieces:
            if z0 <= z <= z1:
                t = (z - z0) / (z1 - z0)
                return x0 + (x1 - x0) * t * t * (3 - 2 * t)
        return self.end_x if z > self.finish else 0.0

    def objects(self):
        out = []
        n = 0
        for z0, z1, x0, x1, width in self.pieces:
            if x0 == x1:
                out.append(box(f"Road {n}", (x0, -0.5, (z0 + z1) / 2), (width, 1, z1 - z0),
                               "#ffffff", layer="Ground", collider=True,
                               texture=("textures/road.png", (1, (z1 - z0) / 8))))
                n += 1
                out += self.kerbs(n, z0, z1, lambda z, x=x0: x, width)
                continue
            # A bend: short straight pieces turned along the curve, overlapping at their joints.
            steps = max(4, int((z1 - z0) / 3))
            for i in range(steps):
                za = z0 + (z1 - z0) * i / steps
                zb = z0 + (z1 - z0) * (i + 1) / steps
                xa, xb = self.centre(za), self.centre(zb)
                yaw = math.degrees(math.atan2(xb - xa, zb - za))
                length = math.hypot(xb - xa, zb - za) + 1.0
                out.append(box(f"Road {n}", ((xa + xb) / 2, -0.5, (za + zb) / 2),
                               (width, 1, length), ASPHALT, layer="Ground", collider=True,
                               rotation=(0, yaw, 0)))
                n += 1
            out += self.kerbs(n, z0, z1, self.centre, width)
        out += self.steps()
        return out

    def steps(self):
        """Kerbs across the ends of a wider piece, where the road steps out or in."""
        out = []
        for i, (a, b) in enumerate(zip(self.pieces, self.pieces[1:])):
            if a[1] != b[0] or a[4] == b[4]:
                continue  # a gap between them, or the same width
            narrow, wide = sorted((a[4], b[4]))
            z = b[0] + 0.25 if b[4] > a[4] else a[1] - 0.25
            x = self.centre(b[0])
            count = max(1, round((wide - narrow) / 2))
            for side in (-1, 1):
                for k in range(count):
                    x0 = narrow / 2 + (wide - narrow) / 2 * k / count
                    x1 = narrow / 2 + (wide - narrow) / 2 * (k + 1) / count
                    color = KERB_RED if k % 2 == 0 else KERB_WHITE
                    out.append(box(f"Step {i}.{k}.{'L' if side < 0 else 'R'}",
                                   (x + side * (x0 + x1) / 2, -0.12, z), (x1 - x0, 0.3, 0.5),
                                   color, shadows=False))
        return out

    def kerbs(self, n, z0, z1, centre, width):
        """Red and white blocks along both edges: seen, not felt (no colliders), so a mob
        pushed over the edge still falls."""
        out = []
        count = max(1, int((z1 - z0) / 2))
        for i in range(count):
            za = z0 + (z1 - z0) * i / count
            zb = z0 + (z1 - z0) * (i + 1) / count
            zm = (za + zb) / 2
            yaw = math.degrees(math.atan2(centre(zb) - centre(za), zb - za))
            color = KERB_RED if i % 2 == 0 else KERB_WHITE
            for side in (-1, 1):
                x = centre(zm) + side * (width / 2 + 0.25)
                out.append(box(f"Kerb {n}.{i}.{'L' if side < 0 else 'R'}", (x, -0.12, zm),
                               (0.5, 0.3, zb - za), color, rotation=(0, yaw, 0) if yaw else None,
                               shadows=False))
        return out


def scenery(length, seed):
    """Water under the road and a few islands with trees beside it, never in the road's way."""
    rng = random.Random(seed)
    out = [box("Water", (0, -3, length / 2), (260, 0.2, length + 260), WATER, shadows=False)]
    islands = []
    z = -10.0
    i = 0
    while z < length + 40:
        z += rng.uniform(14, 26)
        side = rng.choice((-1, 1))
        x = side * rng.uniform(17, 30)
        size = rng.uniform(4, 8)
        island = {"name": f"Island {i}", "position": vec(x, -2.9, z), "children": [
            {"name": "Sand", "scale": vec(size * 1.25, 0.3, size * 1.25),
             "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": SAND,
                             "castShadows": False}]},
            {"name": "Grass", "position": [0, 0.3, 0], "scale": vec(size, 0.3, size),
             "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": ISLAND,
                             "castShadows": False}]},
        ]}
        for t in range(rng.randint(1, 3)):
            tx, tz = rng.uniform(-size / 3, size / 3), rng.uniform(-size / 3, size / 3)
            h = rng.uniform(1.6, 2.6)
            island["children"] += [
                {"name": f"Trunk {t}", "position": vec(tx, 0.6 + h / 2, tz),
                 "scale": vec(0.5, h / 2, 0.5),
                 "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": TRUNK}]},
                {"name": f"Crown {t}", "position": vec(tx, 0.6 + h + 0.9, tz),
                 "scale": vec(2.4, 2.2, 2.4),
                 "components": [{"type": "MeshRenderer", "mesh": "Sphere",
                                 "color": rng.choice(LEAVES)}]},
            ]
        islands.append(island)
        i += 1
    return out + [{"name": "Islands", "children": islands}]


def build(number, plan):
    name = f"Level {number}"
    road = Road(plan["road"])
    F = road.finish
    fx = road.end_x
    pieces = road.objects()
    children = [o for o in pieces if o["name"].startswith("Road")]
    # The kerbs in a group of their own: seen, not played with.
    children.append({"name": "Kerbs", "children": [o for o in pieces if not o["name"].startswith("Road")]})

    children.append({
        "template": "templates/Player.json", "name": "Boy", "position": [2, 0, 3],
        "overrides": {
            "Player": {"PlayerController": {
                "lastPoint": f"{name}/Last Point", "endPosition": f"{name}/End Position",
                "escapePoint": f"{name}/Escape Point",
                "goodCollectableParent": f"{name}/Diamonds",
                "badCollectableParent": f"{name}/Bad Diamonds"}},
            "Steering Target": {"PlayerIndicatorHandler": {"girlParent": f"{name}/Escort/Girl Target"}},
        }})

    # The girl's path: the road's centre from her start mark to 8 before the finish line,
    # a point every 12 or so, so she keeps to the road through its bends.
    path_end = F - 8
    zs = [12.0]
    while zs[-1] + 12 < path_end - 4:
        zs.append(zs[-1] + 12)
    zs.append(path_end)
    points = [vec(road.centre(z), 0, z) for z in zs]
    boss = plan.get("boss", False)
    follower = {"points": points}
    if boss:
        follower["onEndReached"] = [
            {"target": f"{name}/Escort/Girl", "method": "GirlBehaviour.OnFinish"},
            {"target": f"{name}/Boss/Animated", "method": "BossPunch.Arm"}]
    children.append({
        "template": "templates/Girl.json", "name": "Escort",
        "overrides": {
            "Girl": {"position": [-2, 0, 0]},
            "Path": {"SplineFollower": follower},
            "Girl Target": {"position": points[0]},
            "End Point": {"position": vec(fx - 1, 0, F + 4) if boss else vec(fx, 0, F + 3)},
        }})
    children.append({"template": "templates/Finish.json", "name": "Finish",
                     "position": vec(fx, 0, F)})
    children.append({"name": "Last Point", "position": vec(fx, 0, F)})
    children.append({"name": "End Position", "position": vec(fx, 0, F + 8)})
    children.append({"name": "Escape Point", "position": [0, 0, -25]})

    def place(kind, template, items, y):
        out = []
        for i, (x, z) in enumerate(items):
            out.append({"template": template, "name": f"{kind} {i}",
                        "position": vec(road.centre(z) + x, y, z)})
        return out

    children.append({"name": "Diamonds",
                     "children": place("Diamond", "templates/Diamond.json",
                                       plan.get("diamonds", []), 0.9)})
    children.append({"name": "Bad Diamonds",
                     "children": place("Bad Diamond", "templates/BadDiamond.json",
                                       plan.get("bad", []), 0.9)})
    if plan.get("bricks"):
        children.append({"name": "Bricks",
                         "children": place("Brick", "templates/Brick.json", plan["bricks"], 0.25)})
    for i, z in enumerate(road.gaps):
        children.append({"template": "templates/Platform.json",
                         "name": "Platform" if i == 0 else f"Platform {i + 1}",
                         "position": vec(road.centre(z), 0, z)})

    mobs = place("Mob", "templates/Mob.json", plan.get("mobs", []), 0)
    radius = plan.get("detection")
    if radius:
        for m in mobs:
            m["overrides"] = {"Detection": {"SphereCollider": {"radius": radius}}}
    children.append({"name": "Mobs", "children": mobs})
    children.append({"template": "templates/LevelEndMob.json", "name": "Level End Mob",
                     "position": vec(fx - 5, 0, F + 12)})
    if boss:
        children.append({"template": "templates/Boss.json", "name": "Boss",
                         "position": vec(fx + 4, 0, F),
                         "overrides": {"Animated": {"BossPunch": {"puncher": f"{name}/Boy/Player"}}}})
    children += scenery(F + BEYOND_FINISH, number * 7919)

    return {"name": name, "components": [{"type": "Level"}], "children": children}


def to_text(value, indent=0):
    """JSON a person can read and tune: an object or list on one line where it fits in 200
    characters and holds no children, else one member a line."""
    one = json.dumps(value, separators=(", ", ": "))
    if not isinstance(value, (dict, list)) or (len(one) + indent <= 200 and "children" not in one):
        return one
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k)}: {to_text(v, indent + 2)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + to_text(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write_level(number, plan):
    """Writes levels/Level<number>.json from the plan; returns the file's name."""
    os.makedirs(LEVELS_DIR, exist_ok=True)
    name = f"Level{number}.json"
    with open(os.path.join(LEVELS_DIR, name), "w") as f:
        f.write(to_text(build(number, plan)) + "\n")
    return name


def read_record():
    """The generator's record: {"levels": [{"index", "file", ...}, ...]}, empty when absent."""
    if not os.path.exists(RECORD):
        return {"levels": []}
    with open(RECORD) as f:
        return json.load(f)


def write_scene_list(hand_made):
    """Lists the hand-made level files, then the generated ones of the record, as the game
    scene's allLevels (and in its variants)."""
    generated = [entry["file"] for entry in sorted(read_record()["levels"],
                                                   key=lambda e: e["index"])]
    with open(SCENE) as f:
        scene = f.read()
    listed = ", ".join(f'"levels/{name}"' for name in list(hand_made) + generated)
    new, count = re.subn(r'"allLevels": \[[^\]]*\]', f'"allLevels": [{listed}]', scene)
    if count != 1:
        raise SystemExit("scenes/Game.json: no single allLevels list to rewrite")
    with open(SCENE, "w") as f:
        f.write(new)
    # The scene's variants are copies of it with one setting changed: keep them current.
    subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "make-scene-variants")],
                   check=True)
    return len(hand_made) + len(generated)
