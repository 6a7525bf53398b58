#!/usr/bin/env python3
"""Kills the headless game with SIGKILL at random moments and checks what it left on disk.

Each round starts the game on the same data folder with a script that earns coins (the developer
key), walks back and forth by the shop's entrance and pauses and resumes, and kills it after a random delay. After every
kill the harness checks the files the next start will read:

  - prefs.json and persistent/normal0.json exist and parse as JSON objects;
  - no ".bad" copy appeared (nothing the game wrote may ever look corrupt to it);
  - temporary files a kill left are gone after the next start;
  - progress (coins + coins paid into pads + coins on the piles) never goes backwards: every file
    pair on disk is a state the game was in, and play only adds to progress;
  - a run that was not killed ended on its own with exit code 0, and its log has no error line.

With --level UnlockLevel1 the rounds pay the first pad instead, and --episode N starts again
from an empty data folder every N kills, so the payment and its unlock are killed over and over.

With --moment NAME every round starts from a folder prepared for one moment and the kills fall
around it (kill_moments.py): "start-money" (the start coins' flight), "replay" (the level replay,
with files the game never wrote in persistent/), "replay-unreadable" (the replay with a record
that cannot be read) and "theft" (a thief robbing a pile). Each adds its own checks; the summary
line counts where the kills fell.

Usage: kill_harness.py --game build/default/app/threadline [--kills 50] [--seed 1] [--work DIR]
                       [--level UnlockLevel1] [--episode 10] [--moment NAME]
Exit code 0 when every check held, 1 otherwise; the last line sums up the run.
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import kill_moments

# Every run gets at least this far into its start (the clean-up included) well within this time.
START_SECONDS = 0.5
RECORD = os.path.join("persistent", "normal0.json")
PRICE_MEMBERS = ("cashierDesk", "itemDesk", "spawner", "makerDesk", "playerLevel", "worker",
                 "workerLevel1", "workerLevel3")

# Walks back and forth so the player moves through the level, earns 100 coins twice a round and
# pauses (a save point of its own) once a round. About 5 s of game time a round.
ROUND = """key c
press 540 400
frames 1
move 700 400
seconds 1
release
seconds 1
key c
press 540 400
frames 1
move 380 400
seconds 1
release
pause
frames 2
resume
seconds 1
"""


# On the unlock test level (--level UnlockLevel1): earns, walks onto the first pad, stands
# still while it takes the coins and unlocks, and walks back.
PAY_ROUND = """key c
press 540 400
frames 1
move 540 700
seconds 0.4
release
seconds 3
press 540 400
frames 1
move 540 100
seconds 0.4
release
pause
frames 2
resume
"""


def write_script(folder, round_text, rounds):
    path = os.path.join(folder, "earn_and_walk.txt")
    with open(path, "w") as out:
        out.write("frames 10\n")
        out.write(round_text * rounds)
    return path


def load_json(path):
    """The parsed object, or an error text."""
    try:
        with open(path, "rb") as f:
            value = json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError) as e:
        return None, "%s: %s" % (path, e)
    if not isinstance(value, dict):
        return None, "%s: not an object" % path
    return value, None


def fnv1a(data):
    h = 14695981039346656037
    for byte in data:
        h = ((h ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return "%016x-%d" % (h, len(data))


def store_as_next_start_reads_it(data, prefs_path, record_path):
    """The store text the next start will use: a kill between a paired save's commit point and
    its store write leaves "prefs.json.pending", which that start finishes when its digest
    matches the record on disk (engine/store/paired_commit.h)."""
    pending = prefs_path + ".pending"
    try:
        with open(pending, "rb") as f:
            text = f.read()
        with open(record_path, "rb") as f:
            record = f.read()
    except OSError:
        return prefs_path
    header, _, store = text.partition(b"\n")
    if header != b"threadline-pending " + fnv1a(record).encode():
        return prefs_path
    finished = os.path.join(os.path.dirname(data), "prefs.as-finished.json")  # beside, not in, the data folder
    with open(finished, "wb") as out:
        out.write(store)
    return finished


def progress(prefs, record, defaults):
    paid = 0
    for member in PRICE_MEMBERS:
        for default, left in zip(defaults.get(member, []), record.get(member, [])):
            paid += default - max(left, 0)
    return prefs.get("Coin", 0) + paid + sum(record.get("deskCoin", []))


def temporaries(folder):
    names = []
    for root, _, files in os.walk(folder):
        for name in files:
            if name.startswith("."):
                names.append(os.path.join(root, name))
    return names


def bad_copies(folder):
    found = []
    for root, _, files in os.walk(folder):
        found += [os.path.join(root, n) for n in files if ".bad" in n]
    return found


def run_game(game, data, script_args, log_path):
    with open(log_path, "wb") as log:
        return subprocess.Popen([game, "--headless", "--data-dir", data] + script_args,
                                stdout=log, stderr=subprocess.STDOUT)


def error_lines(log_path):
    with open(log_path, "rb") as f:
        text = f.read().decode("utf-8", "replace")
    return [line for line in text.splitlines() if line.startswith("[error]")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--kills", type=int, default=50)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--max-delay", type=float, default=2.0, help="latest kill, in seconds after the start")
    parser.add_argument("--work", default=None, help="folder for the data and logs (default: a new temporary one)")
    parser.add_argument("--level", default=None, help="the level template to play; UnlockLevel1 pays its first pad")
    parser.add_argument("--episode", type=int, default=0, help="kills between fresh data folders (0: never)")
    parser.add_argument("--moment", choices=kill_moments.NAMES, default=None,
                        help="aim at one moment; every round starts from a folder prepared for it")
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    work = args.work or tempfile.mkdtemp(prefix="threadline-kills-")
    os.makedirs(work, exist_ok=True)
    data = os.path.join(work, "data")
    log_path = os.path.join(work, "game.log")
    moment = kill_moments.make(args.moment, os.path.dirname(os.path.abspath(__file__)), work) if args.moment else None
    if moment:
        args.episode = 1

    # The record's defaults, as a first launch writes them, are what the prices are counted from.
    fresh = os.path.join(work, "fresh")
    shutil.rmtree(fresh, ignore_errors=True)
    os.makedirs(fresh)
    level = ["--level", args.level] if args.level else []
    if run_game(args.game, fresh, level + ["--frames", "1"], log_path).wait() != 0:
        print("kill harness: the game does not start: see " + log_path)
        return 1
    defaults, error = load_json(os.path.join(fresh, RECORD))
    if error:
        print("kill harness: " + error)
        return 1

    script = write_script(work, PAY_ROUND if args.level else ROUND, rounds=60)
    game_args = moment.args() if moment else level + ["--script", script]
    failures = []
    kills = completed = interrupted = 0
    last_progress = 0
    highest = 0
    left_before = set()
    written = False
    started = time.time()
    episode_start = -1
    while kills < args.kills and len(failures) < 20:
        if episode_start < 0 or (args.episode and kills - episode_start >= args.episode):
            shutil.rmtree(data, ignore_errors=True)
            os.makedirs(data)
            episode_start = kills
            last_progress = 0
            left_before = set()
            written = False
            if moment:
                moment.seed(data, defaults)
        game = run_game(args.game, data, game_args, log_path)
        delay = rng.uniform(0.0, args.max_delay)
        try:
            code = game.wait(timeout=delay)
        except subprocess.TimeoutExpired:
            game.send_signal(signal.SIGKILL)
            code = game.wait()
        if code == -signal.SIGKILL:
            kills += 1
        elif code in (moment.ok_codes if moment else (0,)):
            completed += 1
            allowed = moment.allowed_error if moment else None
            failures += ["run ended with an error line: " + line for line in error_lines(log_path)
                         if not (allowed and allowed in line)]
        else:
            failures.append("run %d exited with %d (log: %s)" % (kills + completed, code, log_path))
            shutil.copy(log_path, log_path + ".%d" % len(failures))

        if moment and moment.reached:
            with open(log_path, "rb") as f:
                if moment.reached.encode() in f.read():
                    moment.count("runs that got to the moment before they ended")
        files = [os.path.join(data, "prefs.json"), os.path.join(data, RECORD)]
        # Before the first start has saved, there is nothing to check yet.
        if not written and not all(os.path.exists(f) for f in files):
            continue
        written = True
        readable = not moment or moment.record_is_json
        prefs_path = store_as_next_start_reads_it(data, files[0], files[1]) if readable else files[0]
        prefs, error = load_json(prefs_path)
        if prefs_path != files[0]:
            os.remove(prefs_path)
            interrupted += 1
        record, record_error = load_json(files[1]) if readable else ({}, None)
        vanished = moment and moment.record_may_vanish and not os.path.lexists(files[1])
        if vanished:
            record, record_error = None, None  # the moment's check says whether that may be
        if moment and prefs is not None and (record is not None or vanished):
            failures += ["after kill %d: %s" % (kills, f) for f in moment.check(data, prefs, record, defaults)]
        for e in (error, record_error):
            if e:
                failures.append("unparsable after kill %d: %s" % (kills, e))
        seeded_bad = {os.path.join(data, name) for name in moment.seeded_bad} if moment else set()
        bad = [path for path in bad_copies(data) if path not in seeded_bad]
        if bad:
            failures.append("set-aside copies after kill %d: %s" % (kills, ", ".join(bad)))
            for path in bad:
                os.remove(path)
        left = set(temporaries(data))
        stale = left & left_before
        # A run killed within its first moments may not have reached the clean-up yet.
        if stale and delay >= START_SECONDS:
            failures.append("temporary files survived a start: " + ", ".join(sorted(stale)))
        left_before = left
        if prefs is not None and record is not None and (not moment or moment.monotonic):
            now = progress(prefs, record, defaults)
            if now < last_progress:
                failures.append("progress went back from %d to %d at kill %d" % (last_progress, now, kills))
            last_progress = now
            highest = max(highest, now)

    for failure in failures:
        print("FAIL " + failure)
    if moment:
        print("kill harness: moment %s; runs checked, by what the files showed: %s" %
              (moment.name, ", ".join("%s %d" % kv for kv in sorted(moment.kinds.items())) or "none checked"))
    print("kill harness: %d kills, %d runs completed, %d failures, progress %d at the end (highest %d), "
          "%d saves cut after their commit point, seed %d, %.0f s" %
          (kills, completed, len(failures), last_progress, highest, interrupted, seed, time.time() - started))
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
