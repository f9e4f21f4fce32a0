"""Turns a difficulty target and a set of ideas into a level's plan (the dict
scripts/levelkit.py writes as a level file), the same seed always giving the
same plan. scripts/generate-levels chooses the targets and ideas along the
curve and proves each plan by playing it.

A level is laid out as a row of beats, each a stretch of road built around
one idea, with a lead-in before the first and a run-out after the last:

    run          a straight with single mobs, a comfortable gap between them
    bend         a bend, single mobs in it
    bend-crowd   a bend with a bunch of mobs in its middle
    bridge       bricks on a straight, then a gap the boy bridges, mobs beyond
    bend-bridge  bricks in a bend, the gap right where the bend ends
    crowd        a wide square holding a formation of mobs (a line, a V, two
                 columns, a wedge)
    wave         groups of two to four mobs at a steady beat
    dark         a lane of dark diamonds down the middle, diamonds at the sides,
                 mobs from the sides
    alert        not a beat: the mobs notice her sooner (a larger detection
                 radius)
    boss         not a beat: a boss and his walls at the finish, after a calm
                 last stretch

The difficulty d (0 easy ... 1 hard, a little beyond is allowed) sets how much
road lies between threats, how large the groups are, how many diamonds help
and how many dark ones hinder, and the road's length."""

import random

# Where the first mob may stand: the girl's intro ends at z = 10 and a mob sees her from 9 away.
FIRST_MOB = 28
# The road after the last beat: the finish line and the boy's walk to his spot need calm.
RUN_OUT = 22
BOSS_RUN_OUT = 30
# Bricks for one bridge: each lays a piece, and the hand-made levels show five or six suffice.
BRICKS_PER_GAP = 6

BEATS = ("run", "bend", "bend-crowd", "bridge", "bend-bridge", "crowd", "wave", "dark")


def lerp(a, b, t):
    return a + (b - a) * t


class Layout:
    """The plan being written: the road's sections and what lies on them."""

    def __init__(self, rng, d):
        self.rng = rng
        self.d = d
        self.road = []
        self.z = 0.0  # where the next section starts
        self.x = 0.0  # the road's centre there, where bends have moved it
        self.mobs, self.diamonds, self.bad, self.bricks = [], [], [], []

    # --- what the difficulty asks for -----------------------------------------------------

    def spacing(self):
        """Road between two threats: 20 at the easiest, 11 at the hardest."""
        return max(9.0, lerp(20, 11, self.d)) + self.rng.uniform(-1.5, 1.5)

    def group(self, low, high):
        """A group size between low and high, larger as d rises."""
        n = low + (high - low) * self.d + self.rng.uniform(-0.6, 0.6)
        return max(low, min(high, round(n)))

    # --- the road ------------------------------------------------------------------------

    def straight(self, length):
        self.road.append(("straight", length))
        self.z += length

    def bend(self, length):
        """A bend that moves the centre 2 or 3 sideways, back towards x = 0 when it has
        wandered, so the road never drifts far from the islands' water."""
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

    def mob(self, x, z):
        if z >= FIRST_MOB:
            self.mobs.append((round(x, 1), round(z, 1)))

    def singles(self, z0, z1, edge=4.0):
        """Single mobs from z0 to z1, one spacing apart, sides alternating as a designer
        would stagger them."""
        z = max(z0 + self.rng.uniform(2, 6), FIRST_MOB)
        side = self.rng.choice((-1, 1))
        while z < z1 - 2:
            x = side * self.rng.uniform(1.5, edge) if self.rng.random() < 0.8 else 0
            self.mob(x, z)
            side = -side
            z += self.spacing()

    def treats(self, z0, z1, count, edge=4.0):
        """Diamonds (count of them) between z0 and z1, spread evenly, kept apart from mobs."""
        for i in range(count):
            z = lerp(z0, z1, (i + 0.5) / count) + self.rng.uniform(-2, 2)
            x = self.rng.choice((-1, 1)) * self.rng.uniform(1, edge)
            if self.clear(x, z, 2.5):
                self.diamonds.append((round(x, 1), round(z, 1)))

    def clear(self, x, z, room):
        return all(abs(x - mx) > room or abs(z - mz) > room for mx, mz in self.mobs)

    def hazards(self, z0, z1):
        """Dark diamonds, more of them as d rises, on the line the boy takes to meet a mob."""
        count = round(lerp(0.4, 1.6, self.d) * (z1 - z0) / 30 + self.rng.uniform(-0.4, 0.4))
        for _ in range(max(0, count)):
            z = self.rng.uniform(z0 + 2, z1 - 2)
            x = self.rng.uniform(-2.5, 2.5)
            if self.clear(x, z, 2.0):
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
        self.singles(z0, self.z)
        self.treats(z0, self.z, 1)

    def beat_bend(self):
        z0 = self.z
        self.bend(self.rng.choice((34, 38, 40)))
        self.singles(z0, self.z, edge=3.5)
        self.treats(z0, self.z, 1, edge=3)

    def beat_bend_crowd(self):
        z0 = self.z
        self.bend(40)
        n = self.group(3, 5)
        mid = z0 + 20
        for i in range(n):
            self.mob((i - (n - 1) / 2) * 2.6 + self.rng.uniform(-0.4, 0.4),
                     mid + self.rng.uniform(-3, 3))
        self.treats(z0, z0 + 12, 1, edge=3)

    def beat_bridge(self):
        z0 = self.z
        self.straight(30)
        # Bricks first, then a mob or none while he lays the bridge, then the gap.
        self.brick_line(z0 + 3, z0 + 20)
        if self.d > 0.45:
            self.mob(self.rng.choice((-4, 4)), z0 + 26)
        self.gap()
        z1 = self.z
        self.straight(self.rng.choice((20, 24)))
        self.singles(z1 + 6, self.z)

    def beat_bend_bridge(self):
        z0 = self.z
        self.bend(32)
        self.brick_line(z0 + 2, z0 + 22)
        self.gap()
        z1 = self.z
        self.straight(self.rng.choice((20, 24)))
        self.singles(z1 + 6, self.z)

    def beat_crowd(self):
        z0 = self.z
        self.straight(8)
        self.wide(32, 20)
        n = self.group(3, 6)
        mid = self.z - 16
        shape = self.rng.choice(("line", "v", "columns", "wedge"))
        for i in range(n):
            k = i - (n - 1) / 2
            if shape == "line":
                x, z = k * 12 / max(1, n - 1), mid + (i % 2) * 2
            elif shape == "v":
                x, z = k * 2.6, mid + abs(k) * 3
            elif shape == "wedge":
                x, z = k * 2.6, mid - abs(k) * 3
            else:
                x, z = (-5 if i % 2 else 5), mid - 6 + (i // 2) * 5
            self.mob(max(-6.5, min(6.5, x)), z)
        self.treats(z0, z0 + 14, 2, edge=5)
        self.hazards(z0 + 8, mid - 4)

    def beat_wave(self):
        z0 = self.z
        self.straight(self.rng.choice((44, 48)))
        z = z0 + 6
        while z < self.z - 6:
            n = self.group(2, 4)
            for i in range(n):
                self.mob((i - (n - 1) / 2) * 3 + self.rng.uniform(-0.5, 0.5),
                         z + self.rng.uniform(0, 2.5))
            z += self.spacing() * 1.6
        self.treats(z0, self.z, 2)

    def beat_dark(self):
        z0 = self.z
        self.straight(40)
        for z in range(int(z0) + 6, int(self.z) - 4, 6):
            self.bad.append((0, z))
        for z in range(int(z0) + 9, int(self.z) - 4, 12):
            self.diamonds.append((self.rng.choice((-4.5, 4.5)), z))
        z = z0 + 10
        side = self.rng.choice((-1, 1))
        while z < self.z - 4:
            self.mob(side * self.rng.uniform(4, 5.5), z)
            side = -side
            z += self.spacing()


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
    if boss:
        # The boss waits at the finish: one last mob, then calm for the finale.
        lay.straight(BOSS_RUN_OUT)
        lay.mob(rng.choice((-3, 3)), z0 + 6)
        lay.treats(z0, lay.z - 6, 2)
    else:
        lay.straight(RUN_OUT)
        lay.mob(rng.choice((-2, 0, 2)), z0 + 6)
        lay.treats(z0, lay.z - 6, 1)
    lay.hazards(FIRST_MOB, lay.z - 8)

    # Straights one after another are one straight: fewer, longer road pieces.
    road = []
    for section in lay.road:
        if road and section[0] == "straight" and road[-1][0] == "straight":
            road[-1] = ("straight", road[-1][1] + section[1])
        else:
            road.append(section)
    plan = {"road": road, "mobs": lay.mobs, "diamonds": lay.diamonds, "bad": lay.bad}
    if lay.bricks:
        plan["bricks"] = lay.bricks
    if boss:
        plan["boss"] = True
    if "alert" in ideas:
        plan["detection"] = round(min(12.0, 10 + 2 * d), 1)
    return plan


def road_length(plan):
    return sum(4 if s[0] == "gap" else s[1] for s in plan["road"])
