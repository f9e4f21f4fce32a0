"""Turns a difficulty target and a set of ideas into a level's plan (the dict
scripts/levelkit.py writes as a level file), the same seed always giving the
same plan. scripts/generate-levels chooses the targets and ideas along the
curve and proves each plan by playing it.

A level is laid out as a row of beats, each a stretch of road built around
one idea, with a lead-in before the first and a run-out after the last. Each
beat offers a place for an encounter with mobs:

    run          a straight; a single mob
    bend         a bend; a single mob in it
    bend-crowd   a bend with a pair of mobs in it, one from each side
    bridge       bricks on a straight, then a gap the boy bridges; a mob beyond
    bend-bridge  bricks in a bend, the gap right where the bend ends; a mob beyond
    crowd        a wide square holding three mobs
    wave         a straight with four mobs, one after the other
    dark         a lane of dark diamonds down the middle, diamonds at the sides;
                 a single mob
    alert        not a beat: the mobs notice her sooner (a detection radius of
                 18 instead of 16)
    boss         not a beat: a boss and his walls at the finish, after a calm
                 last stretch

The mobs stand by the road's edges, 5 either side of x = 0 where the boy can
reach them (a mob in the middle of the road runs at her head-on, too much for
a first try), and notice her from 16. The difficulty d (0 easy ... 1 hard, a
little beyond is allowed) sets how many mobs a level has (2 to 5 or so), how
much road lies between two encounters (56 down to 22), how many diamonds help
and how many dark ones hinder, and the road's length. Where the mobs are too
many for the places, the places with more than one mob go first, so the level
shows its idea."""

import random

import levelkit

# Where the first mob may stand: the girl's intro ends at z = 10.
FIRST_MOB = 30
# No mob this close to the finish line: her last steps and the boy's walk to his spot need calm.
LAST_MOB = 18
# The road after the last beat.
RUN_OUT = 22
BOSS_RUN_OUT = 30
# Bricks for one bridge: each lays a piece, and the hand-made levels show five or six suffice.
BRICKS_PER_GAP = 6
# Where the mobs stand and how soon they notice her (the hand-made levels' figures).
EDGE = 5
DETECTION = 16
ALERT_DETECTION = 18
# The mobs of each kind of encounter.
SIZES = {"single": 1, "pair": 2, "wave": 4, "trio": 3}

BEATS = ("run", "bend", "bend-crowd", "bridge", "bend-bridge", "crowd", "wave", "dark")


def lerp(a, b, t):
    return a + (b - a) * t


class Layout:
    """The plan being written: the road's sections, what lies on them and the places where
    mobs could stand (z, kind)."""

    def __init__(self, rng, d):
        self.rng = rng
        self.d = d
        self.road = []
        self.z = 0.0  # where the next section starts
        self.x = 0.0  # the road's centre there, where bends have moved it
        self.places, self.diamonds, self.bad, self.bricks = [], [], [], []

    # --- the road ------------------------------------------------------------------------

    def straight(self, length):
        self.road.append(("straight", length))
        self.z += length

    def bend(self, length):
        """A bend that moves the centre 2 or 3 sideways, back towards x = 0 when it has
        wandered, so the road never drifts far from where the boy steers."""
        size = self.rng.choice((2, 2, 3))
        if abs(self.x) >= 2:
            shift = -size if self.x > 0 else size
        else:
            shift = self.rng.choice((-size, size))
        self.road.append(("bend", length, shift))
        self.z += length
        self.x += shift

    def wide(self, length, width):
        self.road.append(("wide", length, width))
        self.z += length

    def gap(self):
        self.road.append(("gap",))
        self.z += 4

    # --- what lies on it -----------------------------------------------------------------

    def place(self, z, kind):
        self.places.append((round(z, 1), kind))

    def treats(self, z0, z1, count, edge=4.0):
        """Diamonds (count of them) between z0 and z1, spread evenly."""
        for i in range(count):
            z = lerp(z0, z1, (i + 0.5) / count) + self.rng.uniform(-2, 2)
            x = self.rng.choice((-1, 1)) * self.rng.uniform(1, edge)
            self.diamonds.append((round(x, 1), round(z, 1)))

    def hazards(self, z0, z1):
        """Dark diamonds, more of them as d rises, on the line the boy takes to meet a mob."""
        count = round(lerp(0.2, 1.2, self.d) * (z1 - z0) / 30 + self.rng.uniform(-0.4, 0.4))
        for _ in range(max(0, count)):
            z = self.rng.uniform(z0 + 2, z1 - 2)
            x = self.rng.choice((-1, 1)) * self.rng.uniform(2, 3.5)
            self.bad.append((round(x, 1), round(z, 1)))

    def brick_line(self, z0, z1):
        """The bricks for one bridge, near the centre where the boy walks anyway."""
        for i in range(BRICKS_PER_GAP):
            z = lerp(z0, z1, i / (BRICKS_PER_GAP - 1))
            x = (-2, 2, 0, -3, 3, 1)[i] * 0.9
            self.bricks.append((round(x, 1), round(z, 1)))

    # --- the beats -----------------------------------------------------------------------

    def beat_run(self):
        z0 = self.z
        self.straight(self.rng.choice((32, 36, 40)))
        self.place(z0 + self.rng.uniform(8, 16), "single")
        self.treats(z0, self.z, 1)

    def beat_bend(self):
        z0 = self.z
        self.bend(self.rng.choice((34, 38, 40)))
        self.place(z0 + self.rng.uniform(12, 20), "single")
        self.treats(z0, self.z, 1, edge=3)

    def beat_bend_crowd(self):
        z0 = self.z
        self.bend(40)
        self.place(z0 + 10, "pair")
        self.treats(z0, z0 + 12, 1, edge=3)

    def beat_bridge(self):
        z0 = self.z
        self.straight(30)
        self.brick_line(z0 + 3, z0 + 20)
        self.gap()
        z1 = self.z
        self.straight(self.rng.choice((20, 24)))
        self.place(z1 + 10, "single")

    def beat_bend_bridge(self):
        z0 = self.z
        self.bend(32)
        self.brick_line(z0 + 2, z0 + 22)
        self.gap()
        z1 = self.z
        self.straight(self.rng.choice((20, 24)))
        self.place(z1 + 10, "single")

    def beat_crowd(self):
        z0 = self.z
        self.straight(8)
        self.wide(32, 20)
        self.place(self.z - 28, "trio")
        self.treats(z0, z0 + 14, 2, edge=5)

    def beat_wave(self):
        z0 = self.z
        self.straight(self.rng.choice((44, 48)))
        self.place(z0 + 8, "wave")
        self.treats(z0, self.z, 2)

    def beat_dark(self):
        z0 = self.z
        self.straight(40)
        for z in range(int(z0) + 6, int(self.z) - 4, 12):
            self.bad.append((0, z))
        for z in range(int(z0) + 9, int(self.z) - 4, 12):
            self.diamonds.append((self.rng.choice((-4.5, 4.5)), z))
        self.place(z0 + 20, "single")

    # --- the mobs ------------------------------------------------------------------------

    def encounters(self, finish):
        """The places that get mobs: about 2 + 3.5 d mobs in all, encounters at least
        56 - 34 d apart, the places of several mobs first."""
        budget = max(1, round(lerp(2, 5.5, self.d) + self.rng.uniform(-0.4, 0.4)))
        room = max(18.0, lerp(56, 22, self.d))
        usable = [(z, k) for z, k in self.places if FIRST_MOB <= z <= finish - LAST_MOB]
        chosen = []
        for z, kind in sorted(usable, key=lambda p: (SIZES[p[1]] == 1, p[0])):
            size = SIZES[kind]
            if budget <= 0:
                break
            if any(abs(z - c) < room for c, _ in chosen):
                continue
            if size > budget:
                kind = "pair" if budget >= 2 else "single"
                size = SIZES[kind]
            chosen.append((z, kind))
            budget -= size
        if not chosen and usable:
            chosen.append((usable[0][0], "single"))
        return sorted(chosen)

    def mobs(self, finish):
        """Each chosen encounter's mobs, by the edges: (x from x = 0, z). Mobs of one
        encounter come one after the other from alternate sides, closer together as d
        rises: two at once from both sides are more than a first try can meet."""
        out = []
        side = self.rng.choice((-1, 1))
        step = lerp(18, 10, self.d)
        for z, kind in self.encounters(finish):
            for k in range(SIZES[kind]):
                x = side * EDGE
                if kind == "trio" and k == 2:
                    x = side * (EDGE + 1.5)  # the square is wide: the last one further out
                out.append((x, z + k * step))
                side = -side
        return out


def make_plan(seed, d, ideas, boss=False, length=None):
    """The plan of one level: beats drawn from ideas (a list of the BEATS, and "alert") until
    the road is about `length` long (by default 110 + 100 d), then the run-out."""
    rng = random.Random(seed)
    beats = [i for i in ideas if i in BEATS] or ["run"]
    target = length if length is not None else 110 + 100 * d + rng.uniform(-12, 12)
    lay = Layout(rng, d)
    lay.straight(rng.choice((24, 26, 28)))
    lay.treats(10, lay.z, 1)
    # Every idea of the set appears once before any repeats, so the level shows what it is
    # about; the order is the seed's.
    order = rng.sample(beats, len(beats))
    i = 0
    while lay.z < target - (BOSS_RUN_OUT if boss else RUN_OUT):
        kind = order[i % len(order)]
        getattr(lay, "beat_" + kind.replace("-", "_"))()
        i += 1
        if i % len(order) == 0:
            order = rng.sample(beats, len(beats))
    z0 = lay.z
    lay.straight(BOSS_RUN_OUT if boss else RUN_OUT)
    lay.treats(z0, lay.z - 6, 2 if boss else 1)
    lay.hazards(FIRST_MOB, lay.z - 8)

    # Straights one after another are one straight: fewer, longer road pieces.
    road = []
    for section in lay.road:
        if road and section[0] == "straight" and road[-1][0] == "straight":
            road[-1] = ("straight", road[-1][1] + section[1])
        else:
            road.append(section)
    # A mob's x in the plan is from the road's centre at its z, which bends have moved.
    centre = levelkit.Road(road).centre
    mobs = [(round(x - centre(z), 1), round(z, 1)) for x, z in lay.mobs(lay.z)]
    plan = {"road": road, "mobs": mobs, "diamonds": lay.diamonds, "bad": lay.bad}
    if lay.bricks:
        plan["bricks"] = lay.bricks
    if boss:
        plan["boss"] = True
    plan["detection"] = ALERT_DETECTION if "alert" in ideas else DETECTION
    return plan


def road_length(plan):
    return sum(4 if s[0] == "gap" else s[1] for s in plan["road"])
