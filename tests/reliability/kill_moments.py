"""The moments the kill harness can aim its kills at (kill_harness.py --moment NAME).

Each moment starts every round from a data folder it prepares, runs the game so that the moment
falls within the first fraction of a second, and checks after every kill what must hold of the
files at that moment. `kinds` counts where the kills fell, read from the files they left.
"""

import json
import os
import stat

RECORD = os.path.join("persistent", "normal0.json")
PRICE_MEMBERS = ("cashierDesk", "itemDesk", "spawner", "makerDesk", "playerLevel", "worker",
                 "workerLevel1", "workerLevel3")
START_COINS = 10
# A store key of the harness's own: every level replay wipes it, nothing else touches it.
MARK = "HarnessMark"
# Files in persistent/ the game never wrote; the replay must leave them as they are.
FOREIGN = {
    "notes.txt": "the player's own notes",
    "normal0.json.bad": "{ an older set-aside copy",
    "normal0.json.orig": "{}",
    os.path.join("old", "normal1.json"): "{}",
}


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        json.dump(value, out, indent=4)


def paid(prefs, record, defaults):
    total = 0
    for member in PRICE_MEMBERS:
        for default, left in zip(defaults.get(member, []), record.get(member, [])):
            total += default - max(left, 0)
    return total


class Moment:
    monotonic = False  # whether progress may only grow from kill to kill
    ok_codes = (0,)    # exit codes of a run that ended on its own
    allowed_error = None  # an error line such a run may print
    record_is_json = True
    record_may_vanish = False  # a missing record is handed to check() as None
    reached = None  # a log line that shows the run got to the moment, counted when seen
    seeded_bad = ()

    def __init__(self):
        self.kinds = {}

    def count(self, kind):
        self.kinds[kind] = self.kinds.get(kind, 0) + 1

    def seed(self, data, defaults):
        pass

    def check(self, data, prefs, record, defaults):
        return []


# Walks from the start onto the start money (and no further), then sends the game to the
# background and back every few frames while the coins fly: each pause is a save.
START_MONEY_ROUND = "frames 10\npress 540 900\nframes 1\nmove 410 975\nseconds 0.5\nrelease\n" + \
    "frames 2\npause\nframes 1\nresume\n" * 30 + "seconds 1\n"


class StartMoney(Moment):
    """A fresh shop: the player walks onto the start money and the game is paused and resumed
    all through the coins' flight. The wallet plus the heap a restart shows again is always the
    heap."""

    name = "start-money"
    monotonic = True

    def __init__(self, folder):
        super().__init__()
        self.script = os.path.join(folder, "start_money_round.txt")

    def args(self):
        with open(self.script, "w") as out:
            out.write(START_MONEY_ROUND)
        return ["--script", self.script]

    def check(self, data, prefs, record, defaults):
        taken = "StartMoney0" in prefs
        progress = prefs.get("Coin", 0) + paid(prefs, record, defaults) + sum(record.get("deskCoin", []))
        if not taken:
            self.count("before the heap was taken")
            if progress != 0:
                return ["the heap is shown again beside %d coins of it" % progress]
            return []
        self.count("heap taken, first pad not yet paid" if progress == prefs.get("Coin", 0) else "pads paid")
        if progress < START_COINS:
            return ["the heap is gone but only %d of its %d coins arrived" % (progress, START_COINS)]
        return []


def replay_ready_record(defaults):
    record = dict(defaults)
    for member in PRICE_MEMBERS:
        record[member] = [0] * len(defaults[member])
    record["nextLevel"] = 5
    return record


def foreign_files_intact(data):
    failures = []
    for name, text in FOREIGN.items():
        path = os.path.join(data, "persistent", name)
        try:
            with open(path) as f:
                if f.read() != text:
                    failures.append("%s was changed" % name)
        except OSError as e:
            failures.append("%s is gone (%s)" % (name, e.strerror))
    return failures


def seed_foreign(data):
    for name, text in FOREIGN.items():
        path = os.path.join(data, "persistent", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)


class Replay(Moment):
    """Every pad paid but the next-level pad (5 coins), beside files the game never wrote: the
    autoplayer pays it within the first 10 s of game time and plays on in the replayed level.
    The store and the record on disk are both the old level's or both the new one's."""

    name = "replay"
    record_may_vanish = True
    seeded_bad = (os.path.join("persistent", "normal0.json.bad"),)

    def args(self):
        return ["--autoplay", "--autoplay-limit", "30", "--autoplay-replays", "1"]

    def seed(self, data, defaults):
        write_json(os.path.join(data, RECORD), replay_ready_record(defaults))
        write_json(os.path.join(data, "prefs.json"), {"Coin": 50, "Level": 1, "StartMoney0": 0, MARK: 1})
        seed_foreign(data)

    def check(self, data, prefs, record, defaults):
        failures = foreign_files_intact(data)
        old_store = MARK in prefs
        if record is None:
            # Between the replay's delete and the new level's first save: the next start is a
            # first launch, which fits the wiped store only.
            self.count("between the replay's delete and the new level's first save")
            return failures + (["the old level's store without a record"] if old_store else [])
        old_record = all(not any(record.get(m, [1])) for m in PRICE_MEMBERS)
        self.count("before the replay reached the disk" if old_store else "after the replay")
        if old_store != old_record:
            failures.append("the store is the %s level's and the record the %s one's" %
                            ("old" if old_store else "new", "old" if old_record else "new"))
        return failures


class ReplayUnreadable(Moment):
    """The record cannot be read (a FIFO in its place), so the game plays the defaults and saves
    nothing; with a rich wallet the autoplayer reaches the next-level pad within the first 9 min
    of game time and replays. Nothing on disk may change, neither by a save nor by the replay."""

    name = "replay-unreadable"
    reached = "Level replay: saves are held"
    ok_codes = (3,)  # the last save did not reach the disk: saves were held all along
    allowed_error = "The last save of this run did not reach the disk"
    record_is_json = False
    seeded_bad = (os.path.join("persistent", "normal0.json.bad"),)
    prefs = {"Coin": 50000, "Level": 1, "StartMoney0": 0, MARK: 1}

    def args(self):
        return ["--autoplay", "--autoplay-limit", "600", "--autoplay-replays", "1"]

    def seed(self, data, defaults):
        write_json(os.path.join(data, "prefs.json"), self.prefs)
        seed_foreign(data)
        os.mkfifo(os.path.join(data, RECORD))
        with open(os.path.join(data, "prefs.json")) as f:
            self.prefs_text = f.read()

    def check(self, data, prefs, record, defaults):
        failures = foreign_files_intact(data)
        try:
            if not stat.S_ISFIFO(os.lstat(os.path.join(data, RECORD)).st_mode):
                failures.append("the unreadable record was replaced")
        except OSError:
            failures.append("the unreadable record was deleted")
        with open(os.path.join(data, "prefs.json")) as f:
            if f.read() != self.prefs_text:
                failures.append("the store was written although the record could not be read")
        self.count("checked")
        return failures


class Theft(Moment):
    """The thief test level with 20 coins on its pile: a thief is called at once, steals and runs
    off with what it took. No coin is ever more than the pile held."""

    name = "theft"

    def __init__(self, script):
        super().__init__()
        self.script = script

    def args(self):
        return ["--level", "ThiefTestLevel", "--script", self.script]

    def seed(self, data, defaults):
        record = dict(defaults)
        record["deskCoin"] = [20, 0]
        record["thiefNum"] = 1
        write_json(os.path.join(data, RECORD), record)

    def check(self, data, prefs, record, defaults):
        pile = sum(record.get("deskCoin", []))
        total = pile + prefs.get("Coin", 0)
        self.count("before the theft" if pile == 20 else "during or after the theft")
        return ["%d coins where the pile held 20" % total] if total > 20 else []


def make(name, folder, work):
    if name == "start-money":
        return StartMoney(work)
    if name == "replay":
        return Replay()
    if name == "replay-unreadable":
        return ReplayUnreadable()
    if name == "theft":
        return Theft(os.path.join(folder, "..", "scenario", "scripts", "thief_escape.txt"))
    raise ValueError(name)


NAMES = ("start-money", "replay", "replay-unreadable", "theft")
