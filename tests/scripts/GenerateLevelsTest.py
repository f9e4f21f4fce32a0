"""The level generator's own test: one seed gives the same files twice (and
another seed other files), a candidate the bot cannot win is discarded and the
next seed shipped, the shipped files and list are what the record says, and bad
input is refused with a message. The proofs play the game named by
ROADGUARD_BINARY."""

import os
import subprocess
import sys
import tempfile
import unittest
from importlib.machinery import SourceFileLoader

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCRIPT = os.path.join(ROOT, "scripts", "generate-levels")
sys.dont_write_bytecode = True
generator = SourceFileLoader("generate_levels", SCRIPT).load_module()


def run(*args):
    return subprocess.run([sys.executable, "-B", SCRIPT, *args], capture_output=True, text=True)


def files_of(folder):
    out = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            out[name] = f.read()
    return out


class GenerateLevelsTest(unittest.TestCase):
    def test_one_seed_gives_the_same_files_twice(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b, \
                tempfile.TemporaryDirectory() as c:
            for folder, seed in ((a, "3"), (b, "3"), (c, "4")):
                r = run("--plans-only", "--out", folder, "--only", "40", "41", "99",
                        "--seed", seed)
                self.assertEqual(r.returncode, 0, r.stderr)
            first, second, other = files_of(a), files_of(b), files_of(c)
            self.assertEqual(sorted(first), ["Level100.json", "Level41.json", "Level42.json"])
            self.assertEqual(first, second)
            for name in first:
                self.assertNotEqual(first[name], other[name], f"{name}: the seed changes it")
            self.assertNotEqual(first["Level41.json"], first["Level42.json"])

    def test_a_candidate_the_bot_cannot_win_is_discarded(self):
        binary = os.environ.get("ROADGUARD_BINARY")
        if not binary:
            self.skipTest("ROADGUARD_BINARY names no game to play")
        slot = generator.place(15, 15)
        # A wall of quick mobs right where the intro ends: nobody can push them all away.
        doomed = {"road": [("straight", 120)], "detection": 14,
                  "mobs": [(x, z) for z in (24, 27, 30) for x in (-5, -2.5, 0, 2.5, 5)]}
        with tempfile.TemporaryDirectory() as work:
            made = generator.candidate_maker(15, slot, 1, work)

            def make(attempt, d, length_step):
                if attempt == 0:
                    return doomed, generator.write_into(work, 16, doomed)
                return made(attempt, d, length_step)

            prover = generator.Prover(os.path.abspath(binary), work, bot_seeds=2, human=False)
            entry = generator.choose(15, slot, 1, make, lambda f: prover.prove(f, slot["band"], "t"))
        self.assertEqual(entry["discarded"], [{"attempt": 0, "fault": "bot lost"}])
        self.assertEqual(entry["seed"], "1:15:1")
        self.assertEqual(entry["proof"]["bot"], "won 2 of 2")
        self.assertEqual(entry["proof"]["idle"], "lost")
        self.assertLess(entry["d"], slot["d"], "after a loss the next try is easier")

    def test_the_shipped_levels_are_what_the_record_says(self):
        # A generated file edited by hand without "pinned": "file" would be lost at the next
        # run; a record out of step with the list would prove other levels than those played.
        kit = generator.levelkit
        record = kit.read_record()["levels"]
        hand = generator.hand_made_files()
        with open(kit.SCENE) as f:
            listed = f.read()
        names = hand + [e["file"] for e in record]
        self.assertIn('"allLevels": [' + ", ".join(f'"levels/{n}"' for n in names) + "]", listed)
        self.assertEqual([e["index"] for e in record], list(range(len(hand), len(names))))
        for e in record:
            with self.subTest(index=e["index"]):
                self.assertNotIn("fault", e["proof"])
                self.assertTrue(e["band"][0] <= e["proof"]["human"] <= e["band"][1])
                if e.get("pinned") == "file":
                    continue
                with open(os.path.join(kit.LEVELS_DIR, e["file"])) as f:
                    self.assertEqual(f.read(), kit.to_text(kit.build(e["index"] + 1, e["plan"]))
                                     + "\n", "the file is what its recorded plan makes")

    def test_bad_input_is_refused_with_a_message(self):
        with tempfile.TemporaryDirectory() as out:
            cases = [
                (["--only", "3"], "generated indices are 15..99"),
                (["--count", "12"], "must exceed the 15 hand-made levels"),
                (["--plans-only"], "give --out"),
                (["--jobs", "0"], "--jobs must be 1 or more"),
                (["--count", "many"], "invalid int value"),
                (["--list-only"], "leave out --out"),
            ]
            for args, message in cases:
                with self.subTest(args=args):
                    r = run(*args, "--out", out) if "--plans-only" not in args else run(*args)
                    self.assertNotEqual(r.returncode, 0)
                    self.assertIn(message, r.stderr)
            self.assertEqual(os.listdir(out), [], "nothing written")


if __name__ == "__main__":
    unittest.main(verbosity=2)
