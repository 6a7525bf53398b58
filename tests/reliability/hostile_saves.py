#!/usr/bin/env python3
"""Starts the headless game on save files with hostile values in them and checks what it kept.

Each round writes a mid-game store and record (prices partly paid, coins, piles), puts one to
three hostile values into members of one of them (null, 2.5, "3", 1e308, an integer beyond int,
true, an array, an object, an element of a price array, a member given twice with the last one
sound), runs the game for a few frames and checks:

  - the game exits 0 and both files parse afterwards;
  - every member that was not touched holds its value still (no paid pad comes back unpaid, the
    wallet keeps its coins);
  - a touched member holds its default (a record member, or the element at its index), or is
    gone so its default applies (a store key; "StartMoney0", whose presence is its meaning, is 0),
    and a member given twice holds its last value;
  - "<file>.bad" holds the hostile text exactly, and one warning line says "repaired" and names
    every touched member.

Usage: hostile_saves.py --game build/default/app/threadline [--saves 200] [--seed 1]
Exit code 0 when every check held, 1 otherwise; the last line sums up the run.
"""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

RECORD = os.path.join("persistent", "normal0.json")
PRICES = ("cashierDesk", "itemDesk", "spawner", "makerDesk", "playerLevel", "worker", "workerLevel1",
          "workerLevel3", "nextLevel")
# Set by the level from the pads it builds (and the ones paid during the run), whatever the file said.
DERIVED = ("cusNum", "itemUnlock", "thiefNum")
# (hostile JSON text, whether a float member may read it as it stands)
HOSTILE = [("null", False), ("2.5", True), ('"3"', False), ("1e308", False), ("4294967296", True),
           ("true", False), ("[1]", False), ('{"a": 1}', False)]
# The store's keys the game reads as ints, with what a removed one reads as afterwards (None: it
# may stay missing) and the unknown key a player's tool left.
STORE_INTS = {"Coin": 0, "Level": 1, "VibratorEnable": None, "SoundEnable": None}
FLAG = "StartMoney0"
UNKNOWN = "ToolNote"


def run(game, data, args):
    return subprocess.run([game, "--headless", "--data-dir", data] + args, capture_output=True, timeout=60)


def object_text(members):
    """A JSON object from (name, raw JSON text) pairs, so members can repeat and hold any text."""
    return "{\n" + ",\n".join("    %s: %s" % (json.dumps(name), raw) for name, raw in members) + "\n}\n"


def sound_record(rng, defaults):
    record = json.loads(json.dumps(defaults))
    for name, value in record.items():
        if isinstance(value, list) and name != "deskCoin":
            record[name] = [rng.choice([0, v, max(0, v - rng.randint(0, v))]) for v in value]
    record["deskCoin"] = [rng.randint(0, 40), rng.randint(0, 40)]
    record["cusNum"] = rng.randint(0, 6)
    record["nextLevel"] = rng.randint(0, 1200)
    return record


def sound_store(rng):
    return {"Coin": rng.randint(0, 5000), "Level": rng.randint(1, 9), "VibratorEnable": rng.randint(0, 1),
            "SoundEnable": rng.randint(0, 1), FLAG: 0, UNKNOWN: rng.randint(0, 99)}


def hostile_round(rng, defaults):
    """The files to write, and what each touched member must read as afterwards."""
    record = sound_record(rng, defaults)
    store = sound_store(rng)
    in_record = rng.random() < 0.5
    sound = record if in_record else store
    members = [(name, json.dumps(value)) for name, value in sound.items()]
    names = [name for name, _ in members]
    expect = {}  # member name -> expected value (or "absent"), for the touched ones
    notes = []   # fragments the warning must hold
    for name in rng.sample(names, rng.randint(1, 3)):
        index = names.index(name)
        # [1] is a sound price array (a short one, filled up with the defaults): not hostile there.
        raw, float_reads = rng.choice([h for h in HOSTILE if not (isinstance(sound[name], list) and h[0] == "[1]")])
        if rng.random() < 0.15:
            # Given twice: a hostile value first, the sound one last.
            members.insert(index, (name, raw))
            names.insert(index, name)
            expect[name] = sound[name]
            notes.append(name)
            continue
        value = sound[name]
        if in_record and isinstance(value, list) and value and rng.random() < 0.5:
            i = rng.randrange(len(value))
            elements = [json.dumps(v) for v in value]
            elements[i] = raw
            members[index] = (name, "[" + ", ".join(elements) + "]")
            expect[name] = value[:i] + [defaults[name][i]] + value[i + 1:]
            notes.append("%s[%d]" % (name, i))
            continue
        members[index] = (name, raw)
        notes.append(name)
        if in_record:
            if name == "itemUnlock" and float_reads:
                expect[name] = float(raw)
                notes.pop()
            else:
                expect[name] = defaults[name]
        elif name == FLAG:
            expect[name] = 0
        elif name == UNKNOWN:
            # Not the game's: a float or text stays as it is, a value of no store type goes.
            expect[name] = json.loads(raw) if raw in ("2.5", '"3"') else "absent"
            if raw in ("2.5", '"3"'):
                notes.pop()
        else:
            expect[name] = STORE_INTS[name]
    text = object_text(members)
    return record, store, in_record, text, expect, notes


def prices(record):
    out = {}
    for name in PRICES:
        value = record.get(name)
        out[name] = list(value) if isinstance(value, list) else [value]
    return out


def paid_in(expected, after):
    """Coins paid into pads during the run (the player may start on one); None when a price rose."""
    total = 0
    for name, before in prices(expected).items():
        for was, now in zip(before, prices(after)[name]):
            if not isinstance(now, int) or now > was:
                return None
            total += was - now
    return total


def check_round(data, record, store, in_record, text, expect, notes, result):
    failures = []
    if result.returncode != 0:
        return ["exit code %d: %s" % (result.returncode, result.stderr.decode()[-300:])]
    try:
        with open(os.path.join(data, RECORD)) as f:
            record_after = json.load(f)
        with open(os.path.join(data, "prefs.json")) as f:
            store_after = json.load(f)
    except (OSError, ValueError) as e:
        return ["a file does not parse afterwards: %s" % e]
    # What the files should hold had nobody played: the sound values, the touched ones as expected.
    record_want = dict(record, **(expect if in_record else {}))
    store_want = dict(store, **({} if in_record else expect))
    paid = paid_in(record_want, record_after)
    coin_want = store_want.get("Coin")
    if paid is None:
        failures.append("a price rose: %s" % {n: record_after.get(n) for n in PRICES})
    elif isinstance(coin_want, int) and store_after.get("Coin") != coin_want - paid:
        failures.append("Coin is %r with %d paid into pads, expected %r" % (store_after.get("Coin"), paid, coin_want))
    sound, after = (record, record_after) if in_record else (store, store_after)
    for name, value in sound.items():
        if name in DERIVED or name in PRICES or name == "Coin":
            continue
        if name in expect:
            want = expect[name]
            if want == "absent":
                if name in after:
                    failures.append("%s is %r, expected it gone" % (name, after[name]))
            elif want is None:
                pass  # a removed switch: the game reads its default and may or may not store it
            elif after.get(name) != want:
                failures.append("%s is %r, expected %r" % (name, after.get(name), want))
        elif after.get(name) != value:
            failures.append("untouched %s is %r, was %r" % (name, after.get(name), value))
    other_sound, other_after = (store, store_after) if in_record else (record, record_after)
    for name, value in other_sound.items():
        if name in DERIVED or name in PRICES or name == "Coin":
            continue
        if other_after.get(name) != value:
            failures.append("%s of the other file is %r, was %r" % (name, other_after.get(name), value))
    file_name = "normal0.json" if in_record else "prefs.json"
    bad = os.path.join(data, RECORD if in_record else "prefs.json") + ".bad"
    warnings = [line for line in result.stderr.decode("utf-8", "replace").splitlines()
                if line.startswith("[warning]") and "repaired" in line and file_name in line]
    if notes:
        if len(warnings) != 1:
            failures.append("%d warning lines for %s, expected 1" % (len(warnings), file_name))
        else:
            failures += ["the warning does not name %s" % n for n in notes if n not in warnings[0]]
        try:
            with open(bad) as f:
                if f.read() != text:
                    failures.append("%s does not hold the original" % bad)
        except OSError:
            failures.append("no %s" % bad)
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--saves", type=int, default=200)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="threadline-hostile-")
    started = time.time()
    data = os.path.join(work, "data")
    os.makedirs(data)
    if run(args.game, data, ["--frames", "1"]).returncode != 0:
        print("hostile saves: the game does not start")
        return 1
    with open(os.path.join(data, RECORD)) as f:
        defaults = json.load(f)

    failures = []
    touched = {"record": 0, "store": 0}
    for round_number in range(args.saves):
        shutil.rmtree(data)
        os.makedirs(os.path.join(data, "persistent"))
        record, store, in_record, text, expect, notes = hostile_round(rng, defaults)
        touched["record" if in_record else "store"] += 1
        with open(os.path.join(data, RECORD), "w") as f:
            f.write(text if in_record else object_text([(k, json.dumps(v)) for k, v in record.items()]))
        with open(os.path.join(data, "prefs.json"), "w") as f:
            f.write(object_text([(k, json.dumps(v)) for k, v in store.items()]) if in_record else text)
        result = run(args.game, data, ["--frames", "5"])
        for failure in check_round(data, record, store, in_record, text, expect, notes, result):
            failures.append("save %d (%s): %s" % (round_number, "record" if in_record else "store", failure))
        if len(failures) >= 20:
            break
    for failure in failures:
        print("FAIL " + failure)
        print("     files kept in " + work)
    print("hostile saves: %d saves (%d records, %d stores), %d failures, seed %d, %.0f s" %
          (touched["record"] + touched["store"], touched["record"], touched["store"], len(failures), seed,
           time.time() - started))
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
