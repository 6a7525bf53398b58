#!/usr/bin/env python3
"""bench/soak/verdict.py on small runs made up here: it says "flat" when each replay settles where
the first replay did, names what grew when one does not, and tells a run too short to judge.

Usage: verdict_test.py
"""

import contextlib
import io
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "bench", "soak"))
import verdict  # noqa: E402

# What the empty shop holds 12 s after a load, and the finished shop before the next-level pad.
EMPTY = {"objects": 818, "tweens": 0, "tween_capacity": 3000, "sequences": 0, "delayed_calls": 0,
         "rss_kb": 140000}
FINISHED = dict(EMPTY, objects=9400, tweens=30, delayed_calls=2)
LEVEL_SECONDS = 3000.0
EVERY = 300.0


def line(event, time, load, since, counts):
    return dict({"event": event, "time": time, "frame": int(time * 60), "level_loads": load,
                 "since_load": since}, **counts)


def run(loads, settled=lambda load: EMPTY, last_level=None):
    """Stats lines of `loads` levels played one after the other, each growing from the empty shop
    to the finished one, its memory doubling on the way; `last_level(since)` gives the last
    level's counts at each tick instead."""
    lines = []
    for load in range(1, loads + 1):
        start = (load - 1) * LEVEL_SECONDS
        lines.append(line("settled", start + 12.0, load, 12.0, settled(load)))
        since = 0.0
        while since < LEVEL_SECONDS:
            if load == loads and last_level:
                counts = last_level(since)
            else:
                share = since / LEVEL_SECONDS
                counts = dict(FINISHED, objects=int(EMPTY["objects"] + share * (FINISHED["objects"] - 818)),
                              rss_kb=int(100000 * (1 + share)))
            lines.append(line("tick", start + since, load, since, counts))
            since += EVERY
    lines.sort(key=lambda l: l["time"])
    return lines


def growing(load, key, by, counts=EMPTY):
    return lambda n: dict(counts, **{key: counts[key] + by}) if n == load else counts


class Verdict(unittest.TestCase):
    def judge(self, lines):
        with tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False) as f:
            for l in lines:
                f.write(json.dumps(l) + "\n")
        out = io.StringIO()
        try:
            with contextlib.redirect_stdout(out):
                status = verdict.main(f.name)
        finally:
            os.unlink(f.name)
        return status, out.getvalue()

    def test_replays_that_settle_alike_are_flat(self):
        # The first level settles lower than the replays (nothing replaced yet): only replays compare.
        first_lower = lambda n: dict(EMPTY, objects=700, rss_kb=100000) if n == 1 else EMPTY
        for name, lines in [("three replays, all played", run(4, first_lower)),
                            ("a replay settling lower than the first", run(4, growing(3, "objects", -20))),
                            ("a coin more in flight", run(4, growing(4, "objects", 8))),
                            ("memory within the slack", run(4, growing(4, "rss_kb", 9000)))]:
            with self.subTest(name):
                status, out = self.judge(lines)
                self.assertEqual(status, 0, out)
                self.assertIn("verdict: flat", out)
                self.assertIn("3 replay(s)", out)

    def test_a_replay_that_settles_higher_is_named(self):
        cases = [
            ("objects", growing(4, "objects", 9), "load 4: objects 827 after the first replay's 818"),
            ("tween pool", growing(3, "tween_capacity", 3000), "load 3: tween_capacity 6000"),
            ("sequences", growing(4, "sequences", 2), "load 4: sequences 2"),
            ("delayed calls", growing(3, "delayed_calls", 1), "load 3: delayed_calls 1"),
            ("memory", growing(4, "rss_kb", 40000), "load 4: resident memory 180000 KiB, 140000"),
        ]
        for name, settled, says in cases:
            with self.subTest(name):
                status, out = self.judge(run(4, settled))
                self.assertEqual(status, 1, out)
                self.assertIn("NOT FLAT: " + says, out)
                self.assertIn("verdict: growing", out)

    def test_a_level_left_standing_must_hold_its_memory_but_a_played_one_may_grow(self):
        climbing = lambda since: dict(EMPTY, rss_kb=int(140000 + since * 20))
        cases = [
            # One replay, then the empty shop stands: its memory is what tells.
            ("standing, flat", run(2, last_level=lambda since: EMPTY), 0, "verdict: flat"),
            ("standing, climbing", run(2, last_level=climbing), 1, "resident memory kept growing"),
            # Three replays, the last one played: its shop and memory grow, and that is no fault.
            ("played, growing with its shop", run(4), 0, "verdict: flat"),
            # One replay, played: nothing to compare it with.
            ("one played replay", run(2), 2, "too short to tell"),
        ]
        for name, lines, status_wanted, says in cases:
            with self.subTest(name):
                status, out = self.judge(lines)
                self.assertEqual(status, status_wanted, out)
                self.assertIn(says, out)

    def test_a_file_without_ticks_says_so(self):
        status, out = self.judge([])
        self.assertEqual(status, 2)
        self.assertIn("no stats lines", out)


if __name__ == "__main__":
    unittest.main()
